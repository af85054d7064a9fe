/*
 * Runs timed callbacks as coroutines on a component the caller names. A public start first asks
 * CanStart, then gives one of the three private coroutines to the component's StartRoutine; a
 * refused start returns an empty handle. The coroutines add up frame deltas in local variables, so
 * two runs on the same component don't disturb each other's timing. Callbacks go through
 * Component::Guard, and empty ones are skipped.
 */
#include "core/Enumerator.h"

#include <algorithm>
#include <string>

#include "core/CFunc.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

namespace {

// The owner is read from the handle at the moment of the call, because the routine may have been
// suspended for many frames since it received the handle.
void Call(const engine::Handle<engine::Component>& owner, const char* what, const std::function<void()>& fn) {
    if (fn) engine::Component::Guard(what, owner.Get(), fn);
}

void Report(const engine::Handle<engine::Component>& owner, const std::function<void(float)>& fn, float value) {
    if (fn) engine::Component::Guard("Enumerator action", owner.Get(), [&] { fn(value); });
}

}  // namespace

// A missing component or scene object is logged as an error; a switched-off object gives a plain
// false with no log. Callers return an empty handle in both cases.
bool Enumerator::CanStart(engine::Component* mono, const char* what) {
    if (!mono || !mono->gameObject()) {
        engine::Log::Error(std::string("Enumerator.") + what + ": no component to run on");
        return false;
    }
    return mono->gameObject()->activeSelf();
}

engine::RoutineHandle Enumerator::TimeDelay(engine::Component* mono, float duetime, std::function<void()> action) {
    if (!CanStart(mono, "TimeDelay")) return {};
    return mono->StartRoutine(Delay(mono, duetime, std::move(action)), "TimeDelay");
}

engine::RoutineHandle Enumerator::TimeProcess(engine::Component* mono, float time, std::function<void()> actionStar,
                                              std::function<void(float)> action, std::function<void()> actionEnd) {
    if (!CanStart(mono, "TimeProcess")) return {};
    return mono->StartRoutine(
        Process(mono, time, false, std::move(actionStar), std::move(action), std::move(actionEnd)), "TimeProcess");
}

engine::RoutineHandle Enumerator::TimeProcessOne(engine::Component* mono, float time,
                                                 std::function<void()> actionStar,
                                                 std::function<void(float)> action,
                                                 std::function<void()> actionEnd) {
    if (!CanStart(mono, "TimeProcessOne")) return {};
    return mono->StartRoutine(
        Process(mono, time, true, std::move(actionStar), std::move(action), std::move(actionEnd)), "TimeProcessOne");
}

engine::RoutineHandle Enumerator::TimeStepProcess(engine::Component* mono, float time, float setp,
                                                  std::function<void()> actionStar,
                                                  std::function<void(float)> action,
                                                  std::function<void()> actionEnd) {
    if (!CanStart(mono, "TimeStepProcess")) return {};
    // A step of 0 would never advance: the process would report 0 for ever.
    if (!(setp > 0.0f)) {
        engine::Log::Error("Enumerator.TimeStepProcess: step must be above 0, got " + CFunc::NumberText(setp));
        return {};
    }
    return mono->StartRoutine(
        StepProcess(mono, time, setp, std::move(actionStar), std::move(action), std::move(actionEnd)),
        "TimeStepProcess");
}

// The parameters are taken by value because a coroutine keeps its own copies of them across
// suspensions. References to the caller's arguments could dangle after the first co_await.
engine::Routine Enumerator::Delay(engine::Handle<engine::Component> owner, float duetime,
                                  std::function<void()> action) {
    float elapsed = 0.0f;
    if (duetime <= 0.0f) {
        Call(owner, "Enumerator action", action);
        co_return;
    }
    // The wait comes before the addition, so the starting frame's delta isn't counted. With
    // duetime 0.5 and deltas of 0.2 the sum goes 0.2, 0.4, 0.6, and action runs on the third frame
    // after the start.
    while (true) {
        co_await engine::WaitForNextFrame{};
        elapsed += engine::Time::deltaTime();
        if (elapsed >= duetime) {
            Call(owner, "Enumerator action", action);
            co_return;
        }
    }
}

engine::Routine Enumerator::Process(engine::Handle<engine::Component> owner, float time, bool normalised,
                                    std::function<void()> actionStar, std::function<void(float)> action,
                                    std::function<void()> actionEnd) {
    Call(owner, "Enumerator actionStar", actionStar);
    float p = 0.0f;
    // The delta is added before the report: with time 1 and deltas of 0.4 the reports are 0.4, 0.8
    // and 1. A time of 0 or less skips the loop, so actionEnd directly follows actionStar and
    // nothing is divided by 0.
    while (p < time) {
        p += engine::Time::deltaTime();
        const float reached = std::min(p, time);
        Report(owner, action, normalised ? reached / time : reached);
        co_await engine::WaitForNextFrame{};
    }
    Call(owner, "Enumerator actionEnd", actionEnd);
}

engine::Routine Enumerator::StepProcess(engine::Handle<engine::Component> owner, float time, float setp,
                                        std::function<void()> actionStar, std::function<void(float)> action,
                                        std::function<void()> actionEnd) {
    Call(owner, "Enumerator actionStar", actionStar);
    float p = 0.0f;
    float s = 0.0f;
    // With time 1, setp 0.5 and deltas of 0.2, action gets 0, then 0.6 after three deltas; three
    // more take p to 1.2 and the loop ends. The last report is therefore below time.
    while (p < time) {
        Report(owner, action, p);
        while (s < setp) {
            s += engine::Time::deltaTime();
            co_await engine::WaitForNextFrame{};
        }
        p += s;
        s = 0.0f;
        co_await engine::WaitForNextFrame{};
    }
    Call(owner, "Enumerator actionEnd", actionEnd);
}
