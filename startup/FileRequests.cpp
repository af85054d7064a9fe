/*
 * Keeps shared ownership of queued requests until the next poll finishes them as one batch.
 */
#include "startup/FileRequests.h"

#include <utility>

#include "engine/frame/Engine.h"
#include "startup/WWWRequest.h"

// Queue and Poll have to reach the same instance: requests queued on the standalone one stay there
// when an engine appears later.
FileRequests& FileRequests::Instance() {
    if (engine::Engine* engine = engine::Engine::Get()) {
        if (auto* files = engine->GetSystem<FileRequests>()) return *files;
        return *engine->AddSystem<FileRequests>();
    }
    static FileRequests standalone;
    return standalone;
}

void FileRequests::Queue(std::shared_ptr<WWWRequest> request) {
    if (request) pending_.push_back(std::move(request));
}

void FileRequests::Poll() {
    // Requests queued by completion callbacks wait for the next frame.
    std::vector<std::shared_ptr<WWWRequest>> now;
    // The loop walks a local list, so a callback that queues more cannot invalidate its iterators.
    now.swap(pending_);
    for (auto& request : now) request->FinishFileRead();
}
