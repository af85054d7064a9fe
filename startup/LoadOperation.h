#pragma once

#include "engine/frame/AsyncOperation.h"

// An awaitable load: routines co_await it, then read result().
class LoadOperation : public engine::AsyncOperation {
public:
    // True when the resource was loaded; false when it failed. Meaningful once done.
    bool result() const { return result_; }
    // Ignored once done.
    void Finish(bool ok) {
        if (isDone()) return;
        result_ = ok;
        Complete();
    }

private:
    bool result_ = false;
};
