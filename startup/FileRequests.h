#pragma once

#include <memory>
#include <vector>

#include "engine/frame/EngineSystem.h"

class WWWRequest;

// Finishes file downloads at the start of the next frame, in the order they were sent, so a file
// read behaves like a web request: nothing completes inside the call that started it.
class FileRequests : public engine::EngineSystem {
public:
    static constexpr engine::SystemOrder kOrder = engine::SystemOrder::Files;
    // The running engine's (added on first use); a standalone one without an engine.
    static FileRequests& Instance();

    void Queue(std::shared_ptr<WWWRequest> request);
    std::size_t Pending() const { return pending_.size(); }
    // Reads and finishes every queued request.
    void Poll();

    void OnFrameStart() override { Poll(); }

private:
    std::vector<std::shared_ptr<WWWRequest>> pending_;
};
