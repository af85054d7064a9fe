#pragma once

#include <functional>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// Small frame-stepped routines started on a component the caller names. They belong to it: they
// stop (calling nothing more) when its object is deactivated or destroyed. Time is the sum of the
// scaled frame deltas, so they stand still while the time scale is 0.
// Every start refuses an object whose own active flag is off: no handle, nothing called.
class Enumerator {
public:
    // Calls action once `duetime` seconds have passed (at once when duetime <= 0).
    static engine::RoutineHandle TimeDelay(engine::Component* mono, float duetime, std::function<void()> action);

    // actionStar, then action(elapsed seconds, capped at time) in the starting frame and each
    // frame after, the last report being exactly `time`; actionEnd one frame after that.
    static engine::RoutineHandle TimeProcess(engine::Component* mono, float time, std::function<void()> actionStar,
                                             std::function<void(float)> action, std::function<void()> actionEnd);

    // As TimeProcess with the progress elapsed / time, rising to exactly 1.
    static engine::RoutineHandle TimeProcessOne(engine::Component* mono, float time,
                                                std::function<void()> actionStar, std::function<void(float)> action,
                                                std::function<void()> actionEnd);

    // actionStar, action(0), then action(elapsed) after each step of at least `setp` seconds
    // (steps end on frame boundaries) while elapsed < time; then actionEnd. setp must be > 0.
    static engine::RoutineHandle TimeStepProcess(engine::Component* mono, float time, float setp,
                                                 std::function<void()> actionStar,
                                                 std::function<void(float)> action,
                                                 std::function<void()> actionEnd);

private:
    static bool CanStart(engine::Component* mono, const char* what);
    static engine::Routine Delay(engine::Handle<engine::Component> owner, float duetime,
                                 std::function<void()> action);
    static engine::Routine Process(engine::Handle<engine::Component> owner, float time, bool normalised,
                                   std::function<void()> actionStar, std::function<void(float)> action,
                                   std::function<void()> actionEnd);
    static engine::Routine StepProcess(engine::Handle<engine::Component> owner, float time, float setp,
                                       std::function<void()> actionStar, std::function<void(float)> action,
                                       std::function<void()> actionEnd);
};
