#pragma once

#include <functional>
#include <map>

#include "core/Singleton.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class ObservableLife;

// Runs a callback after a delay, a number of times or for ever, on scaled frame time.
class TimerMgr : public Singleton<TimerMgr> {
public:
    // Starts a timer and returns its id (1, 2, ...). The first call comes right after `delay`,
    // then one every `repeatInterval` seconds (checked once per frame); `doTimes` -1 repeats for
    // ever. With bindObj, the timer ends when bindObj's scene object is disabled or destroyed.
    // Timers run on a helper object "TimerMgr" in the active scene and end with that scene.
    int StartTimer(std::function<void()> callBack, float delay, int doTimes, float repeatInterval,
                   engine::Component* bindObj = nullptr);
    // Stops the timer; nothing for an id that is not running.
    void EndTimer(int timerId);

    bool IsRunning(int timerId) const;
    int LastTimerId() const { return timerId; }

private:
    friend class Singleton<TimerMgr>;
    TimerMgr() = default;

    struct Running {
        engine::Handle<engine::Component> runner;
        engine::RoutineHandle routine;
    };

    static engine::Routine TimerRoutine(int id, std::function<void()> callBack, float delay, int doTimes,
                                        float repeatInterval, engine::Handle<engine::Object> bound, bool isBound);
    ObservableLife* Runner();

    int timerId = 0;
    std::map<int, Running> timers_;
    engine::Handle<ObservableLife> runner_;
};
