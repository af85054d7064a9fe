#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/web/WebRequest.h"

namespace engine {

// Runs web requests on libcurl's multi interface from the frame loop: OnFrameStart() (or
// Poll() directly) moves every transfer along without blocking and finishes the requests
// that are done, on the calling thread. No threads of ours; libcurl's resolver may use one.
class WebRequests : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Web;
    WebRequests();
    // Releases unfinished transfers without running their callbacks: at shutdown the
    // objects those callbacks touch may already be gone. Call AbortAll() first for an
    // orderly stop.
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // The running engine's client (added to it on first use); a standalone one without an engine.
    static WebRequests& Instance();

    // Starts the request; nothing completes before the next Poll(). Returns false (with a log
    // line) for a null, already sent or finished request.
    bool Send(const std::shared_ptr<WebRequest>& request);
    // Sees each request as Send takes it, before its transfer starts (tests, tracing). One at
    // a time; an empty function removes it.
    using SendObserver = std::function<void(const WebRequest&)>;
    void SetSendObserver(SendObserver observer) { sendObserver_ = std::move(observer); }
    // Requests sent and not yet finished.
    std::size_t Pending() const { return active_.size() + deferred_.size(); }
    // Non-blocking. Requests finished in one call complete in the order they were sent.
    void Poll();
    // Finishes every pending request as Aborted, callbacks included.
    void AbortAll();

    void OnFrameStart() override { Poll(); }

private:
    struct Finished {
        std::shared_ptr<WebRequest> request;
        WebResult result;
        std::string error;
    };

    bool Configure(WebRequest& request);
    void Release(WebRequest& request);
    void FinishAll(std::vector<Finished>& finished);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);

    void* multi_ = nullptr;
    std::vector<std::shared_ptr<WebRequest>> active_;
    // Failed before a transfer could start; reported at the next Poll.
    std::vector<Finished> deferred_;
    std::uint64_t nextSequence_ = 1;
    SendObserver sendObserver_;
};

}  // namespace engine
