/*
 * Starts timers through TimerMgr, advances the engine by seconds or frames and counts the
 * callbacks. StartTimer takes the callback, the delay, the number of calls, the interval and
 * optionally the object the timer is bound to. It returns the id that IsRunning and EndTimer take.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ObservableLife.h"
#include "core/TimerMgr.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

using engine::SceneObject;
using engine::Time;

namespace {

using Timers = GameFixture;

TEST_F(Timers, CallsRightAfterTheDelayThenEveryIntervalThenEnds) {
    std::vector<float> at;
    // Calls are due at 0.5, 1.5 and 2.5 s, so the 5 s run below leaves time for a fourth that must
    // not come.
    const int id = TimerMgr::Ins().StartTimer([&] { at.push_back(Time::time()); }, 0.5f, 3, 1.0f);
    EXPECT_EQ(id, TimerMgr::Ins().LastTimerId());
    EXPECT_TRUE(TimerMgr::Ins().IsRunning(id));
    engine_->RunGameSeconds(5.0);
    ASSERT_EQ(at.size(), 3u);
    // Calls fall on frames, so the tolerance is one and a half frames at 60 per second, or 0.025
    // s.
    EXPECT_NEAR(at[0], 0.5f, 1.5f / 60.0f);
    EXPECT_NEAR(at[1] - at[0], 1.0f, 1.5f / 60.0f);
    EXPECT_NEAR(at[2] - at[1], 1.0f, 1.5f / 60.0f);
    EXPECT_FALSE(TimerMgr::Ins().IsRunning(id));
}

TEST_F(Timers, IdsCountUpAndEndTimerStopsARepeatingTimer) {
    int calls = 0;
    // A count of -1 repeats until the timer is ended.
    const int a = TimerMgr::Ins().StartTimer([&] { ++calls; }, 0.0f, -1, 0.1f);
    const int b = TimerMgr::Ins().StartTimer([] {}, 0.0f, 0, 0.1f);
    EXPECT_EQ(b, a + 1);
    engine_->RunGameSeconds(1.0);
    // About ten calls are due in one second; frame rounding may cost one.
    EXPECT_GE(calls, 9);
    EXPECT_FALSE(TimerMgr::Ins().IsRunning(b));  // doTimes 0 ends without a call
    TimerMgr::Ins().EndTimer(a);
    const int before = calls;
    engine_->RunGameSeconds(1.0);
    EXPECT_EQ(calls, before);
    TimerMgr::Ins().EndTimer(12345);  // unknown ids are ignored
}

TEST_F(Timers, ATimerBoundToAnObjectEndsWhenItIsDisabled) {
    SceneObject* owner = SceneObject::Create("Owner");
    auto* life = owner->AddComponent<ObservableLife>();
    int calls = 0;
    // With no delay and no interval the callback runs once per frame.
    const int id = TimerMgr::Ins().StartTimer([&] { ++calls; }, 0.0f, -1, 0.0f, life);
    engine_->RunFrames(5);
    EXPECT_EQ(calls, 5);
    owner->SetActive(false);
    // Checked before another frame runs: disabling the owner ends the timer at once.
    EXPECT_FALSE(TimerMgr::Ins().IsRunning(id));
    engine_->RunFrames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(Timers, ATimerHoldsAtTimeScaleZero) {
    int calls = 0;
    TimerMgr::Ins().StartTimer([&] { ++calls; }, 0.0f, -1, 0.5f);
    engine_->RunFrames(2);
    // The call without delay has come, and the next is due only after 0.5 s of game time.
    EXPECT_EQ(calls, 1);
    Time::SetTimeScale(0.0f);
    engine_->RunFrames(120);
    EXPECT_EQ(calls, 1);
}

}  // namespace
