/*
 * Runs timed routines on a host component and checks in which frame each callback fires and with
 * what value. Tests pass in callbacks made by Trace, step the engine, then compare the recorded
 * values and frame numbers. The routines count game time and belong to the host's object, so a
 * time scale of 0 holds them and deactivating the object ends them. The returned handle is true
 * only while its routine is still running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Enumerator.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

using engine::SceneObject;
using engine::Time;

namespace {

// An empty component is enough, as the routines only need something on a scene object to run on.
class Host : public engine::Component {};

// What a process reported, and in which frame.
struct Trace {
    std::vector<float> values;
    std::vector<std::int64_t> frames;
    // -1 stands for a callback that has not run, which no real frame number can be mistaken for.
    std::int64_t startFrame = -1;
    std::int64_t endFrame = -1;

    std::function<void()> Start() {
        // The callback keeps a pointer to this Trace, so the Trace must stay in place as long as a
        // routine may call it. Holding it as a fixture member ensures that during the test.
        return [this] { startFrame = Time::frameCount(); };
    }
    std::function<void(float)> Report() {
        return [this](float v) {
            values.push_back(v);
            frames.push_back(Time::frameCount());
        };
    }
    std::function<void()> End() {
        return [this] { endFrame = Time::frameCount(); };
    }
};

class Routines : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        host = SceneObject::Create("Host")->AddComponent<Host>();
        engine_->Step();  // start from a running frame, as callers do
    }
    Host* host = nullptr;
    Trace trace;
};

TEST_F(Routines, ATimedProcessOfOneSecondReportsEachFrameEndingOnExactlyOne) {
    auto handle = Enumerator::TimeProcess(host, 1.0f, trace.Start(), trace.Report(), trace.End());
    EXPECT_TRUE(handle);
    const std::int64_t first = Time::frameCount();
    EXPECT_EQ(trace.startFrame, first);
    ASSERT_EQ(trace.values.size(), 1u);  // the first report comes in the starting frame
    engine_->RunFrames(70);

    EXPECT_GE(trace.values.size(), 60u);
    // One second is 60 frames of 1/60 s. Adding rounded fractions may fall just short of 1 and
    // need a 61st.
    EXPECT_LE(trace.values.size(), 61u);
    // The last value is exactly the requested time, even if the summed frame times overshoot it.
    EXPECT_EQ(trace.values.back(), 1.0f);
    for (std::size_t i = 1; i < trace.values.size(); ++i) {
        EXPECT_GT(trace.values[i], trace.values[i - 1]);
        EXPECT_EQ(trace.frames[i], trace.frames[i - 1] + 1);
    }
    // The end callback has a frame of its own, one after the final report.
    EXPECT_EQ(trace.endFrame, trace.frames.back() + 1);
    EXPECT_FALSE(handle);
}

TEST_F(Routines, TheNormalisedProcessRisesToExactlyOne) {
    Enumerator::TimeProcessOne(host, 0.5f, nullptr, trace.Report(), trace.End());
    engine_->RunFrames(40);
    ASSERT_GE(trace.values.size(), 30u);
    // The first report already includes one frame: (1/60) / 0.5 is about 0.033 of the way.
    EXPECT_NEAR(trace.values.front(), (1.0f / 60.0f) / 0.5f, 1e-6f);
    EXPECT_EQ(trace.values.back(), 1.0f);
    for (float v : trace.values) EXPECT_LE(v, 1.0f);
    EXPECT_EQ(trace.endFrame, trace.frames.back() + 1);
}

TEST_F(Routines, ANonPositiveTimeRunsOnlyTheStartAndEnd) {
    Enumerator::TimeProcess(host, 0.0f, trace.Start(), trace.Report(), trace.End());
    // No step has run since the call, so both callbacks were made inside it.
    EXPECT_EQ(trace.startFrame, Time::frameCount());
    EXPECT_EQ(trace.endFrame, Time::frameCount());
    EXPECT_TRUE(trace.values.empty());
}

TEST_F(Routines, TimeScaleZeroHoldsEveryRoutine) {
    Enumerator::TimeProcess(host, 1.0f, nullptr, trace.Report(), trace.End());
    engine_->RunFrames(10);
    Time::SetTimeScale(0.0f);
    const std::size_t before = trace.values.size();
    const float held = trace.values.back();
    bool delayed = false;
    Enumerator::TimeDelay(host, 0.1f, [&] { delayed = true; });
    engine_->RunFrames(120);
    // The routine still resumes in each frame at scale 0 but adds no time, so it repeats the held
    // value 120 times.
    EXPECT_EQ(trace.values.size(), before + 120);
    for (std::size_t i = before; i < trace.values.size(); ++i) EXPECT_EQ(trace.values[i], held);
    EXPECT_EQ(trace.endFrame, -1);
    EXPECT_FALSE(delayed);

    Time::SetTimeScale(1.0f);
    // The process had about 50 frames left and the delay needs about 6, so 60 frames finish both.
    engine_->RunFrames(60);
    EXPECT_TRUE(delayed);
    EXPECT_NE(trace.endFrame, -1);
}

TEST_F(Routines, AnInactiveObjectStartsNothing) {
    host->gameObject()->SetActive(false);
    bool called = false;
    auto mark = [&] { called = true; };
    // Even a delay of 0, which otherwise runs at once, is not called on an inactive object.
    EXPECT_FALSE(Enumerator::TimeDelay(host, 0.0f, mark));
    EXPECT_FALSE(Enumerator::TimeProcess(host, 1.0f, mark, [&](float) { called = true; }, mark));
    EXPECT_FALSE(Enumerator::TimeProcessOne(host, 1.0f, mark, [&](float) { called = true; }, mark));
    EXPECT_FALSE(Enumerator::TimeStepProcess(host, 1.0f, 0.1f, mark, [&](float) { called = true; }, mark));
    host->gameObject()->SetActive(true);
    // 90 frames are 1.5 s, longer than any of these would take, so this shows the refused starts
    // were not merely put off until activation.
    engine_->RunFrames(90);
    EXPECT_FALSE(called);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(Routines, DeactivatingTheObjectStopsTheRoutineWithoutItsEnd) {
    auto handle = Enumerator::TimeProcess(host, 1.0f, nullptr, trace.Report(), trace.End());
    engine_->RunFrames(10);
    host->gameObject()->SetActive(false);
    // The handle turns false during SetActive itself, without a step.
    EXPECT_FALSE(handle);
    const std::size_t reports = trace.values.size();
    host->gameObject()->SetActive(true);
    // Reactivating does not resume the routine; a caller that wants it back must start it again.
    engine_->RunFrames(90);
    EXPECT_EQ(trace.values.size(), reports);
    EXPECT_EQ(trace.endFrame, -1);
}

TEST_F(Routines, ADelayedCallWaitsItsTimeOrRunsAtOnce) {
    std::int64_t at = -1;
    const std::int64_t start = Time::frameCount();
    Enumerator::TimeDelay(host, 0.5f, [&] { at = Time::frameCount(); });
    engine_->RunFrames(40);
    // Half a second is 30 frames, or 31 when the summed fractions fall just short.
    EXPECT_GE(at - start, 30);
    EXPECT_LE(at - start, 31);

    bool now = false;
    EXPECT_FALSE(Enumerator::TimeDelay(host, -1.0f, [&] { now = true; }));  // ended within the start
    EXPECT_TRUE(now);
}

TEST_F(Routines, TheSteppedProcessReportsEachCompletedStep) {
    // Steps of 0.25 s at 60 fps: each is 15 frames of accumulated time, then one more frame.
    Enumerator::TimeStepProcess(host, 1.0f, 0.25f, trace.Start(), trace.Report(), trace.End());
    engine_->RunFrames(120);
    ASSERT_GE(trace.values.size(), 4u);
    EXPECT_EQ(trace.values.front(), 0.0f);
    for (std::size_t i = 1; i < trace.values.size(); ++i) {
        // A step is noticed only at a frame boundary, so it may be up to one frame, about 0.017 s,
        // longer than 0.25. The extra hundredth allows for rounding. Reports run roughly 0, 0.27,
        // 0.53 and 0.80, and the next value would pass 1.
        EXPECT_NEAR(trace.values[i] - trace.values[i - 1], 0.25f, 1.01f / 60.0f);
        EXPECT_LT(trace.values[i], 1.0f);  // the value that reaches the time is not reported
    }
    EXPECT_NE(trace.endFrame, -1);
}

TEST_F(Routines, AStepOfZeroIsRefused) {
    EXPECT_FALSE(Enumerator::TimeStepProcess(host, 1.0f, 0.0f, trace.Start(), trace.Report(), trace.End()));
    // The step is checked before anything runs, so not even the start callback is called.
    EXPECT_EQ(trace.startFrame, -1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "step must be above 0"));
}

TEST_F(Routines, AThrowingCallbackIsLoggedAndTheProcessGoesOn) {
    int calls = 0;
    Enumerator::TimeProcess(host, 0.1f, nullptr, [&](float) {
        ++calls;
        throw std::runtime_error("report broke");
    }, trace.End());
    engine_->RunFrames(20);
    // 0.1 s takes at least 6 frames, so the routine kept reporting after the first exception.
    EXPECT_GE(calls, 6);
    EXPECT_NE(trace.endFrame, -1);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "report broke"));
}

}  // namespace
