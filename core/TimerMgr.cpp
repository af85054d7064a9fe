/*
 * Runs each timer as a routine on a helper component and keeps a table from id to routine. The
 * routine waits out the delay, makes its calls and clears its own entry through EndTimer. Callers
 * and the disable callback of a bound object use the same method, so whichever comes first removes
 * the entry and later ones find nothing.
 */
#include "core/TimerMgr.h"

#include <string>

#include "core/ObservableLife.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

int TimerMgr::StartTimer(std::function<void()> callBack, float delay, int doTimes, float repeatInterval,
                         engine::Component* bindObj) {
    // The id is spent even when the start fails; IsRunning is then false for it.
    const int id = ++timerId;
    ObservableLife* runner = Runner();
    if (!runner) {
        engine::Log::Error("TimerMgr: timer " + std::to_string(id) + " not started: no running engine");
        return id;
    }
    engine::Handle<engine::Object> bound;
    // Kept apart from the handle, since an empty handle could mean either no binding or a bound
    // object that has died.
    const bool isBound = bindObj && bindObj->gameObject();
    if (isBound) {
        bound = bindObj->gameObject();
        if (ObservableLife* life = ObservableLife::Of(bindObj->gameObject()))
            life->AddDisableCallback([id] { TimerMgr::Ins().EndTimer(id); });
    }
    // Recorded before the first step runs, so a timer that ends at once leaves nothing behind.
    timers_[id] = Running{runner, {}};
    engine::RoutineHandle routine = runner->StartRoutine(
        TimerRoutine(id, std::move(callBack), delay, doTimes, repeatInterval, bound, isBound), "Timer");
    // Looked up again because the routine may already have ended and erased its entry; timers_[id]
    // would create it anew.
    if (auto it = timers_.find(id); it != timers_.end()) it->second.routine = routine;
    return id;
}

void TimerMgr::EndTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    const Running running = it->second;
    // Erased before the routine is stopped, so a nested call for this id returns at once.
    timers_.erase(it);
    if (running.runner && running.routine.IsRunning()) running.runner->StopRoutine(running.routine);
}

bool TimerMgr::IsRunning(int id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second.runner;
}

ObservableLife* TimerMgr::Runner() {
    if (ObservableLife* runner = runner_.Get(); runner && !runner->IsDestroying()) return runner;
    if (!engine::Engine::Get()) return nullptr;
    engine::SceneObject* host = engine::SceneObject::Create("TimerMgr");
    runner_ = host->AddComponent<ObservableLife>();
    return runner_.Get();
}

engine::Routine TimerMgr::TimerRoutine(int id, std::function<void()> callBack, float delay, int doTimes,
                                       float repeatInterval, engine::Handle<engine::Object> bound, bool isBound) {
    co_await engine::WaitForSeconds{delay};
    float tick = repeatInterval;  // so the first call comes right after the delay
    int calls = 0;
    // With doTimes 0 the loop is never entered and no call is made.
    while (doTimes == -1 || calls < doTimes) {
        // A bound object that died without being disabled first (it never woke) ends the timer too.
        if (isBound && !bound) break;
        if (tick >= repeatInterval) {
            if (callBack) engine::Component::Guard("TimerMgr callback", nullptr, callBack);
            // Time beyond the interval is not carried over: with an interval of 1 and frames of
            // 0.4 seconds, calls come every 1.2 seconds.
            tick = 0.0f;
            ++calls;
            // Leaves before the frame wait, so the timer ends in the frame of its last call.
            if (doTimes != -1 && calls >= doTimes) break;
        }
        tick += engine::Time::deltaTime();
        co_await engine::WaitForNextFrame{};
    }
    TimerMgr::Ins().EndTimer(id);
}
