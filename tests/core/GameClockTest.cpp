/*
 * Checks the two ways the game tells the time. Fun::GetServerDate adds elapsed game time to a base
 * date in ServerClock::Current, while FunManager adds the movement of a millisecond tick counter
 * to an anchor given to SetServerTime. Both give the device time when they have no usable base.
 * The fixtures freeze the device clock, so expected dates are exact except for the float error of
 * game time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "core/CFunc.h"
#include "core/DateTime.h"
#include "core/Fun.h"
#include "core/FunManager.h"
#include "engine/frame/DeviceClock.h"
#include "engine/object/SceneObject.h"
#include "engine/frame/Time.h"
#include "startup/XMLRoot.h"
#include "support/EngineFixture.h"

using engine::DeviceClock;
using engine::SceneObject;
using engine::Time;

namespace {

// The device clock stands still at a known instant unless a test moves it.
class GameClock : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Freeze first, then read: otherwise `device` would hold the real time and later
        // comparisons with it would fail.
        DeviceClock::SetFixedTime(std::chrono::sys_days(std::chrono::year{2024} / 3 / 5) + std::chrono::hours(6));
        device = DateTime::Now();
    }
    void TearDown() override {
        // The fixed time is static state of DeviceClock and would leak into later tests if it
        // stayed set.
        DeviceClock::ResetToReal();
        EngineFixture::TearDown();
    }

    // Adding the component does not start the clock; OnInit registers it, and the first test
    // leaves that call out on purpose.
    XMLRoot* MakeLoader() {
        auto* loader = SceneObject::Create("Root")->AddComponent<XMLRoot>();
        return loader->OnInit();
    }
    // Later than `from` by about `seconds` (float game time gives a few microseconds of slack).
    static void ExpectAfter(const DateTime& from, double seconds, const DateTime& actual) {
        const double diff = static_cast<double>(actual.Ticks() - from.Ticks()) / DateTime::TicksPerSecond;
        EXPECT_NEAR(diff, seconds, 1e-3) << actual.ToString();
    }
    // `by` counts from the instant fixed in SetUp, so a second call replaces the first instead of
    // adding to it.
    void MoveDeviceClock(std::chrono::seconds by) {
        DeviceClock::SetFixedTime(std::chrono::sys_days(std::chrono::year{2024} / 3 / 5) + std::chrono::hours(6) + by);
    }

    DateTime device;
};

TEST_F(GameClock, WithoutALoaderItIsTheDeviceTime) {
    EXPECT_EQ(Fun::GetServerDate(), device);
    // A loader that never registered, or one that is gone, does not count.
    auto* unregistered = SceneObject::Create("Root")->AddComponent<XMLRoot>();
    engine_->RunFrames(60);
    EXPECT_EQ(Fun::GetServerDate(), device);
    unregistered->OnInit();
    // DestroyImmediate acts at once, so the next line already runs without a loader.
    SceneObject::DestroyImmediate(unregistered->gameObject());
    EXPECT_EQ(Fun::GetServerDate(), device);
}

// startTime is not set here, so game time from before the loader counts too: 60 + 120 frames at 60
// a second give 3.0, not 2.0.
TEST_F(GameClock, BeforeTheReplyItRunsFromTheLoadersConstructionOnGameTime) {
    engine_->RunFrames(60);  // one second of game time before the loader exists
    MakeLoader();
    EXPECT_EQ(ServerClock::Current().serverTime, device);
    MoveDeviceClock(std::chrono::seconds(100));  // the device clock is not what moves the game clock
    engine_->RunFrames(120);
    ExpectAfter(device, 3.0, Fun::GetServerDate());
}

TEST_F(GameClock, AfterTheReplyItRunsFromTheServerDate) {
    MakeLoader();
    engine_->RunFrames(90);
    const auto server = DateTime::Parse("Tue, 05 Mar 2024 10:00:00 GMT");
    ASSERT_TRUE(server);
    // Plays the reply by hand. Date and arrival time belong together: with startTime left alone,
    // the 90 frames already run would be added to the server date.
    ServerClock::Current().serverTime = *server;
    ServerClock::Current().startTime = Time::time();
    EXPECT_EQ(Fun::GetServerDate(), *server);
    engine_->RunFrames(60);
    ExpectAfter(*server, 1.0, Fun::GetServerDate());
    // The converters' fallback is the game clock, not the device's.
    EXPECT_EQ(CFunc::ObjToDateTime(nullptr), Fun::GetServerDate());
}

TEST_F(GameClock, AReplyWithoutADateKeepsTheConstructionTime) {
    MakeLoader();
    engine_->RunFrames(120);
    // Only startTime moves, so the base is still the construction date and the first two seconds
    // drop out: 30 frames later the offset is 0.5, not 2.5.
    ServerClock::Current().startTime = Time::time();
    engine_->RunFrames(30);
    ExpectAfter(device, 0.5, Fun::GetServerDate());
}

// The offsets add up over the stages: 1 second at normal speed, 0 while held, 2 when doubled, 1
// more at the end, so 1.0, 3.0 and 4.0.
TEST_F(GameClock, FollowsTheTimeScale) {
    MakeLoader();
    ServerClock::Current().startTime = Time::time();
    engine_->RunFrames(60);
    ExpectAfter(device, 1.0, Fun::GetServerDate());

    // Held at 0 (the card draw): a second of frames later the same date.
    Time::SetTimeScale(0.0f);
    const DateTime held = Fun::GetServerDate();
    engine_->RunFrames(60);
    EXPECT_EQ(Fun::GetServerDate(), held);

    // Doubled (the test panel): a second of frames moves it two.
    Time::SetTimeScale(2.0f);
    engine_->RunFrames(60);
    ExpectAfter(device, 3.0, Fun::GetServerDate());

    Time::SetTimeScale(1.0f);
    engine_->RunFrames(60);
    ExpectAfter(device, 4.0, Fun::GetServerDate());
}

TEST_F(GameClock, ADateOutOfRangeFallsBackToTheDeviceTime) {
    MakeLoader();
    // The base is the last date that can be held, so ten frames of game time push the sum past the
    // end.
    ServerClock::Current().serverTime = *DateTime::FromTicks(DateTime::MaxTicks);
    engine_->RunFrames(10);
    EXPECT_EQ(Fun::GetServerDate(), device);
}

class TickClock : public GameClock {
protected:
    FunManager* MakeManager() { return SceneObject::Create("Root")->AddComponent<FunManager>()->OnInit(); }
};

TEST_F(TickClock, LocalTimeUntilAnchoredThenMovedByTheTickCounter) {
    EXPECT_EQ(Fun::Now(), device);  // no FunManager at all
    FunManager* clock = MakeManager();
    EXPECT_EQ(FunManager::Instance(), clock);
    DeviceClock::SetFixedTickCount(1000);
    EXPECT_EQ(clock->GetServerDateTime(), device);

    const DateTime anchor = *DateTime::FromParts(2024, 1, 2, 3, 4, 5);
    // Pairs the date with the tick count at the time of the call, 1000. At 2500 the difference is
    // 1500 ms, hence the anchor plus 1.5 seconds.
    clock->SetServerTime(1, anchor);
    EXPECT_EQ(clock->TimeType(), 1);
    EXPECT_TRUE(clock->servertimegeted);
    DeviceClock::SetFixedTickCount(2500);
    EXPECT_EQ(clock->GetServerDateTime(), *anchor.AddSeconds(1.5));
    EXPECT_EQ(Fun::Now(), *anchor.AddSeconds(1.5));
}

TEST_F(TickClock, ACounterBelowTheAnchorLogsAndGivesTheDeviceTime) {
    FunManager* clock = MakeManager();
    DeviceClock::SetFixedTickCount(5000);
    clock->SetServerTime(0, *DateTime::FromParts(2024, 1, 2));
    DeviceClock::SetFixedTickCount(4000);
    EXPECT_EQ(clock->GetServerDateTime(), device);
    // Asked a second time because the error is logged per call, not once per anchor.
    EXPECT_EQ(clock->GetServerDateTime(), device);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 2);
    EXPECT_TRUE(Logged(engine::LogType::Error, "时间出现错误:4000,5000"));
}

TEST_F(TickClock, ACounterThatWrappedStillCountsForward) {
    FunManager* clock = MakeManager();
    // The counter is 32 bits wide, so the unsigned difference from 0xFFFFFF00 to 0x100 is 0x200,
    // which is 512, although the later reading is the smaller number.
    DeviceClock::SetFixedTickCount(0xFFFFFF00u);
    const DateTime anchor = *DateTime::FromParts(2024, 1, 2);
    clock->SetServerTime(1, anchor);
    DeviceClock::SetFixedTickCount(0x100u);  // 512 ms later, past the wrap
    EXPECT_EQ(clock->GetServerDateTime(), *anchor.AddTicks(512 * DateTime::TicksPerMillisecond));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(TickClock, TheKbClockIsNeverAnchoredByTheGame) {
    FunManager* clock = MakeManager();
    // An anchor in 2020 would show at once if the KB clock shared it with GetServerDateTime.
    clock->SetServerTime(1, *DateTime::FromParts(2020, 1, 1));
    EXPECT_EQ(clock->GetKBServerDateTime(), device);
    EXPECT_EQ(Fun::NowKb(), device);
}

}  // namespace
