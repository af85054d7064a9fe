/*
 * Runs the callbacks of an operation once, when it completes, in the order they were added. An
 * exception from one is logged and the rest still run.
 */
#include "engine/frame/AsyncOperation.h"

#include <exception>
#include <string>

#include "engine/system/Log.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (done_) {
        callback();
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    // done_ is set and the list moved out first, so a callback that adds another runs it at once
    // and leaves the list being walked alone.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) {
        try {
            cb();
        } catch (const std::exception& e) {
            Log::Exception(std::string("completion callback threw: ") + e.what());
        } catch (...) {
            Log::Exception("completion callback threw an unknown exception");
        }
    }
}

}  // namespace engine
