/*
 * Checks how the engine's frame loop advances time and calls into components. Most tests attach a
 * Counter to a new object, run frames by count or by game seconds, and compare what it recorded
 * with the clocks in Time. Delayed calls reach the Counter by name, through the message registered
 * for it below. The time scale has to be set before the frames it should govern, since both clocks
 * build up frame by frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/frame/Time.h"
#include "engine/frame/VirtualClock.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The engine's callbacks fill these fields during a step and the tests read them afterwards.
// FixedUpdate stays out of the order list, so the number of fixed steps in a frame can't disturb a
// comparison of the order.
class Counter : public Component {
public:
    int fixed = 0, frames = 0, late = 0, calls = 0;
    std::vector<std::string> order;
    void FixedUpdate() override {
        ++fixed;
        // Checked inside the callback because deltaTime reads as the fixed step just while one is
        // running; after the step it holds the frame's length again.
        EXPECT_TRUE(Time::inFixedTimeStep());
        EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
    }
    void Update() override {
        ++frames;
        order.push_back("Update");
    }
    void LateUpdate() override {
        ++late;
        order.push_back("LateUpdate");
    }
    void Tick() {
        ++calls;
        order.push_back("Tick");
    }
};

const bool registered = TypeRegistry::Register<Counter>("Counter").Message("Tick", &Counter::Tick).Done();

using FrameLoop = EngineFixture;

struct FixedCase {
    float timeScale;
    int frames;
    // Equals frames / 60 * timeScale / 0.02. For 120 frames at scale 0.5 that is 2 s of real time,
    // 1 s of game time and so 50 steps.
    int expectedFixedSteps;
};

class FixedSteps : public EngineFixture, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, FollowScaledTime) {
    auto c = GetParam();
    auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
    Time::SetTimeScale(c.timeScale);
    engine_->RunFrames(c.frames);
    EXPECT_EQ(counter->fixed, c.expectedFixedSteps);
    EXPECT_EQ(counter->frames, c.frames) << "updates run every frame, whatever the time scale";
    EXPECT_NEAR(Time::time(), c.frames / 60.0f * c.timeScale, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), c.frames / 60.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedSteps,
                         ::testing::Values(FixedCase{1.0f, 60, 50},   // 1 s at 0.02 s
                                           FixedCase{2.0f, 60, 100},  // 2 s of game time
                                           FixedCase{0.0f, 60, 0},    // paused: none at all
                                           FixedCase{0.5f, 120, 50}));

TEST_F(FrameLoop, LongFrameCatchUpIsCapped) {
    auto* clock = new VirtualClock();
    // Destroys the fixture's engine before the next one is built; assignment alone would keep both
    // alive for a moment. The new engine owns the clock, so the raw pointer is good for as long as
    // that engine lives.
    engine_.reset();
    engine_ = std::make_unique<Engine>(std::unique_ptr<FrameClock>(clock));
    auto* counter = SceneObject::Create("c")->AddComponent<Counter>();
    clock->SetFrameDelta(5.0);  // a 5 s hitch
    engine_->Step();
    // The cast drops the fraction of the division, so one more step is allowed for.
    EXPECT_LE(counter->fixed, static_cast<int>(Time::maximumDeltaTime() / Time::fixedDeltaTime()) + 1);
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-6f);
}

TEST_F(FrameLoop, NegativeTimeScaleIsRefused) {
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(Logged(LogType::Error, "timeScale"));
}

TEST_F(FrameLoop, DelayedCallsFireOnScaledTimeAndRepeat) {
    auto* c = SceneObject::Create("c")->AddComponent<Counter>();
    c->Invoke("Tick", 0.5f);
    EXPECT_TRUE(c->IsInvoking("Tick"));
    engine_->RunGameSeconds(0.49);
    EXPECT_EQ(c->calls, 0);
    engine_->RunGameSeconds(0.05);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->IsInvoking("Tick"));

    // The run ends between the fifth call at 1.1 s and the sixth due at 1.35 s, so a frame more or
    // less doesn't change the count.
    c->InvokeRepeating("Tick", 0.1f, 0.25f);
    engine_->RunGameSeconds(1.15);  // 0.1, 0.35, 0.6, 0.85, 1.1
    EXPECT_EQ(c->calls, 1 + 5);
    c->CancelInvoke("Tick");
    // Without the cancel this second would add four calls, at 1.35, 1.6, 1.85 and 2.1 s.
    engine_->RunGameSeconds(1.0);
    EXPECT_EQ(c->calls, 6);

    Time::SetTimeScale(0.0f);
    c->Invoke("Tick", 0.1f);
    // Half a second of real time, five times the delay.
    engine_->RunFrames(30);
    EXPECT_EQ(c->calls, 6) << "paused game time holds delayed calls";
}

TEST_F(FrameLoop, DelayedCallsGoOnWhileInactiveAndEndWithTheComponent) {
    auto* obj = SceneObject::Create("c");
    auto* c = obj->AddComponent<Counter>();
    c->Invoke("Tick", 0.1f);
    obj->SetActive(false);
    engine_->RunGameSeconds(0.2);
    EXPECT_EQ(c->calls, 1);

    c->Invoke("Tick", 0.1f);
    SceneObject::Destroy(obj);
    engine_->RunGameSeconds(0.2);  // must not touch the dead component
    // A count of zero shows that the entry was dropped, not just skipped when it came due.
    EXPECT_EQ(engine_->delayedCalls().Count(), 0u);
}

TEST_F(FrameLoop, InvokeOfAnUnknownMessageIsAnError) {
    auto* c = SceneObject::Create("c")->AddComponent<Counter>();
    c->Invoke("Nope", 0.1f);
    EXPECT_FALSE(c->IsInvoking("Nope"));
    EXPECT_TRUE(Logged(LogType::Error, "Nope"));
}

TEST_F(FrameLoop, UpdateBeforeDelayedCallsBeforeLateUpdate) {
    auto* c = SceneObject::Create("c")->AddComponent<Counter>();
    // A delay of zero doesn't call at once: Tick would then stand before Update in the list.
    c->Invoke("Tick", 0.0f);
    engine_->Step();
    EXPECT_EQ(c->order, (std::vector<std::string>{"Update", "Tick", "LateUpdate"}));
}

TEST_F(FrameLoop, RunGameSecondsStopsAtItsFrameCapWhenPaused) {
    Time::SetTimeScale(0.0f);
    // Game time stands still at scale 0, so the second argument is what ends the loop. The result
    // is the number of frames run.
    EXPECT_EQ(engine_->RunGameSeconds(1.0, 100), 100);
}

TEST_F(FrameLoop, TargetFrameRateSetsVirtualFrameLength) {
    Time::SetTargetFrameRate(30);
    engine_->RunFrames(30);
    // 30 frames of 1/30 s make one second; at the default 60 per second they would make half of
    // one.
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::frameCount(), 30);
}

}  // namespace
