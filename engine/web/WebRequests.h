#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebResponse.h"

namespace engine {

// Runs web requests on libcurl's multi interface from the frame loop: OnFrameStart() (or
// Poll() directly) moves every transfer along without blocking and finishes the requests
// that are done, on the calling thread. No threads of ours; libcurl's resolver may use one.
//
// Responders answer requests from memory instead: a request whose URL starts with a
// responder's prefix (at a path boundary) opens no socket and finishes at the next Poll, in send
// order with everything else, so a run served from memory does not depend on the wall clock.
class WebRequests : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Web;

    // The reply to a request; nothing means no one answers (a ConnectionError, as a host where
    // nothing listens).
    using Responder = std::function<std::optional<WebResponse>(const WebRequest& request)>;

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
    // Sends the request and waits for its end, on this thread: the frame stops meanwhile, so
    // keep the time-outs short. The outcome is as for Send (status, headers and the whole body,
    // also on error statuses); the callback and completions run before this returns. Responders
    // and the memory-only switch apply as for Send, only at once instead of at the next Poll. Returns
    // false (with a log line) for a null, already sent or finished request.
    bool SendBlocking(const std::shared_ptr<WebRequest>& request);
    // Sees each request as Send (or SendBlocking) takes it, before its transfer starts (tests, tracing). One at
    // a time; an empty function removes it.
    using SendObserver = std::function<void(const WebRequest&)>;
    void SetSendObserver(SendObserver observer) { sendObserver_ = std::move(observer); }
    // Requests sent and not yet finished.
    std::size_t Pending() const { return active_.size() + deferred_.size() + memory_.size(); }
    // Non-blocking. Requests finished in one call complete in the order they were sent.
    void Poll();
    // Finishes every pending request as Aborted, callbacks included.
    void AbortAll();

    // Answers every later request under the prefix ("http://host:port" or a longer path) from
    // memory; the newest responder of the longest matching prefix answers. Returns its id.
    int AddResponder(std::string urlPrefix, Responder responder);
    void RemoveResponder(int id);
    // With memory only set, a request that no responder takes fails as a ConnectionError at
    // the next Poll instead of going out: nothing leaves the process.
    void SetMemoryOnly(bool memoryOnly) { memoryOnly_ = memoryOnly; }
    bool memoryOnly() const { return memoryOnly_; }
    // Blocks until every transfer under way has ended (answered, failed or timed out on its own
    // wall-clock time-outs), so that the next Poll() finishes them all. Nothing finishes here and
    // no callback runs. Returns early, false, when stop() says so or after maxWait.
    // On the virtual clock this makes a reply land in the frame after the one that sent it,
    // however long the network took.
    bool WaitForTransfers(std::chrono::milliseconds maxWait, const std::function<bool()>& stop = {});
    // The total time-out given to requests sent without one (zero: none; every client), so that a server that
    // accepts and then never answers can't hold WaitForTransfers for ever.
    static void SetDefaultTotalTimeout(std::chrono::milliseconds timeout) { defaultTotalTimeout_ = timeout; }

    void OnFrameStart() override { Poll(); }

private:
    bool BeginSend(const std::shared_ptr<WebRequest>& request, const char* caller);
    struct Finished {
        std::shared_ptr<WebRequest> request;
        WebResult result;
        std::string error;
    };

    struct ResponderEntry {
        int id = 0;
        std::string prefix;
        Responder responder;
    };
    struct Answered {
        std::shared_ptr<WebRequest> request;
        Responder responder;
    };

    const ResponderEntry* FindResponder(std::string_view url) const;
    // A responder's answer to one request, as the outcome a transfer would have had.
    static Finished Answer(const std::shared_ptr<WebRequest>& request, const Responder& responder);
    void AnswerFromMemory(std::vector<Finished>& finished);
    bool Configure(WebRequest& request);
    // The result of a finished transfer from curl's code and the status; fills the error text
    // and clears a body that must not be taken for content.
    static WebResult Outcome(WebRequest& request, int curlCode, std::string& error);
    void Release(WebRequest& request);
    void FinishAll(std::vector<Finished>& finished);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);

    void* multi_ = nullptr;
    std::vector<std::shared_ptr<WebRequest>> active_;
    // Failed before a transfer could start; reported at the next Poll.
    std::vector<Finished> deferred_;
    std::vector<ResponderEntry> responders_;
    // Taken by a responder; answered at the next Poll.
    std::vector<Answered> memory_;
    bool memoryOnly_ = false;
    int nextResponderId_ = 1;
    std::uint64_t nextSequence_ = 1;
    static inline std::chrono::milliseconds defaultTotalTimeout_{0};
    SendObserver sendObserver_;
};

}  // namespace engine
