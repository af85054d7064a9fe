/*
 * Keeps coroutine frames in a map by rising id and steps them phase by phase. Start() takes over
 * the frame and runs its first step through Resume(); later steps come from ResumePhase(), which
 * picks the entries whose wait is met, or from Finish(), which wakes whoever awaited the ended
 * routine. A step can start, stop or finish other routines, so the loops collect ids first and
 * look each one up again. A routine stopped during its own step is only marked, and Resume()
 * destroys it when control returns.
 */
#include "engine/frame/RoutineScheduler.h"

#include <vector>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string name, std::uint64_t parent) {
    if (!routine.valid()) return {};
    // On refusal the frame is still owned by routine, whose destructor frees it.
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Error("Routine \"" + name + "\" not started: its object is inactive", owner);
        return {};
    }
    const std::uint64_t id = nextId_++;
    Entry entry;
    entry.handle = routine.Release();
    // Set before the first step, because a co_await in that step passes this id to StartChild() as
    // the parent.
    entry.handle.promise().id = id;
    entry.owner = owner;
    entry.name = std::move(name);
    entry.parent = parent;
    routines_.emplace(id, std::move(entry));
    Resume(id);
    // The first step may have ended the routine and erased its entry; the handle then simply tests
    // false.
    return RoutineHandle(id);
}

RoutineHandle RoutineScheduler::StartChild(std::uint64_t parent, Routine routine) {
    auto it = routines_.find(parent);
    if (it == routines_.end()) return {};
    Component* owner = it->second.owner.Get();
    return Start(owner, std::move(routine), it->second.name, parent);
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second.stopped;
}

// A suspended routine is destroyed at once; a running one stays in the map, marked, until its step
// returns. The early return for marked entries makes repeated stops harmless.
void RoutineScheduler::Stop(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end() || it->second.stopped) return;
    // Nested children go with their parent.
    std::vector<std::uint64_t> children;
    // Collected before the recursive calls below, which erase entries from this map.
    for (auto& [cid, e] : routines_)
        if (e.parent == id) children.push_back(cid);
    it->second.stopped = true;
    if (!it->second.running) {
        it->second.handle.destroy();
        routines_.erase(it);
    }
    for (auto cid : children) Stop(cid);
}

void RoutineScheduler::StopNamed(const Component* owner, std::string_view name) {
    std::vector<std::uint64_t> ids;
    // Children carry their parent's name, so only top-level routines are matched here; Stop()
    // takes the children along.
    for (auto& [id, e] : routines_)
        if (e.owner.Get() == owner && e.name == name && e.parent == 0) ids.push_back(id);
    for (auto id : ids) Stop(id);
}

void RoutineScheduler::StopAll(const Component* owner) {
    std::vector<std::uint64_t> ids;
    // Entries whose owner handle tests false are swept up too, whichever owner was asked for.
    for (auto& [id, e] : routines_)
        if (e.owner.Get() == owner || !e.owner) ids.push_back(id);
    for (auto id : ids) Stop(id);
}

void RoutineScheduler::StopEverything() {
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : routines_) ids.push_back(id);
    for (auto id : ids) Stop(id);
}

void RoutineScheduler::ResumeFixedStep() { ResumePhase(Phase::Fixed); }
void RoutineScheduler::ResumeFrame() { ResumePhase(Phase::Frame); }
void RoutineScheduler::ResumeEndOfFrame() { ResumePhase(Phase::EndOfFrame); }

bool RoutineScheduler::Ready(const Entry& e, Phase phase) const {
    const RoutineWait& w = e.handle.promise().wait;
    using K = RoutineWait::Kind;
    switch (phase) {
        case Phase::Fixed:
            // A wait stamped at step 7 needs a count of 8 or more, so it can't end in the step
            // that set it.
            return w.kind == K::FixedStep && Engine::Get()->fixedStepCount() > w.fixedStep;
        case Phase::EndOfFrame:
            // No count is needed: a wait set during this pass isn't in the ready list already
            // built, so it is left for the next pass.
            return w.kind == K::EndOfFrame;
        case Phase::Frame:
            break;
    }
    const std::int64_t frame = Time::frameCount();
    switch (w.kind) {
        case K::None:
        case K::NextFrame: return frame > w.frame;
        case K::Seconds: return frame > w.frame && Time::timeAsDouble() >= w.until;
        case K::RealSeconds: return frame > w.frame && static_cast<double>(Time::unscaledTime()) >= w.until;
        case K::Predicate: return frame > w.frame && (!w.predicate || w.predicate());
        // Operation and Child waits have no frame check, so they can end in the frame they began.
        case K::Operation: return !w.operation || w.operation->isDone();
        // Stop() doesn't wake a waiting routine as Finish() does; one whose child was stopped goes
        // on through this test.
        case K::Child: return !IsRunning(w.child);
        case K::FixedStep:
        case K::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::ResumePhase(Phase phase) {
    std::vector<std::uint64_t> ready;
    for (auto& [id, e] : routines_) {
        if (e.stopped || e.running) continue;
        if (phase == Phase::Frame && e.handle.promise().wait.kind == RoutineWait::Kind::Predicate) {
            // A predicate is caller code that may start or stop routines, which must not happen
            // while this loop walks the map.
            ready.push_back(id);  // predicates are asked below, in start order
            continue;
        }
        if (Ready(e, phase)) ready.push_back(id);
    }
    for (auto id : ready) {
        auto it = routines_.find(id);
        if (it == routines_.end() || it->second.stopped || it->second.running) continue;
        bool go = false;
        // Asked again even for entries that passed above, since routines resumed earlier in this
        // pass may have changed what they wait for.
        Component::Guard("routine wait predicate", it->second.owner.Get(), [&] { go = Ready(it->second, phase); });
        if (go) Resume(id);
    }
}

void RoutineScheduler::Resume(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    Entry& e = it->second;
    Component* owner = e.owner.Get();
    // A missing or inactive owner ends the routine and its children for good; it is not paused
    // until the object is active again.
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Stop(id);
        return;
    }
    auto handle = e.handle;
    // Clears the met wait, along with any predicate or operation it held, before the step writes a
    // new one.
    handle.promise().wait = RoutineWait{};
    e.running = true;
    handle.resume();  // exceptions are caught by the promise and end the routine
    it = routines_.find(id);
    if (it == routines_.end()) return;
    it->second.running = false;
    // Stopped during its own step. Finish() is skipped, so a routine awaiting this one goes on at
    // a later frame phase, not here.
    if (it->second.stopped) {
        it->second.handle.destroy();
        routines_.erase(it);
        return;
    }
    // final_suspend() suspends, so the ended frame still exists for done() to read and Finish() to
    // destroy.
    if (handle.done()) Finish(id);
}

void RoutineScheduler::Finish(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    it->second.handle.destroy();
    routines_.erase(it);
    // Whoever awaited this routine goes on at once.
    std::vector<std::uint64_t> waiting;
    for (auto& [wid, e] : routines_) {
        const RoutineWait& w = e.handle.promise().wait;
        if (!e.running && !e.stopped && w.kind == RoutineWait::Kind::Child && w.child == id) waiting.push_back(wid);
    }
    // Resume() may finish the waiting routine in turn: if 1 awaits 2 and 2 awaits 3, the end of 3
    // can carry 2 and then 1 to their ends within this call.
    for (auto wid : waiting) Resume(wid);
}

}  // namespace engine
