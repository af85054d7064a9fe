#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Enumerator.h"
#include "core/TimerMgr.h"
#include "core/ToolClass.h"
#include "core/Util.h"
#include "engine/frame/Routine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "support/GameFixture.h"

namespace {

// Counts the calls of each way of calling something later.
class Later : public engine::Component {
public:
    std::map<std::string, int> calls;
    void Now() { ++calls["Invoke"]; }
    void Soon() { ++calls["Invoke 0.2"]; }
};

const bool registered = engine::TypeRegistry::Register<Later>("WhichTimerLater")
                            .Message("Now", &Later::Now)
                            .Message("Soon", &Later::Soon)
                            .Done();

engine::Routine After(Later* later, float seconds, bool realtime, std::string name) {
    if (realtime) {
        co_await engine::WaitForSecondsRealtime{seconds};
    } else {
        co_await engine::WaitForSeconds{seconds};
    }
    ++later->calls[name];
}

using WhichTimer = GameFixture;

// The table of docs/style.md: which of the seven still call while the time scale is 0.
TEST_F(WhichTimer, ScaledDelaysHoldAtTimeScaleZeroAndResumeAfter) {
    auto* later = engine::SceneObject::Create("Later")->AddComponent<Later>();
    auto& calls = later->calls;
    engine::Time::SetTimeScale(0.0f);

    later->Invoke("Now", 0.0f);
    later->Invoke("Soon", 0.2f);
    later->StartRoutine(After(later, 0.0f, false, "routine"));
    later->StartRoutine(After(later, 0.2f, false, "routine 0.2"));
    later->StartRoutine(After(later, 0.2f, true, "routine realtime 0.2"));
    engine::Tweens::DelayedCall(0.0f, [&] { ++calls["tween call"]; });
    engine::Tweens::DelayedCall(0.2f, [&] { ++calls["tween call 0.2"]; });
    engine::Tweens::DelayedCall(0.2f, [&] { ++calls["tween call unscaled 0.2"]; }, true);
    ToolClass::DTDelayMethod(0.0f, [&] { ++calls["DTDelayMethod"]; });
    ToolClass::DTDelayMethod(0.2f, [&] { ++calls["DTDelayMethod 0.2"]; });
    TimerMgr::Ins().StartTimer([&] { ++calls["TimerMgr"]; }, 0.0f, -1, 0.05f);
    TimerMgr::Ins().StartTimer([&] { ++calls["TimerMgr 0.2"]; }, 0.2f, 1, 0.0f);
    Enumerator::TimeDelay(later, 0.0f, [&] { ++calls["Enumerator"]; });
    Enumerator::TimeDelay(later, 0.2f, [&] { ++calls["Enumerator 0.2"]; });
    int reports = 0;
    float elapsed = -1.0f;
    Enumerator::TimeProcess(
        later, 0.2f, nullptr,
        [&](float t) {
            ++reports;
            elapsed = t;
        },
        [&] { ++calls["TimeProcess end"]; });
    Util::TweenNumber(0.0f, 100.0f, 1.0f, [&](float) { ++calls["TweenNumber"]; }, nullptr, later);

    engine_->RunFrames(60);  // a second of real time

    const std::map<std::string, int> expected = {
        {"Invoke", 1},                   // due at once
        {"routine", 1},                  // a zero wait still ends in the next frame
        {"routine realtime 0.2", 1},     // real time goes on
        {"tween call", 1},               // completes at its first update
        {"tween call unscaled 0.2", 1},  // real time goes on
        {"DTDelayMethod", 1},
        {"TimerMgr", 1},     // the first call comes after a zero delay; the repeats wait
        {"Enumerator", 1},   // a zero delay calls at once
        {"TweenNumber", 1},  // one step on TimerMgr, then it waits
    };
    EXPECT_EQ(calls, expected);
    EXPECT_GE(reports, 60);  // every frame, never ending
    EXPECT_EQ(elapsed, 0.0f);

    // Held, not lost: on game time again the waiting ones call.
    engine::Time::SetTimeScale(1.0f);
    engine_->RunFrames(30);
    for (const char* waited : {"Invoke 0.2", "routine 0.2", "tween call 0.2", "DTDelayMethod 0.2", "TimerMgr 0.2",
                               "Enumerator 0.2", "TimeProcess end"})
        EXPECT_EQ(calls[waited], 1) << waited;
    EXPECT_GT(calls["TimerMgr"], 5);
    EXPECT_GT(calls["TweenNumber"], 5);
}

}  // namespace
