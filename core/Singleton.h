#pragma once

#include <atomic>
#include <memory>
#include <mutex>

// Base of the plain (non-component) singletons. The instance is made on first use of Ins() with
// T's non-public parameterless constructor (make Singleton<T> a friend) and lives for the rest
// of the process. First creation is the only locked path of the game: two threads asking at
// once get the same instance.
template <class T>
class Singleton {
public:
    static T& Ins() {
        if (T* ready = ins.load(std::memory_order_acquire)) return *ready;
        std::lock_guard<std::mutex> lock(lockObj);  // released on throw as well
        if (T* ready = ins.load(std::memory_order_relaxed)) return *ready;
        owner.reset(new T());
        ins.store(owner.get(), std::memory_order_release);
        return *owner;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static inline std::mutex lockObj;
    static inline std::atomic<T*> ins{nullptr};
    static inline std::unique_ptr<T> owner;
};
