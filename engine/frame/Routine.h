#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/frame/AsyncOperation.h"

namespace engine {

class Routine;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Predicate, Child, Operation };
    Kind kind = Kind::None;
    double until = 0.0;              // Seconds: scaled time; RealSeconds: unscaled time
    std::int64_t frame = 0;          // frame count when the wait began
    std::int64_t fixedStep = 0;      // fixed-step count when the wait began
    std::function<bool()> predicate; // Predicate: resume when it answers true
    std::uint64_t child = 0;         // Child: the routine awaited
    AsyncOperationPtr operation;     // Operation: resume once done
};

// Identifies a started routine. Tests false once the routine has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::uint64_t id_ = 0;
};

// Awaitables for routines.
struct WaitForNextFrame {};
struct WaitForSeconds { float seconds = 0.0f; };
struct WaitForSecondsRealtime { float seconds = 0.0f; };
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// g++ 12 destroys a lambda temporary twice when it appears inside a co_await expression and
// captures something with a destructor (a shared_ptr, a string) by value. Inside co_await,
// capture by reference (the coroutine's own locals and parameters live in its frame), or
// build the awaitable as a named local first: `WaitUntil w([p] {...}); co_await w;`.
//
// A frame-stepped routine written as a C++20 coroutine:
//   engine::Routine Blink() { while (true) { Toggle(); co_await engine::WaitForSeconds{0.5f}; } }
// Start it with Component::StartRoutine; it belongs to that component.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::uint64_t id = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        struct WaitAwaiter {
            promise_type* promise;
            RoutineWait wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type>) { promise->wait = std::move(wait); }
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter {
            promise_type* promise;
            std::coroutine_handle<promise_type> childFrame;  // a new child to start, or
            std::uint64_t child;                             // a routine already running
            bool await_ready() const noexcept;
            bool await_suspend(std::coroutine_handle<promise_type>);
            void await_resume() const noexcept {}
        };

        WaitAwaiter await_transform(WaitForNextFrame);
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitForFixedUpdate);
        WaitAwaiter await_transform(WaitForEndOfFrame);
        WaitAwaiter await_transform(const WaitUntil& w);
        WaitAwaiter await_transform(const WaitWhile& w);
        WaitAwaiter await_transform(AsyncOperationPtr op);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        WaitAwaiter await_transform(std::shared_ptr<Op> op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(std::move(op)));
        }
        // A nested routine starts at once on the same owner; this one resumes when it ends.
        ChildAwaiter await_transform(Routine child);
        // Waits for a routine that is already running.
        ChildAwaiter await_transform(RoutineHandle running);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

}  // namespace engine
