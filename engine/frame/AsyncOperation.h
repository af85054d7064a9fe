#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Something that finishes later on the main thread: a web request, a scene or bundle load.
// Routines can co_await a std::shared_ptr<AsyncOperation>; callers can also add callbacks.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }

    // Runs at once when already done, else when Complete() is called.
    void OnCompleted(std::function<void()> callback);

    // Called by the engine facility that owns the operation, on the main thread.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<std::function<void()>> callbacks_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
