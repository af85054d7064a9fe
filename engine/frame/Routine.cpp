/*
 * Turns each co_await inside a routine into a RoutineWait that the scheduler reads later. The
 * await_transform overloads fill in the wait, and the awaiter moves it into the promise as the
 * coroutine suspends. Awaiting another routine goes through ChildAwaiter instead, which may start
 * the child itself and can let the parent go on without suspending.
 */
#include "engine/frame/Routine.h"

#include <exception>
#include <string>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/system/Log.h"

namespace engine {

// The scheduler hands out ids from 1, so a default handle with id 0 tests false without a lookup.
bool RoutineHandle::IsRunning() const {
    Engine* e = Engine::Get();
    return id_ != 0 && e && e->routines().IsRunning(id_);
}

// Rethrowing lets the catch clauses sort the exception by type. Nothing leaves this method, so the
// coroutine goes on to its final suspend and the scheduler finishes it like a normal end, which
// also wakes a routine awaiting it.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Exception(std::string("routine threw: ") + ex.what());
    } catch (...) {
        Log::Exception("routine threw an unknown exception");
    }
}

namespace {

// The stamped counts let Ready() insist on a later frame or fixed step than the one the wait began
// in.
RoutineWait MakeWait(RoutineWait::Kind kind) {
    RoutineWait w;
    w.kind = kind;
    w.frame = Time::frameCount();
    Engine* e = Engine::Get();
    w.fixedStep = e ? e->fixedStepCount() : 0;
    return w;
}

}  // namespace

using P = Routine::promise_type;

P::WaitAwaiter P::await_transform(WaitForNextFrame) { return {this, MakeWait(RoutineWait::Kind::NextFrame)}; }

P::WaitAwaiter P::await_transform(WaitForSeconds w) {
    auto wait = MakeWait(RoutineWait::Kind::Seconds);
    // A deadline, not a countdown: at 10.0 s a wait of 0.5 gives 10.5, and the first later frame
    // at or past that resumes the routine.
    wait.until = Time::timeAsDouble() + static_cast<double>(w.seconds);
    return {this, std::move(wait)};
}

P::WaitAwaiter P::await_transform(WaitForSecondsRealtime w) {
    auto wait = MakeWait(RoutineWait::Kind::RealSeconds);
    wait.until = static_cast<double>(Time::unscaledTime()) + static_cast<double>(w.seconds);
    return {this, std::move(wait)};
}

P::WaitAwaiter P::await_transform(WaitForFixedUpdate) { return {this, MakeWait(RoutineWait::Kind::FixedStep)}; }
P::WaitAwaiter P::await_transform(WaitForEndOfFrame) { return {this, MakeWait(RoutineWait::Kind::EndOfFrame)}; }

P::WaitAwaiter P::await_transform(const WaitUntil& w) {
    auto wait = MakeWait(RoutineWait::Kind::Predicate);
    wait.predicate = w.predicate;
    return {this, std::move(wait)};
}

P::WaitAwaiter P::await_transform(const WaitWhile& w) {
    auto wait = MakeWait(RoutineWait::Kind::Predicate);
    auto pred = w.predicate;
    // An empty predicate ends the wait at the next frame instead of calling an empty function.
    wait.predicate = [pred] { return !pred || !pred(); };
    return {this, std::move(wait)};
}

P::WaitAwaiter P::await_transform(AsyncOperationPtr op) {
    auto wait = MakeWait(RoutineWait::Kind::Operation);
    wait.operation = std::move(op);
    return {this, std::move(wait)};
}

// Release() empties child, so its destructor doesn't destroy the frame passed on here.
P::ChildAwaiter P::await_transform(Routine child) { return {this, child.Release(), 0}; }
P::ChildAwaiter P::await_transform(RoutineHandle running) { return {this, {}, running.id()}; }

bool P::ChildAwaiter::await_ready() const noexcept {
    if (childFrame) return false;
    Engine* e = Engine::Get();
    return !(e && e->routines().IsRunning(child));
}

bool P::ChildAwaiter::await_suspend(std::coroutine_handle<promise_type>) {
    Engine* e = Engine::Get();
    if (!e) return false;
    std::uint64_t waitFor = child;
    if (childFrame) {
        RoutineHandle started = e->routines().StartChild(promise->id, Routine(childFrame));
        childFrame = {};
        // The child was finished while this routine was still marked running, so Finish() did not
        // wake it. Suspending now would only delay it.
        if (!started) return false;  // ended in its first step: go straight on
        waitFor = started.id();
    }
    auto wait = MakeWait(RoutineWait::Kind::Child);
    wait.child = waitFor;
    promise->wait = std::move(wait);
    return true;
}

}  // namespace engine
