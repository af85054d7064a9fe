/*
 * Carries out web requests, either through libcurl or through responders that answer from memory,
 * and hands back their outcomes. Send puts a request in one of three lists: deferred_ when the
 * outcome is already known, memory_ when a responder will answer, active_ when a transfer runs.
 * Poll collects from all three, and FinishAll then runs the callbacks in the order of sending.
 * SendBlocking takes the same decisions but finishes the request before it returns. Main-thread
 * code must keep calling Poll, or sent requests stay unfinished.
 */
#include "engine/web/WebRequests.h"

#include "engine/frame/Engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "engine/system/AsciiText.h"
#include "engine/system/Log.h"
#include "engine/web/Url.h"

namespace engine {

namespace {

// Initialised once, on first use; torn down at exit after every manager made since.
struct CurlGlobal {
    CurlGlobal() : ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
        if (!ok) Log::Error("WebRequests: libcurl failed to initialise");
    }
    ~CurlGlobal() {
        // Cleanup is paired only with an initialisation that worked.
        if (ok) curl_global_cleanup();
    }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
    bool ok;
};

bool EnsureCurlGlobal() {
    // The first call's result is kept, so a failed start is not tried again.
    static CurlGlobal global;
    return global.ok;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsHeaderNamed(const std::pair<std::string, std::string>& header, std::string_view name) {
    return AsciiText::EqualsIgnoreCase(header.first, name);
}

// libcurl would guess a scheme for "host/path"; only explicit web URLs are fetched.
bool HasWebScheme(std::string_view url) {
    return AsciiText::StartsWithIgnoreCase(url, "http://") || AsciiText::StartsWithIgnoreCase(url, "https://");
}

// "http://host" covers "http://host/a" and "http://host?x", not "http://hostile".
bool UnderPrefix(std::string_view url, std::string_view prefix) {
    if (prefix.empty() || !url.starts_with(prefix)) return false;
    if (url.size() == prefix.size() || prefix.back() == '/') return true;
    const char next = url[prefix.size()];
    return next == '/' || next == '?' || next == '#';
}

bool HasHeader(const WebRequest& request, std::string_view name) {
    return std::any_of(request.headers().begin(), request.headers().end(),
                       [&](const auto& header) { return IsHeaderNamed(header, name); });
}

}  // namespace

WebRequests::WebRequests() {
    if (EnsureCurlGlobal()) multi_ = curl_multi_init();
    // The manager still works without the handle: responders answer as usual, and Send turns a
    // real transfer into a ConnectionError.
    if (multi_ == nullptr) Log::Error("WebRequests: could not create a libcurl multi handle");
}

WebRequests::~WebRequests() {
    // The fields are set directly instead of through Finish, so no callback or subscriber runs
    // while the manager is being destroyed.
    for (auto& request : active_) {
        Release(*request);
        request->result_ = WebResult::Aborted;
        request->error_ = "shut down";
    }
    active_.clear();
    for (auto& answered : memory_) {
        answered.request->result_ = WebResult::Aborted;
        answered.request->error_ = "shut down";
    }
    memory_.clear();
    // Last, because libcurl wants the easy handles removed from a multi handle before it is
    // cleaned up.
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

WebRequests& WebRequests::Instance() {
    // The running engine owns the client and polls it at the start of each frame.
    if (Engine* engine = Engine::Get()) {
        if (auto* requests = engine->GetSystem<WebRequests>()) return *requests;
        return *engine->AddSystem<WebRequests>();
    }
    // Serves while no engine runs. It is a separate object from the engine's client, so requests
    // sent through it must be polled through it.
    static WebRequests standalone;
    return standalone;
}

// Refuses a missing or already sent request; otherwise marks it sent and shows it to the observer.
bool WebRequests::BeginSend(const std::shared_ptr<WebRequest>& request, const char* caller) {
    if (!request) {
        Log::Warning(std::string("WebRequests: ") + caller + " called without a request");
        return false;
    }
    if (request->sent_ || request->result_ != WebResult::InProgress) {
        Log::Warning("WebRequests: request already sent or finished: " + Url::WithoutQueryOrUser(request->url_));
        return false;
    }
    // Set before the observer runs, so the observer sees a request whose setters are already
    // closed. The sequence number is what FinishAll sorts by.
    request->sent_ = true;
    request->sequence_ = nextSequence_++;
    request->SetProgress(0.0f);
    if (sendObserver_) sendObserver_(*request);
    return true;
}

// False means the request was not taken. After true, even a failure found right here, such as a
// bad scheme, arrives as a result from a later Poll, so callers have one path for outcomes and no
// callback runs inside Send.
bool WebRequests::Send(const std::shared_ptr<WebRequest>& request) {
    if (!BeginSend(request, "Send")) return false;
    if (!HasWebScheme(request->url_)) {
        Log::Warning("WebRequests: refused URL \"" + Url::WithoutQueryOrUser(request->url_) +
                     "\": only http and https are fetched");
        deferred_.push_back({request, WebResult::ConnectionError, "unsupported URL scheme"});
        return true;
    }
    // Responders are asked before memoryOnly_ is looked at, so that mode fails only the addresses
    // nobody answers for.
    if (const ResponderEntry* entry = FindResponder(request->url_)) {
        memory_.push_back({request, entry->responder});
        return true;
    }
    if (memoryOnly_) {
        deferred_.push_back({request, WebResult::ConnectionError, "no responder for this address (memory only)"});
        return true;
    }
    // Configure can fail halfway, with the easy handle and header list already made, so Release
    // has to clear up after it.
    if (multi_ == nullptr || !Configure(*request)) {
        // Reported at the next Poll, like any other outcome.
        Release(*request);
        request->easy_ = nullptr;
        deferred_.push_back({request, WebResult::ConnectionError, "could not set up the transfer"});
        return true;
    }
    if (curl_multi_add_handle(multi_, request->easy_) != CURLM_OK) {
        curl_easy_cleanup(request->easy_);
        request->easy_ = nullptr;
        deferred_.push_back({request, WebResult::ConnectionError, "could not start the transfer"});
        return true;
    }
    // The shared_ptr in active_ keeps the request alive while libcurl holds raw pointers to it,
    // its body and its error buffer.
    active_.push_back(request);
    return true;
}

bool WebRequests::Configure(WebRequest& request) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return false;
    // Stored at once, so that Release can free the handle if a later step fails.
    request.easy_ = easy;
    const auto& settings = request.settings_;

    bool ok = true;
    // After the first failure the remaining options are skipped and ok stays false. The value goes
    // through C variable arguments, which convert nothing to the type libcurl expects, so callers
    // must pass exactly that type: 1L, not 1.
    auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK; };

    set(CURLOPT_PRIVATE, static_cast<void*>(&request));
    set(CURLOPT_ERRORBUFFER, request.errorBuffer_.data());
    set(CURLOPT_URL, request.url_.c_str());
    // Game content comes over the web only: no file://, ftp:// or other schemes, redirects included.
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Time-outs must not raise signals in a game process.
    set(CURLOPT_NOSIGNAL, 1L);
    // Direct connections only; a proxy from the shell's environment would be a surprise.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_FOLLOWLOCATION, settings.maxRedirects > 0 ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));

    // Where long has 32 bits, a time-out above 2147483647 ms, about 24 days, is cut to that
    // instead of wrapping to a wrong value.
    constexpr auto maxLong = static_cast<long long>(std::numeric_limits<long>::max());
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<long long>(settings.connectTimeout.count(), maxLong)));
    // A request that sets no total time-out takes the manager's default. If that is zero too,
    // libcurl applies no limit.
    const auto totalTimeout = settings.totalTimeout.count() > 0 ? settings.totalTimeout : defaultTotalTimeout_;
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<long long>(totalTimeout.count(), maxLong)));
    set(CURLOPT_SSL_VERIFYPEER, settings.verifyTls ? 1L : 0L);
    set(CURLOPT_SSL_VERIFYHOST, settings.verifyTls ? 2L : 0L);

    // A declared length over the cap fails before any body arrives; OnBody catches the rest.
    if (settings.maxBodyBytes > 0 &&
        settings.maxBodyBytes <= static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())) {
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    }
    set(CURLOPT_WRITEFUNCTION, &WebRequests::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&request));
    set(CURLOPT_HEADERFUNCTION, &WebRequests::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&request));

    if (request.method_ == WebMethod::Post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body_.size()));
        // Not copied: the request outlives its transfer.
        set(CURLOPT_POSTFIELDS, request.body_.data());
    } else {
        if (!request.body_.empty())
            Log::Warning("WebRequests: body of a GET request not sent: " + Url::WithoutQueryOrUser(request.url_));
        set(CURLOPT_HTTPGET, 1L);
    }

    curl_slist* list = nullptr;
    auto append = [&](const std::string& line) {
        // On failure libcurl returns null and leaves the old list as it was, so list is kept and
        // can still be freed.
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (next == nullptr) {
            ok = false;
            return;
        }
        list = next;
    };
    for (const auto& [name, value] : request.headers_) {
        // "Name;" is libcurl's way to send a header with an empty value.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // libcurl's defaults would label raw bytes as a form and stall large bodies on Expect.
    if (request.method_ == WebMethod::Post && !HasHeader(request, "Content-Type")) {
        append("Content-Type: application/octet-stream");
    }
    // A name with a colon and no value tells libcurl to leave out the header it would add by
    // itself, unlike the "Name;" form above.
    if (!HasHeader(request, "Expect")) append("Expect:");
    // Stored even when ok is false, so Release can free it. libcurl does not copy the list, so it
    // must live as long as the handle uses it.
    request.headerList_ = list;
    if (list != nullptr) set(CURLOPT_HTTPHEADER, list);
    return ok;
}

// Takes back the libcurl objects in the order they depend on each other: out of the multi handle,
// then the easy handle, then the list it points to. The pointers are nulled, so a second call does
// nothing and callers need not know how far Configure got.
void WebRequests::Release(WebRequest& request) {
    if (request.easy_ != nullptr) {
        if (multi_ != nullptr) curl_multi_remove_handle(multi_, request.easy_);
        curl_easy_cleanup(request.easy_);
        request.easy_ = nullptr;
    }
    if (request.headerList_ != nullptr) {
        curl_slist_free_all(request.headerList_);
        request.headerList_ = nullptr;
    }
}

std::size_t WebRequests::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<WebRequest*>(user);
    const std::size_t bytes = size * count;
    // Compares with the room left rather than adding, so the sum can't overflow. With a cap of 100
    // and 90 bytes held, 20 more exceed the 10 left and stop the transfer. The inner min keeps the
    // subtraction from going below zero.
    if (bytes > request.settings_.maxBodyBytes - std::min(request.settings_.maxBodyBytes,
                                                          request.responseBody_.size())) {
        // libcurl reports the stop as a plain write error, and this flag lets Outcome tell that it
        // was the cap.
        request.overCap_ = true;
        return 0;  // makes libcurl stop the transfer
    }
    request.responseBody_.append(data, bytes);
    return bytes;
}

std::size_t WebRequests::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<WebRequest*>(user);
    // Every path returns the full count, even for lines it skips, since any other number makes
    // libcurl abort the transfer.
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    auto& headers = request.responseHeaders_;
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or 100 Continue): only the last one's headers count.
        headers.clear();
        return bytes;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        // Obsolete folded continuation of the previous header.
        if (!headers.empty()) {
            auto more = Trim(line);
            if (!more.empty()) headers.back().second.append(" ").append(more);
        }
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return bytes;  // the blank line closing the head
    auto name = Trim(line.substr(0, colon));
    if (name.empty()) return bytes;
    headers.emplace_back(std::string(name), std::string(Trim(line.substr(colon + 1))));
    return bytes;
}

int WebRequests::AddResponder(std::string urlPrefix, Responder responder) {
    if (urlPrefix.empty() || !responder) {
        Log::Warning("WebRequests: a responder needs a URL prefix and a function");
        return 0;
    }
    const int id = nextResponderId_++;
    responders_.push_back({id, std::move(urlPrefix), std::move(responder)});
    return id;
}

void WebRequests::RemoveResponder(int id) {
    std::erase_if(responders_, [id](const ResponderEntry& entry) { return entry.id == id; });
}

const WebRequests::ResponderEntry* WebRequests::FindResponder(std::string_view url) const {
    // The result points into responders_, so it must not be used after a responder has been added
    // or removed.
    const ResponderEntry* best = nullptr;
    for (const auto& entry : responders_) {
        if (UnderPrefix(url, entry.prefix) && (!best || entry.prefix.size() >= best->prefix.size())) best = &entry;
    }
    return best;
}

// Runs the responder and judges its reply much as Outcome judges a transfer. It returns the
// outcome without calling Finish, so Poll can sort it in with the others while SendBlocking
// finishes it at once.
WebRequests::Finished WebRequests::Answer(const std::shared_ptr<WebRequest>& request, const Responder& responder) {
    if (request->abortRequested_) return {request, WebResult::Aborted, "aborted"};
    std::optional<WebResponse> reply;
    try {
        reply = responder(*request);
    } catch (const std::exception& e) {
        Log::Exception(std::string("WebRequests: responder threw: ") + e.what());
    } catch (...) {
        Log::Exception("WebRequests: responder threw an unknown exception");
    }
    // A responder that threw ends up here too, as reply is still empty.
    if (!reply) return {request, WebResult::ConnectionError, "no answer from memory"};
    if (reply->failure != WebResult::Success) {
        // InProgress is no outcome and would leave the request unfinished, and ProtocolError is
        // reached through a status code below, so both become ConnectionError.
        const WebResult failure = reply->failure == WebResult::InProgress || reply->failure == WebResult::ProtocolError
                                      ? WebResult::ConnectionError
                                      : reply->failure;
        return {request, failure, std::string("answered from memory as ") + WebResultName(failure)};
    }
    const std::size_t cap = request->settings_.maxBodyBytes;
    // The size and status checks come before anything is stored, so a refused reply leaves no
    // status, headers or body on the request.
    if (cap > 0 && reply->body.size() > cap) {
        return {request, WebResult::BodyTooLarge, "body larger than " + std::to_string(cap) + " bytes"};
    }
    if (reply->code < 100 || reply->code > 999) {
        return {request, WebResult::ConnectionError, "bad status " + std::to_string(reply->code)};
    }
    // Stored before the status is judged, so an HTTP error or redirect keeps its headers and body
    // for the caller to read.
    request->responseCode_ = reply->code;
    request->responseHeaders_ = std::move(reply->headers);
    request->responseBody_ = std::move(reply->body);
    if (reply->code >= 400) return {request, WebResult::ProtocolError, "HTTP error " + std::to_string(reply->code)};
    if (reply->code >= 300) {
        return {request, WebResult::ProtocolError, "redirect not followed (HTTP " + std::to_string(reply->code) + ")"};
    }
    return {request, WebResult::Success, {}};
}

void WebRequests::AnswerFromMemory(std::vector<Finished>& finished) {
    // Requests sent by the callbacks below wait for the next Poll, as transfers would.
    std::vector<Answered> due = std::move(memory_);
    memory_.clear();
    for (auto& [request, responder] : due) finished.push_back(Answer(request, responder));
}

void WebRequests::Poll() {
    // Taken out of the member first, so what callbacks add during this Poll waits for the next
    // one.
    std::vector<Finished> finished = std::move(deferred_);
    deferred_.clear();
    AnswerFromMemory(finished);

    if (multi_ != nullptr) {
        // Aborts are handled before libcurl runs, so a stopped transfer can't complete with
        // another result in the same Poll.
        for (auto it = active_.begin(); it != active_.end();) {
            if ((*it)->abortRequested_) {
                Release(**it);
                (*it)->responseBody_.clear();
                finished.push_back({*it, WebResult::Aborted, "aborted"});
                it = active_.erase(it);
            } else {
                ++it;
            }
        }

        int running = 0;
        // Does the work that is ready and returns without waiting for the network.
        const CURLMcode mc = curl_multi_perform(multi_, &running);
        if (mc != CURLM_OK) {
            Log::Error(std::string("WebRequests: curl_multi_perform failed: ") + curl_multi_strerror(mc));
        }

        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto found = std::find_if(active_.begin(), active_.end(),
                                      [&](const auto& r) { return r->easy_ == msg->easy_handle; });
            if (found == active_.end()) continue;
            // Copied before the erase, which might otherwise drop the last reference to the
            // request.
            auto request = *found;
            active_.erase(found);

            std::string error;
            // Must come before Release: Outcome still asks the easy handle for the status, and
            // removing that handle from the multi handle makes msg invalid.
            const WebResult result = Outcome(*request, msg->data.result, error);
            Release(*request);
            finished.push_back({std::move(request), result, std::move(error)});
        }

        for (auto& request : active_) {
            // The length stays at -1 or is reported so when the server gave none. The test for a
            // positive length skips that case and a division by zero. 50 of 200 bytes shows as
            // 0.25, and the cap of 0.99 leaves 1.0 to Finish.
            curl_off_t length = -1;
            if (curl_easy_getinfo(request->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
                length > 0) {
                const double part = static_cast<double>(request->responseBody_.size()) / static_cast<double>(length);
                request->SetProgress(static_cast<float>(std::min(part, 0.99)));
            }
        }
    }
    FinishAll(finished);
}

// Drives the transfers without finishing any request: no callback of a request runs here, and
// ended transfers stay queued in libcurl for the next Poll. True means there is nothing left to
// wait for, false that stop or the deadline came first. Requests in memory_ and deferred_ are not
// waited for.
bool WebRequests::WaitForTransfers(std::chrono::milliseconds maxWait, const std::function<bool()>& stop) {
    if (multi_ == nullptr) return true;
    // Stopped requests are not waited for; the next Poll reports them as it would have.
    for (auto it = active_.begin(); it != active_.end();) {
        if ((*it)->abortRequested_) {
            Release(**it);
            (*it)->responseBody_.clear();
            deferred_.push_back({*it, WebResult::Aborted, "aborted"});
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + maxWait;
    while (true) {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi_, &running);
        if (mc != CURLM_OK || running == 0) return true;  // a failing multi handle is Poll's to report
        // Tested after a round of work, so even a maxWait of zero moves the transfers on once.
        if ((stop && stop()) || std::chrono::steady_clock::now() >= deadline) return false;
        // Sleeps until a socket has news, but at most 10 ms, so stop and the deadline are looked
        // at again soon even when the network is quiet.
        curl_multi_poll(multi_, nullptr, 0, 10, nullptr);
    }
}

WebResult WebRequests::Outcome(WebRequest& request, int curlCode, std::string& error) {
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl_easy_getinfo(request.easy_, CURLINFO_RESPONSE_CODE, &status);
    request.responseCode_ = status;
    // The buffer holds the more exact text when libcurl wrote one; otherwise the general text for
    // the code is used.
    error = request.errorBuffer_[0] != '\0' ? std::string(request.errorBuffer_.data())
                                                         : std::string(curl_easy_strerror(code));
    WebResult result = WebResult::ConnectionError;
    if (code == CURLE_OK) {
        // CURLE_OK only says that the transfer ran to its end, so a 404 arrives here as well and
        // the status has to decide.
        if (status >= 400) {
            result = WebResult::ProtocolError;
            error = "HTTP error " + std::to_string(status);
        } else if (status >= 300) {
            // The body is the redirect notice, not what was asked for.
            result = WebResult::ProtocolError;
            error = "redirect not followed (HTTP " + std::to_string(status) + ")";
        } else {
            result = WebResult::Success;
            error.clear();
        }
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result = WebResult::Timeout;
    } else if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && request.overCap_)) {
        // There are two ways here: libcurl refused a declared length, or OnBody stopped the
        // transfer. A write error without overCap_ stays a ConnectionError.
        result = WebResult::BodyTooLarge;
        error = "body larger than " + std::to_string(request.settings_.maxBodyBytes) + " bytes";
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        result = WebResult::ProtocolError;
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT) {
        Log::Warning("WebRequests: refused URL \"" + Url::WithoutQueryOrUser(request.url_) + "\": " + error);
    }
    // A cut-off body must never be mistaken for content.
    if (result != WebResult::Success && result != WebResult::ProtocolError) request.responseBody_.clear();
    // A ProtocolError keeps its body, so the server's error page can still be read through text().
    return result;
}

// Blocks until the request is finished, so its callback runs inside this call. True means only
// that the request was taken; the outcome is in its result. Transfers started with Send make no
// progress meanwhile, since the multi handle is not driven here.
bool WebRequests::SendBlocking(const std::shared_ptr<WebRequest>& request) {
    if (!BeginSend(request, "SendBlocking")) return false;
    WebResult result = WebResult::ConnectionError;
    std::string error;
    if (!HasWebScheme(request->url_)) {
        Log::Warning("WebRequests: refused URL \"" + Url::WithoutQueryOrUser(request->url_) +
                     "\": only http and https are fetched");
        error = "unsupported URL scheme";
    } else if (const ResponderEntry* entry = FindResponder(request->url_)) {
        // Answered from memory at once, as Send's responders are at the next Poll.
        const Responder responder = entry->responder;
        // The local copy of the responder stays valid even if the call changes the list that entry
        // points into.
        Finished answered = Answer(request, responder);
        request->Finish(answered.result, std::move(answered.error));
        return true;
    } else if (memoryOnly_) {
        error = "no responder for this address (memory only)";
    } else if (!EnsureCurlGlobal() || !Configure(*request)) {
        error = "could not set up the transfer";
    } else {
        result = Outcome(*request, curl_easy_perform(request->easy_), error);
    }
    // Runs on the failure paths too, where it frees whatever Configure had made, and before
    // Finish, so the callback meets a request with no transfer state left.
    Release(*request);
    request->Finish(result, std::move(error));
    return true;
}

void WebRequests::AbortAll() {
    // Requests in deferred_ keep the outcome they already had; those in memory_ and active_ become
    // Aborted. The lists are emptied before any callback runs, so a request sent from a callback
    // is not aborted with them.
    std::vector<Finished> finished = std::move(deferred_);
    deferred_.clear();
    for (auto& answered : memory_) finished.push_back({answered.request, WebResult::Aborted, "aborted"});
    memory_.clear();
    for (auto& request : active_) {
        Release(*request);
        request->responseBody_.clear();
        finished.push_back({request, WebResult::Aborted, "aborted"});
    }
    active_.clear();
    FinishAll(finished);
}

// Order holds within one batch: if requests 7 and 5 end in the same Poll, 5 is finished first, but
// a 7 that ended a Poll earlier has already been reported.
void WebRequests::FinishAll(std::vector<Finished>& finished) {
    // Same order every run, whatever order the transfers happened to end in.
    std::sort(finished.begin(), finished.end(),
              [](const Finished& a, const Finished& b) { return a.request->sequence_ < b.request->sequence_; });
    // Callbacks may Send or Poll again; nothing here refers to the manager's lists any more.
    for (auto& item : finished) item.request->Finish(item.result, std::move(item.error));
}

}  // namespace engine
