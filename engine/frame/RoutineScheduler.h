#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"

namespace engine {

class Component;

// Owns every running routine and resumes each at its phase of the frame:
// fixed-step waits after each fixed step, frame/seconds/predicate/operation waits after
// the update hooks, end-of-frame waits after late update. A wait set in a frame resumes in
// a later frame at the earliest (end-of-frame waits: later that same frame).
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now. Returns an empty handle when the routine ended in that step.
    RoutineHandle Start(Component* owner, Routine routine, std::string name, std::uint64_t parent = 0);
    // A nested routine on the same owner as its parent; used by co_await of a Routine.
    RoutineHandle StartChild(std::uint64_t parent, Routine routine);
    bool IsRunning(std::uint64_t id) const;
    void Stop(std::uint64_t id);
    void StopNamed(const Component* owner, std::string_view name);
    void StopAll(const Component* owner);
    void StopEverything();
    std::size_t Count() const { return routines_.size(); }

    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

private:
    struct Entry {
        Routine::Handle handle;
        Handle<Component> owner;
        std::string name;
        std::uint64_t parent = 0;
        bool running = false;    // inside resume(): its frame must not be destroyed now
        bool stopped = false;    // stop requested while running
    };
    enum class Phase { Fixed, Frame, EndOfFrame };
    void ResumePhase(Phase phase);
    bool Ready(const Entry& e, Phase phase) const;
    // Resumes one routine; finishes it (and wakes its parent) when it ends.
    void Resume(std::uint64_t id);
    void Finish(std::uint64_t id);

    std::map<std::uint64_t, Entry> routines_;  // ordered by start, so resumes keep start order
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
