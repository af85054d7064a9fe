/*
 * Drives the tween system frame by frame through a real engine on a virtual clock, so times become
 * exact frame counts: one second is 60 steps. A tween is created idle, reads its start value at
 * its first update, then on each frame writes a value and calls OnUpdate, and at the end calls
 * OnComplete and OnKill. The tests check that order, the values in between and the ways a tween
 * can end early: a kill, a dead target or a lost engine. Eases and text reveal are also tested as
 * plain functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/frame/Time.h"
#include "engine/frame/VirtualClock.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/TextTween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One frame of the default virtual clock, as the engine sees it.
constexpr float kFrame = 1.0f / 60.0f;

class Tweening : public EngineFixture {
protected:
    float value = 0.0f;
    std::vector<std::string> events;

    // A float tween of `value` that records its callbacks in `events`.
    TweenHandle Recorded(float end, float duration) {
        // The setter is recorded too, so the event list shows whether a write came before its
        // update. Linear easing keeps expected values at start + (end - start) * t. Setting
        // OnUpdate or OnComplete again on the returned handle replaces the recorder, so such a
        // callback has to push its own event.
        return Tweens::To([this] { return value; },
                          [this](float v) {
                              value = v;
                              events.push_back("set");
                          },
                          end, duration)
            .SetEase(Ease::Linear)
            .OnStart([this] { events.push_back("start"); })
            .OnUpdate([this] { events.push_back("update"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
    }
    int CountEvents(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

// Starts a tween from its own Update, once, and notes what LateUpdate of that frame saw.
class Starter : public Component {
public:
    float value = 0.0f;
    bool started = false;
    bool startedInCreationFrame = false;
    // -1 means no tween created yet, which also makes it the once-only guard in Update.
    std::int64_t creationFrame = -1;
    void Update() override {
        if (creationFrame >= 0) return;
        creationFrame = Time::frameCount();
        Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f).OnStart([this] {
            started = true;
        });
    }
    void LateUpdate() override {
        // Asked in the creation frame alone; in later frames the tween is expected to have
        // started.
        if (Time::frameCount() == creationFrame) startedInCreationFrame = started;
    }
};

TEST_F(Tweening, StartsAtItsFirstUpdateAndReadsTheStartValueThen) {
    auto h = Recorded(1.0f, 1.0f);
    EXPECT_TRUE(h);
    EXPECT_TRUE(events.empty()) << "nothing runs at creation";
    value = 0.5f;  // changed after creation: the start value is read at the first update
    engine_->Step();
    // At least "start", "set" and "update": the first update also moves the value and does not
    // merely start the tween.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "start");
    // One frame covers 1/60 of the way from 0.5 to 1, about 0.5083. A start value taken at
    // creation would give about 0.0167.
    EXPECT_NEAR(value, 0.5f + 0.5f * kFrame, 1e-6f);
}

TEST_F(Tweening, CreatedDuringAFrameStartsInTheNextOne) {
    auto* starter = SceneObject::Create("s")->AddComponent<Starter>();
    engine_->Step();
    EXPECT_EQ(starter->creationFrame, Time::frameCount());
    EXPECT_FALSE(starter->startedInCreationFrame) << "the tween phase of the creation frame skips it";
    EXPECT_EQ(starter->value, 0.0f);
    engine_->Step();
    EXPECT_TRUE(starter->started);
    EXPECT_GT(starter->value, 0.0f);
}

TEST_F(Tweening, ZeroOrNegativeDurationCompletesAtTheNextUpdate) {
    for (float duration : {0.0f, -1.0f}) {
        events.clear();
        value = 0.0f;
        auto h = Recorded(3.0f, duration);
        EXPECT_TRUE(events.empty());
        engine_->Step();
        EXPECT_EQ(value, 3.0f) << duration;
        // A single update does all the work, with one write that lands on the end value. The
        // negative duration behaves like zero.
        EXPECT_EQ(events, (std::vector<std::string>{"start", "set", "update", "complete", "kill"})) << duration;
        EXPECT_FALSE(h);
    }
}

TEST_F(Tweening, DelayedCallOfZeroRunsAtTheNextUpdateNotAtOnce) {
    int calls = 0;
    auto h = Tweens::DelayedCall(0.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    engine_->Step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h);
    // More frames prove that the call does not repeat.
    engine_->RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(Tweening, DelayedCallNeedsNoSceneObjectAndFollowsGameTime) {
    int calls = 0;
    Tweens::DelayedCall(0.5f, [&] { ++calls; });
    // 0.5 s is 30 frames, so frame 29 is too early. Rounding in the summed frame times may not
    // push the call to frame 31 either.
    engine_->RunFrames(29);
    EXPECT_EQ(calls, 0);
    engine_->RunFrames(1);
    EXPECT_EQ(calls, 1);
}

// --- eases ---

struct EaseCase {
    Ease ease;
    // The eased value at progress 0.5, which tells the curves apart: InCubic gives 0.5^3 = 0.125
    // and OutCubic its mirror image 1 - 0.125 = 0.875.
    float atHalf;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, EndsAreExactAndTheMidpointMatches) {
    const auto c = GetParam();
    // Compared exactly, not nearly, because tweens are expected to land on their end value to the
    // last bit.
    EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f) << EaseName(c.ease);
    EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f) << EaseName(c.ease);
    EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f) << "progress is clamped";
    EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f) << "progress is clamped";
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f) << EaseName(c.ease);
    // Continuous at the ends: no jump when a tween starts or lands.
    EXPECT_NEAR(EvaluateEase(c.ease, 1e-4f), 0.0f, 1e-3f) << EaseName(c.ease);
    // InBack arrives steepest, with a slope near 4.7, so 1e-4 of progress changes the value by
    // less than the 1e-3 allowed.
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f - 1e-4f), 1.0f, 1e-3f) << EaseName(c.ease);
}

// The last argument names each test after its ease. GoogleTest accepts only distinct alphanumeric
// names here, so EaseName has to return such a name for each ease listed.
INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                      EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f},
                      EaseCase{Ease::InSine, 0.2928932f}, EaseCase{Ease::OutSine, 0.7071068f},
                      EaseCase{Ease::InOutSine, 0.5f}, EaseCase{Ease::InBack, -0.0876975f},
                      EaseCase{Ease::OutBack, 1.0876975f}, EaseCase{Ease::InOutBack, 0.5f}),
    [](const auto& p) { return std::string(EaseName(p.param.ease)); });

TEST(EaseShape, BackEasesLeaveTheUnitRange) {
    float inMin = 1.0f, outMax = 0.0f, inOutMin = 1.0f, inOutMax = 0.0f;
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        // The low point of InBack lies near t = 0.42 at about -0.1, so the -0.088 at the midpoint
        // in the table above does not show how far it reaches.
        inMin = std::min(inMin, EvaluateEase(Ease::InBack, t));
        outMax = std::max(outMax, EvaluateEase(Ease::OutBack, t));
        inOutMin = std::min(inOutMin, EvaluateEase(Ease::InOutBack, t));
        inOutMax = std::max(inOutMax, EvaluateEase(Ease::InOutBack, t));
    }
    EXPECT_LT(inMin, -0.09f);  // about 10 % undershoot
    EXPECT_GT(outMax, 1.09f);
    EXPECT_LT(inOutMin, -0.05f);
    EXPECT_GT(inOutMax, 1.05f);
}

TEST_F(Tweening, TheDefaultEaseIsOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
    engine_->RunFrames(30);
    // 30 frames are half the duration, and OutQuad gives 1 - 0.5^2 = 0.75 there; a linear tween
    // would stand at 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
}

// --- loops ---

struct LoopCase {
    const char* name;
    // 0 is treated as one loop, and -1 repeats without end.
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> samples;  // frame -> value (1 s tweens of 0 -> 1, linear)
    int completeFrame;                           // -1: still running at the last sample
    float finalValue;
};

class Loops : public EngineFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, RunTheirCountAndDirection) {
    const auto& c = GetParam();
    float v = 0.0f;
    int starts = 0, completes = 0, completedAt = -1;
    auto h = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetLoops(c.loops, c.type)
                 .OnStart([&] { ++starts; })
                 .OnComplete([&] {
                     ++completes;
                     // The engine is new for each test and calls its first step frame 1, so this
                     // number can be compared with `completeFrame` directly.
                     completedAt = static_cast<int>(Time::frameCount());
                 });
    int frame = 0;
    for (auto [at, expected] : c.samples) {
        // Sample frames are counted from the start of the tween, so only the distance from the
        // previous sample is run.
        engine_->RunFrames(at - frame);
        frame = at;
        EXPECT_NEAR(v, expected, 1e-4f) << "frame " << at;
    }
    if (c.completeFrame >= 0) {
        // Stops one frame short, so that the checks pin the very frame of completion and not just
        // that it happened by then.
        engine_->RunFrames(c.completeFrame - 1 - frame);
        EXPECT_TRUE(h) << "one frame early";
        engine_->Step();
        EXPECT_FALSE(h);
        EXPECT_EQ(completedAt, c.completeFrame);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(v, c.finalValue);
    } else {
        EXPECT_TRUE(h);
        EXPECT_EQ(completes, 0);
    }
    EXPECT_EQ(starts, 1) << "OnStart runs once, not per loop";
}

// YoyoTwice at frame 75 is 1.25 s: a quarter into the second loop, which runs back, so 1 - 0.25 =
// 0.75. YoyoEndless at frame 630 is 10.5 s, half way through the eleventh loop, and odd-numbered
// loops run forward.
INSTANTIATE_TEST_SUITE_P(
    Counts, Loops,
    ::testing::Values(LoopCase{"Once", 1, LoopType::Restart, {{30, 0.5f}}, 60, 1.0f},
                      LoopCase{"ZeroMeansOnce", 0, LoopType::Yoyo, {{30, 0.5f}}, 60, 1.0f},
                      LoopCase{"RestartTwice", 2, LoopType::Restart, {{30, 0.5f}, {75, 0.25f}}, 120, 1.0f},
                      LoopCase{"YoyoTwice", 2, LoopType::Yoyo, {{30, 0.5f}, {75, 0.75f}}, 120, 0.0f},
                      LoopCase{"YoyoThrice", 3, LoopType::Yoyo, {{75, 0.75f}, {150, 0.5f}}, 180, 1.0f},
                      LoopCase{"YoyoEndless", -1, LoopType::Yoyo, {{630, 0.5f}, {675, 0.75f}, {705, 0.25f}}, -1, 0},
                      LoopCase{"RestartEndless", -1, LoopType::Restart, {{615, 0.25f}}, -1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Tweening, ALongFrameRunsIntoTheNextLoops) {
    // The engine will own the clock; this raw pointer is kept to set the frame length and is valid
    // only as long as that engine lives.
    auto* clock = new VirtualClock();
    // Destroys the old engine first. Assigning directly would construct the second one while the
    // first still exists.
    engine_.reset();
    engine_ = std::make_unique<Engine>(std::unique_ptr<FrameClock>(clock));
    // 0.3125 / 0.125 = 2.5, and both numbers are exact in binary, so the second step arrives at
    // exactly 5 loops, the full count.
    clock->SetFrameDelta(0.3125);  // two and a half loops per frame
    auto h = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.125f)
                 .SetEase(Ease::Linear)
                 .SetLoops(5, LoopType::Yoyo);
    engine_->Step();
    ASSERT_TRUE(h);
    EXPECT_EQ(h.Get()->completedLoops(), 2);
    EXPECT_NEAR(value, 0.5f, 1e-3f) << "half way through the third loop, which runs forward";
    engine_->Step();
    EXPECT_FALSE(h) << "the loop count caps the catch-up";
    EXPECT_EQ(value, 1.0f);
}

// --- kill ---

TEST_F(Tweening, KillWithoutCompletingLeavesTheValueWhereItIs) {
    auto h = Recorded(1.0f, 1.0f);
    engine_->RunFrames(30);
    h.Kill();
    const float at = value;
    EXPECT_FALSE(h);
    // The count drops at once, although the slot itself is not freed until the next step.
    EXPECT_EQ(Tweens::Count(), 0);
    engine_->RunFrames(30);
    EXPECT_EQ(value, at);
    EXPECT_EQ(CountEvents("complete"), 0);
    EXPECT_EQ(CountEvents("kill"), 1);
    EXPECT_EQ(events.back(), "kill");
}

TEST_F(Tweening, KillCompletingJumpsToTheEnd) {
    auto h = Recorded(2.0f, 1.0f);
    engine_->RunFrames(10);
    events.clear();
    h.Kill(true);
    EXPECT_EQ(value, 2.0f);
    // All of this happens inside Kill, without another frame. "start" is missing because the tween
    // had already started before the list was cleared.
    EXPECT_EQ(events, (std::vector<std::string>{"set", "update", "complete", "kill"}));
    EXPECT_FALSE(h);
}

TEST_F(Tweening, KillCompletingBeforeTheStartStartsFirst) {
    value = 1.0f;
    auto h = Recorded(5.0f, 1.0f);
    // The tween has not had an update yet, so completing it has to start it first, which reads the
    // start value and calls OnStart.
    h.Kill(true);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "set", "update", "complete", "kill"}));
}

TEST_F(Tweening, KillCompletingALoopedTweenLandsOnItsFinalState) {
    auto yoyo = Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
                    .SetLoops(2, LoopType::Yoyo);
    engine_->RunFrames(20);
    yoyo.Kill(true);
    // The end value would be 1, but the second loop runs back, so the state after both loops is
    // the start value.
    EXPECT_EQ(value, 0.0f) << "two yoyo loops end where they began";

    float endless = 0.0f;
    auto h = Tweens::To([&] { return endless; }, [&](float v) { endless = v; }, 1.0f, 1.0f)
                 .SetLoops(-1, LoopType::Restart);
    // 1.5 s lies inside the second loop. An endless tween has no last loop to jump to, so the
    // current one stands in for it.
    engine_->RunFrames(90);
    h.Kill(true);
    EXPECT_EQ(endless, 1.0f) << "endless loops complete at the end of the current loop";
}

TEST_F(Tweening, KillFromItsOwnCallbacksRunsOnKillOnce) {
    // Declared before the tween is built, so that the callback can capture it by reference; it is
    // filled in by the time the callback runs.
    TweenHandle h;
    h = Recorded(1.0f, 0.1f).OnComplete([&] {
        events.push_back("complete");
        // Both kills arrive while the tween is already finishing. Neither may run OnComplete again
        // or add a second OnKill.
        h.Kill();
        h.Kill(true);
    });
    engine_->RunFrames(10);
    EXPECT_EQ(CountEvents("complete"), 1);
    EXPECT_EQ(CountEvents("kill"), 1);

    events.clear();
    TweenHandle g;
    // Completing writes the end value and calls OnUpdate, which is this very callback, so without
    // a guard it would call itself over and over.
    g = Recorded(1.0f, 1.0f).OnUpdate([&] {
        events.push_back("update");
        g.Kill(true);  // completing from an update: no recursion, one completion
    });
    engine_->Step();
    EXPECT_EQ(CountEvents("complete"), 1);
    EXPECT_EQ(CountEvents("kill"), 1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Tweening, KillTargetKillsOnlyThatTargetsTweens) {
    auto* a = SceneObject::Create("a")->transform();
    auto* b = SceneObject::Create("b")->transform();
    float av = 0, bv = 0, freeV = 0;
    auto a1 = Tweens::To([&] { return av; }, [&](float v) { av = v; }, 1.0f, 1.0f).SetTarget(a);
    // No SetTarget here: the shortcut registers the transform as the target itself, which is why
    // KillTarget below counts two.
    auto a2 = TweenShortcuts::LocalMoveY(a, 4.0f, 1.0f);
    auto b1 = Tweens::To([&] { return bv; }, [&](float v) { bv = v; }, 1.0f, 1.0f).SetTarget(b);
    auto loose = Tweens::To([&] { return freeV; }, [&](float v) { freeV = v; }, 1.0f, 1.0f);
    engine_->RunFrames(5);
    EXPECT_EQ(Tweens::KillTarget(a), 2);
    EXPECT_FALSE(a1);
    EXPECT_FALSE(a2);
    EXPECT_TRUE(b1);
    EXPECT_TRUE(loose);
    // With `true` the tween is completed and not just stopped, so `bv` jumps to its end value.
    EXPECT_EQ(Tweens::KillTarget(b, true), 1);
    EXPECT_EQ(bv, 1.0f);
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, ATweenDiesQuietlyWithItsTarget) {
    auto* obj = SceneObject::Create("mover");
    int writes = 0, callbacks = 0;
    // The setter only counts, which makes `writes` the number of updates the tween has had: one
    // per frame, three after three frames.
    auto h = Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f)
                 .SetTarget(obj->transform())
                 .OnComplete([&] { ++callbacks; })
                 .OnKill([&] { ++callbacks; });
    auto move = TweenShortcuts::Move(obj->transform(), {5, 0, 0}, 1.0f).OnKill([&] { ++callbacks; });
    engine_->RunFrames(3);
    EXPECT_EQ(writes, 3);
    SceneObject::Destroy(obj);  // gone at the end of the next frame
    engine_->Step();
    EXPECT_EQ(writes, 4) << "still alive during that frame";
    engine_->Step();
    EXPECT_FALSE(h);
    EXPECT_FALSE(move);
    EXPECT_EQ(writes, 4);
    // Neither OnComplete nor OnKill runs when the target is gone, since such callbacks are likely
    // to use the object that no longer exists.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, ATargetDestroyedByAnUpdateCallbackGetsNoCompletion) {
    auto* obj = SceneObject::Create("x");
    int completes = 0, kills = 0;
    // With duration 0 the first update is also the last, so completion would follow in the same
    // step. The target dies in OnUpdate, between the write and OnComplete, so it has to be checked
    // again after the callback returns.
    Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f)
        .SetTarget(obj)
        .OnUpdate([obj] { SceneObject::DestroyImmediate(obj); })
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    engine_->Step();
    EXPECT_EQ(completes + kills, 0);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, CompletingATweenOfADeadTargetWritesNothing) {
    auto* obj = SceneObject::Create("x");
    // Taken while the object is alive, so that the test can still name it as a target after its
    // destruction.
    const Handle<Object> gone(obj);
    int writes = 0, completes = 0;
    auto h = Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f)
                 .SetTarget(obj)
                 .OnComplete([&] { ++completes; });
    auto loose = Tweens::Float(0.0f, 1.0f, 1.0f);
    SceneObject::DestroyImmediate(obj);
    // Completing would normally write the end value and call OnComplete. With a dead target the
    // tween just ends.
    h.Kill(true);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(h);
    EXPECT_EQ(Tweens::KillTarget(Handle<Object>()), 0) << "an empty target matches no targetless tween";
    EXPECT_TRUE(loose);

    // Targeting an object that is already gone: the tween dies at its first step, writing nothing.
    auto late = Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 0.0f).SetTarget(gone);
    // The zero duration would write the end value in this very step, so a target check made too
    // late would show in `writes`.
    engine_->Step();
    EXPECT_FALSE(late);
    EXPECT_EQ(writes, 0);
}

// --- clocks ---

TEST_F(Tweening, ScaledTweensHoldAtTimeScaleZeroUnscaledOnesRunOn) {
    float scaled = 0, unscaled = 0;
    int scaledCalls = 0, unscaledCalls = 0;
    auto s = Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    auto u = Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .SetUnscaled();
    Tweens::DelayedCall(0.5f, [&] { ++scaledCalls; });
    // The last argument puts the call on unscaled time, as SetUnscaled does for a tween.
    Tweens::DelayedCall(0.5f, [&] { ++unscaledCalls; }, true);
    Time::SetTimeScale(0.0f);
    engine_->RunFrames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(unscaledCalls, 1);
    engine_->RunFrames(30);
    EXPECT_FALSE(u);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_TRUE(s);

    Time::SetTimeScale(2.0f);
    // 15 frames at double speed are 0.5 s of game time. The scaled call fires now and the scaled
    // tween is half way, both counted from zero because the 60 frames at scale 0 added nothing.
    engine_->RunFrames(15);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_NEAR(scaled, 0.5f, 1e-4f);
    engine_->RunFrames(15);
    EXPECT_FALSE(s);
}

TEST_F(Tweening, DelayHoldsTheStartAndCarriesTheRest) {
    auto h = Recorded(1.0f, 1.0f).SetDelay(0.5f);
    engine_->RunFrames(10);
    value = 0.2f;  // changed during the delay: that is the start value
    // 10 + 19 = 29 frames, one short of the 30 that the delay of 0.5 s takes.
    engine_->RunFrames(19);
    EXPECT_EQ(CountEvents("start"), 0);
    EXPECT_EQ(value, 0.2f) << "nothing written during the delay";
    engine_->Step();  // 0.5 s
    EXPECT_EQ(CountEvents("start"), 1);
    // The delay is used up exactly in this frame, so no time is left over for the tween and the
    // value still equals the start value.
    EXPECT_NEAR(value, 0.2f, 1e-4f);
    engine_->RunFrames(30);
    EXPECT_NEAR(value, 0.2f + 0.8f * 0.5f, 1e-4f);
    engine_->RunFrames(29);
    EXPECT_TRUE(h);
    // Frame 90 is the delay plus the full duration: the delay is added in front and does not
    // shorten the tween.
    engine_->Step();  // 1.5 s
    EXPECT_FALSE(h);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Tweening, ValuesFollowTimeNotFrames) {
    for (int fps : {30, 120}) {
        Time::SetTargetFrameRate(fps);
        float v = 0.0f;
        int completedFrame = -1;
        // Frame numbers run on from the first round into the second, so the completion frame is
        // measured from here.
        const auto first = Time::frameCount();
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).OnComplete([&] {
            completedFrame = static_cast<int>(Time::frameCount() - first);
        });
        engine_->RunFrames(fps / 2);
        EXPECT_NEAR(v, 0.75f, 1e-4f) << fps;  // OutQuad at half time
        // Runs half a second past the end. The tween's callbacks refer to locals of this loop
        // body, so it has to be finished before the round ends.
        engine_->RunFrames(fps);
        EXPECT_EQ(completedFrame, fps) << fps;
    }
}

// --- callbacks ---

TEST_F(Tweening, CallbacksRunInOrderWithTheValueSetBeforeOnUpdate) {
    // Two and a half frames long, so the third update passes the end: three pairs of "set" and
    // "update", then the completion. The remaining two frames add nothing.
    Recorded(1.0f, 2.5f * kFrame);
    engine_->RunFrames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "set", "update", "set", "update", "set", "update", "complete",
                                                "kill"}));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(Tweening, ACallbackExceptionIsLoggedAndTheTweensGoOn) {
    float other = 0.0f;
    // Replaces the recorder's OnUpdate and throws on each frame. The write comes before the
    // callback, so the value still advances and the tween still completes.
    auto bad = Recorded(1.0f, 0.1f).OnUpdate([] { throw std::runtime_error("update failed"); });
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.1f);
    engine_->RunFrames(10);
    EXPECT_TRUE(Logged(LogType::Exception, "update failed"));
    EXPECT_FALSE(bad);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(CountEvents("complete"), 1);
    EXPECT_EQ(other, 1.0f);
}

TEST_F(Tweening, PauseHoldsAndPlayResumes) {
    auto h = Recorded(1.0f, 1.0f);
    engine_->RunFrames(15);
    h.Pause();
    // A paused tween stays active, so its handle remains true and it can be resumed; only
    // IsPlaying tells the two states apart.
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    const float at = value;
    engine_->RunFrames(60);
    EXPECT_EQ(value, at);
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    // 15 frames before the pause and 45 after it make the full 60; the 60 paused frames do not
    // count.
    engine_->RunFrames(45);
    EXPECT_FALSE(h);
    EXPECT_EQ(value, 1.0f);
}

// --- handles and the manager ---

TEST_F(Tweening, StaleHandlesStayFalseWhenTheSlotIsReused) {
    auto first = Tweens::Float(0, 1, 1.0f);
    first.Kill();
    engine_->Step();  // frees the slot
    auto second = Tweens::Float(0, 1, 1.0f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // Both tweens may have used the same slot, so a handle has to identify the tween and not just
    // its place. This late kill must hit nothing.
    first.Kill();
    EXPECT_TRUE(second) << "a stale handle never reaches the new tween";

    TweenHandle empty;
    EXPECT_FALSE(empty);
    empty.SetEase(Ease::InBack).Kill(true);  // no-ops

    // A handle from an earlier engine finds nothing in a new one.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    auto fresh = Tweens::Float(0, 1, 1.0f);
    // `second` was still running when its engine was destroyed, and the new manager starts with
    // fresh slots, so `fresh` may sit where `second` was.
    EXPECT_FALSE(second);
    EXPECT_TRUE(fresh);
}

TEST_F(Tweening, TheManagerIsAddedOnceOnFirstUse) {
    // Existing only looks and does not create the manager, while Instance adds it to the engine
    // when it is absent.
    EXPECT_EQ(Tweens::Existing(), nullptr);
    Tweens* t = Tweens::Instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Tweens::Instance(), t);
    EXPECT_EQ(engine_->GetSystem<Tweens>(), t);
}

// A system that starts a tween in its frame-start phase, before the manager exists.
class EarlySystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Input;
    float value = 0.0f;
    bool done = false;
    void OnFrameStart() override {
        if (done) return;
        done = true;
        Tweens::Float(0.0f, 1.0f, 0.0f, [this](float v) { value = v; });
    }
};

TEST_F(Tweening, AManagerAddedDuringAPhaseJoinsSafely) {
    auto* early = engine_->AddSystem<EarlySystem>();
    // The manager is added while the engine is going through its systems' frame-start phase, so
    // the engine must cope with its list growing at that moment.
    engine_->Step();
    EXPECT_EQ(early->value, 0.0f) << "created this frame";
    engine_->Step();
    EXPECT_EQ(early->value, 1.0f);
}

TEST_F(Tweening, WithoutAnEngineNothingIsCreated) {
    engine_.reset();
    auto h = Tweens::Float(0, 1, 1.0f);
    // With no engine there is nowhere to put a manager. The call logs an error and returns an
    // empty handle, on which further calls do nothing.
    EXPECT_FALSE(h);
    EXPECT_EQ(Tweens::Count(), 0);
    engine_ = std::make_unique<Engine>();
    EXPECT_TRUE(Logged(LogType::Error, "no running engine"));
}

// --- value types ---

TEST_F(Tweening, ExplicitStartValuesAndOtherValueTypes) {
    int count = 0;
    glm::vec4 colour(1.0f);
    Tweens::To([&] { return count; }, [&](int v) { count = v; }, 10, 1.0f).SetEase(Ease::Linear);
    auto c = Tweens::To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(0, 0, 1, 0), 1.0f)
                 .SetEase(Ease::Linear)
                 .From(glm::vec4(1, 0, 0, 1));
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
                 .SetEase(Ease::Linear)
                 .From(0);  // an int literal on a float tween converts
    // A quarter of the duration: red falls from 1 to 0.75, blue rises from 0 to 0.25, and the int
    // stands at 2.5 before rounding.
    engine_->RunFrames(15);
    EXPECT_EQ(count, 3) << "2.5 rounds to nearest";
    EXPECT_NEAR(colour.r, 0.75f, 1e-4f);
    EXPECT_NEAR(colour.b, 0.25f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.75f, 1e-4f);
    EXPECT_NEAR(value, 0.25f, 1e-4f);

    // Too late, since the start value is fixed once the tween has started. The call is refused
    // with an error and the tween goes on to its old end, as the last check shows.
    c.From(glm::vec4(0.0f));
    EXPECT_TRUE(Logged(LogType::Error, "already started"));
    // A two-part vector cannot be the start of a float tween, so this is reported as well.
    Tweens::Float(0.0f, 1.0f, 1.0f).From(glm::vec2(0.0f));
    EXPECT_TRUE(Logged(LogType::Error, "does not match"));
    engine_->RunFrames(45);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(colour, glm::vec4(0, 0, 1, 0));
}

TEST_F(Tweening, IntegerCountUpsStayExactForLargeValues) {
    int money = 0;
    // Between 2^30 and 2^31 neighbouring floats are 128 apart, more than this whole count-up of
    // 123. The sum therefore has to be formed in a wider type.
    Tweens::Int(2'000'000'000, 2'000'000'123, 1.0f, [&](int v) { money = v; }).SetEase(Ease::Linear);
    engine_->RunFrames(30);
    EXPECT_EQ(money, 2'000'000'062) << "61.5 rounds up; a float sum would be off by tens";
    engine_->RunFrames(30);
    EXPECT_EQ(money, 2'000'000'123);
}

// --- transform shortcuts ---

TEST_F(Tweening, TransformShortcutsLandExactly) {
    auto* parent = SceneObject::Create("parent");
    // The offset parent makes world and local positions differ: to reach world x = 1 the child
    // needs local x = -9, so a Move that set local values would fail.
    parent->transform()->SetPosition({10, 0, 0});
    auto* child = SceneObject::Create("child", parent)->transform();
    auto* other = SceneObject::Create("other")->transform();
    other->SetLocalPosition({1, 0, 1});

    TweenShortcuts::Move(child, {1, 2, 3}, 0.5f);
    TweenShortcuts::LocalMoveY(other, 4.0f, 0.5f).SetEase(Ease::Linear);
    auto* scaled = SceneObject::Create("scaled")->transform();
    TweenShortcuts::Scale(scaled, 2.0f, 0.5f);
    TweenShortcuts::Rotate(other, glm::vec3(0, 90, 0), 1.0f).SetEase(Ease::Linear);
    engine_->RunFrames(15);
    // LocalMoveY has to read the current position on each frame and change y alone. Writing back
    // an x remembered from the start would undo this move.
    other->SetLocalPosition({7, other->localPosition().y, 1});  // someone else moves x meanwhile
    EXPECT_NEAR(other->localPosition().y, 2.0f, 1e-4f);
    // The rotation runs 1 s, not 0.5 s, so after 15 frames it is a quarter done: 90 / 4 = 22.5.
    EXPECT_NEAR(other->eulerAngles().y, 22.5f, 1e-2f);
    engine_->RunFrames(15);
    EXPECT_EQ(other->localPosition(), glm::vec3(7, 4, 1)) << "only y is driven";
    EXPECT_EQ(scaled->localScale(), glm::vec3(2.0f));
    const glm::vec3 p = child->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    engine_->RunFrames(30);
    EXPECT_NEAR(other->eulerAngles().y, 90.0f, 1e-2f);

    // A null transform is reported and answered with an empty handle, so the caller needs no check
    // of its own.
    EXPECT_FALSE(TweenShortcuts::Move(nullptr, {0, 0, 0}, 1.0f));
    EXPECT_TRUE(Logged(LogType::Error, "no transform"));
}

struct PunchCase {
    float elasticity;
    // Whether the scale also dips below the start value between the swings outwards.
    bool swingsPastStart;
};

class Punch : public EngineFixture, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(Punch, SwingsAndReturnsExactlyToTheStartScale) {
    auto* t = SceneObject::Create("button")->transform();
    // Differs from the usual scale of 1 and on each axis, so a punch that returned to 1, or mixed
    // up the axes, would be noticed.
    const glm::vec3 start(2.0f, 1.5f, 1.0f);
    t->SetLocalScale(start);
    auto h = TweenShortcuts::PunchScale(t, glm::vec3(0.5f), 0.5f, 4, GetParam().elasticity).SetEase(Ease::Linear);
    float maxX = start.x, minX = start.x;
    // The handle turns false once the tween has completed, so this runs for as many frames as the
    // punch lasts.
    while (h) {
        engine_->Step();
        maxX = std::max(maxX, t->localScale().x);
        minX = std::min(minX, t->localScale().x);
    }
    EXPECT_GT(maxX, start.x + 0.2f);
    if (GetParam().swingsPastStart) EXPECT_LT(minX, start.x - 0.1f);
    else EXPECT_GE(minX, start.x);
    // Exactly equal, since punches repeated on one button would otherwise let its scale drift.
    EXPECT_EQ(t->localScale(), start);
}

INSTANTIATE_TEST_SUITE_P(Elasticity, Punch, ::testing::Values(PunchCase{1.0f, true}, PunchCase{0.0f, false}));

TEST_F(Tweening, PunchKilledCompletingIsBackAtTheStart) {
    auto* t = SceneObject::Create("b")->transform();
    auto h = TweenShortcuts::PunchScale(t, glm::vec3(1.0f), 1.0f);
    engine_->RunFrames(7);
    // Confirms that the tween is in mid-swing, so the return to the start below comes from the
    // kill.
    EXPECT_NE(t->localScale(), glm::vec3(1.0f));
    h.Kill(true);
    EXPECT_EQ(t->localScale(), glm::vec3(1.0f));
    // The reason the landing is exact: at progress 1 the offset itself is zero, not merely small.
    EXPECT_EQ(PunchTween::Offset(glm::vec3(1.0f), 1.0f, 10, 1.0f), glm::vec3(0.0f));
}

// --- typewriter ---

struct RevealCase {
    const char* text;
    // Counts visible characters: tags do not count, and a UTF-8 character counts as one whatever
    // its bytes.
    int count;
    const char* shown;
};

class Reveal : public ::testing::TestWithParam<RevealCase> {};

TEST_P(Reveal, KeepsTagsWhole) {
    const auto c = GetParam();
    EXPECT_EQ(TextTween::Reveal(c.text, c.count), c.shown);
}

// Tags that follow the last shown character come along with it: 1 gives "H" with its colour still
// open, while 2 gives "Hi" together with the closing tag. In "a < b > c" the bracket is ordinary
// text, so three characters are "a", a space and "<".
INSTANTIATE_TEST_SUITE_P(
    Texts, Reveal,
    ::testing::Values(RevealCase{"<color=#FF0000>Hi</color> there", 0, ""},
                      RevealCase{"<color=#FF0000>Hi</color> there", 1, "<color=#FF0000>H"},
                      RevealCase{"<color=#FF0000>Hi</color> there", 2, "<color=#FF0000>Hi</color>"},
                      RevealCase{"<color=#FF0000>Hi</color> there", 3, "<color=#FF0000>Hi</color> "},
                      RevealCase{"<color=#FF0000>Hi</color> there", 8, "<color=#FF0000>Hi</color> there"},
                      RevealCase{"<b><i>x</i></b>y", 1, "<b><i>x</i></b>"},
                      RevealCase{"a < b > c", 3, "a <"},  // not a tag: plain characters
                      RevealCase{"h\xC3\xA9llo", 2, "h\xC3\xA9"},  // UTF-8: one character, two bytes
                      RevealCase{"\xE4\xBD\xA0\xE5\xA5\xBD", 1, "\xE4\xBD\xA0"}));

TEST(RevealLength, CountsVisibleCharactersOnly) {
    // "Hi" is 2 and " there" is 6; both colour tags are skipped.
    EXPECT_EQ(TextTween::VisibleLength("<color=#FF0000>Hi</color> there"), 8);
    EXPECT_EQ(TextTween::VisibleLength("<size=40>\xE4\xBD\xA0\xE5\xA5\xBD</size>"), 2);
    EXPECT_EQ(TextTween::VisibleLength(""), 0);
}

TEST_F(Tweening, TypewriterNeverShowsHalfATag) {
    const std::string line = "Press <color=#FF0000>here</color> to <b>cook</b>!";
    // Shares no beginning with the new line, so it has to vanish at the first update; each
    // recorded state below must be a piece of `line`.
    std::string shown = "old text";
    std::vector<std::string> states;
    auto h = Tweens::Text([&] { return shown; }, [&](const std::string& s) { shown = s; }, line, 1.0f)
                 .SetEase(Ease::Linear)
                 .OnUpdate([&] {
                     // Only changes are kept: the line has 19 visible characters spread over 60
                     // frames, so each text stays for about three frames.
                     if (states.empty() || states.back() != shown) states.push_back(shown);
                 });
    engine_->RunFrames(60);
    EXPECT_FALSE(h);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), line);
    const int n = TextTween::VisibleLength(line);
    EXPECT_GE(static_cast<int>(states.size()), n - 1) << "one character at a time, roughly";
    // Starts at -1 because the first recorded state may show no character at all.
    int previous = -1;
    for (const auto& s : states) {
        const int k = TextTween::VisibleLength(s);
        // The visible length alone is enough to rebuild the state, so nothing but a proper Reveal
        // of the line was ever shown.
        EXPECT_EQ(s, TextTween::Reveal(line, k)) << s;
        EXPECT_EQ(std::count(s.begin(), s.end(), '<'), std::count(s.begin(), s.end(), '>')) << s;
        EXPECT_GT(k, previous);
        previous = k;
    }
}

TEST_F(Tweening, TypewriterGoesOnFromTextAlreadyShown) {
    std::string shown = "Hello";
    Tweens::Text([&] { return shown; }, [&](const std::string& s) { shown = s; }, "Hello world", 1.0f)
        .SetEase(Ease::Linear);
    engine_->Step();
    // The tween sees that the new text begins with what is shown and counts on from 5. After one
    // frame it stands at 5 + 6/60 = 5.1, still five characters.
    EXPECT_EQ(shown, "Hello");
    engine_->RunFrames(29);
    EXPECT_EQ(shown, "Hello wo");  // 5 + half of the 6 left
}

}  // namespace
