/*
 * Holds one request's setup, guards it against late changes, and delivers its outcome once. The
 * setters work until the request is sent or finished; after that CheckNotSent turns them into a
 * logged warning. WebRequests, a friend class, marks the request sent, fills in the response
 * fields and calls Finish. Finish fixes the result, then runs the callback, then completes the
 * AsyncOperation, so whoever is told can already read the final state.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <exception>

#include "engine/system/AsciiText.h"
#include "engine/system/Log.h"
#include "engine/web/Url.h"

namespace engine {

// libcurl may write up to CURL_ERROR_SIZE bytes into errorBuffer_, which holds 256.
static_assert(CURL_ERROR_SIZE <= 256, "error buffer too small for libcurl");

namespace {

// Header names are HTTP tokens; anything else would corrupt the request head.
bool IsValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // This leaves visible ASCII. A ':' would end the name early, and a ';' would clash with
        // the "Name;" form that WebRequests::Configure uses for an empty value.
        if (u <= 32 || u >= 127 || c == ':' || c == ';') return false;
    }
    return true;
}

bool IsValidHeaderValue(std::string_view value) {
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

}  // namespace

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::Timeout: return "Timeout";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::BodyTooLarge: return "BodyTooLarge";
        case WebResult::Aborted: return "Aborted";
    }
    return "Unknown";
}

WebRequest::WebRequest(WebMethod method, std::string url) : method_(method), url_(std::move(url)) {}

WebRequest::~WebRequest() {
    // WebRequests releases these when the transfer ends; this is only a safety net.
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    // Freed after the easy handle, which keeps a pointer to this list rather than a copy.
    if (headerList_ != nullptr) curl_slist_free_all(headerList_);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(WebMethod::Get, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body) {
    auto request = std::make_shared<WebRequest>(WebMethod::Post, std::move(url));
    request->SetBody(body);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::span<const std::uint8_t> body) {
    auto request = std::make_shared<WebRequest>(WebMethod::Post, std::move(url));
    request->SetBody(body);
    return request;
}

bool WebRequest::CheckNotSent(const char* what) const {
    // Both are tested because Abort finishes an unsent request without ever setting sent_.
    if (!sent_ && result_ == WebResult::InProgress) return true;
    Log::Warning(std::string("WebRequest: ") + what +
                 " ignored, the request was already sent or finished: " + Url::WithoutQueryOrUser(url_));
    return false;
}

void WebRequest::SetHeader(std::string_view name, std::string_view value) {
    if (!CheckNotSent("SetHeader")) return;
    if (!IsValidHeaderName(name) || !IsValidHeaderValue(value)) {
        Log::Warning("WebRequest: refused header with invalid characters: \"" + std::string(name) + "\"");
        return;
    }
    // A replaced header keeps its place in the list but takes the new spelling: "accept" set after
    // "Accept" leaves one entry, named "accept".
    for (auto& [key, existing] : headers_) {
        if (AsciiText::EqualsIgnoreCase(key, name)) {
            key = std::string(name);
            existing = std::string(value);
            return;
        }
    }
    headers_.emplace_back(std::string(name), std::string(value));
}

void WebRequest::SetBody(std::string_view text) {
    if (!CheckNotSent("SetBody")) return;
    body_.assign(text.data(), text.size());
}

void WebRequest::SetBody(std::span<const std::uint8_t> bytes) {
    if (!CheckNotSent("SetBody")) return;
    body_.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WebRequest::SetSettings(const WebRequestSettings& settings) {
    // Checked here too, so a late call logs one warning instead of one for each setter below.
    // Going through the setters applies their range rules to the whole set.
    if (!CheckNotSent("SetSettings")) return;
    SetConnectTimeout(settings.connectTimeout);
    SetTotalTimeout(settings.totalTimeout);
    SetMaxBodyBytes(settings.maxBodyBytes);
    SetVerifyTls(settings.verifyTls);
    SetMaxRedirects(settings.maxRedirects);
}

void WebRequest::SetConnectTimeout(std::chrono::milliseconds timeout) {
    if (!CheckNotSent("SetConnectTimeout")) return;
    // Zero is refused as well, since libcurl would read it as its own default rather than as no
    // limit.
    if (timeout.count() <= 0) {
        Log::Warning("WebRequest: connect time-out must be positive, keeping " +
                     std::to_string(settings_.connectTimeout.count()) + " ms");
        return;
    }
    settings_.connectTimeout = timeout;
}

void WebRequest::SetTotalTimeout(std::chrono::milliseconds timeout) {
    if (!CheckNotSent("SetTotalTimeout")) return;
    if (timeout.count() < 0) {
        Log::Warning("WebRequest: negative total time-out, using none");
        timeout = std::chrono::milliseconds{0};
    }
    settings_.totalTimeout = timeout;
}

void WebRequest::SetMaxBodyBytes(std::size_t bytes) {
    if (!CheckNotSent("SetMaxBodyBytes")) return;
    settings_.maxBodyBytes = bytes;
}

void WebRequest::SetVerifyTls(bool verify) {
    if (!CheckNotSent("SetVerifyTls")) return;
    if (!verify) Log::Warning("WebRequest: TLS certificate checks turned off for " + Url::WithoutQueryOrUser(url_));
    settings_.verifyTls = verify;
}

void WebRequest::SetMaxRedirects(int count) {
    if (!CheckNotSent("SetMaxRedirects")) return;
    if (count < 0) {
        Log::Warning("WebRequest: negative redirect count, following none");
        count = 0;
    }
    settings_.maxRedirects = count;
}

void WebRequest::SetCallback(Callback callback) {
    if (!CheckNotSent("SetCallback")) return;
    callback_ = std::move(callback);
}

void WebRequest::Abort() {
    if (result_ != WebResult::InProgress) return;
    if (sent_) {
        // Only a flag: the transfer is taken down later by WebRequests, and result_ stays
        // InProgress until then.
        abortRequested_ = true;
        return;
    }
    // Nothing would ever drive an unsent request, so it ends here.
    Finish(WebResult::Aborted, "aborted");
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : responseHeaders_) {
        if (AsciiText::EqualsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

std::span<const std::uint8_t> WebRequest::bytes() const {
    // A view, not a copy, so it must not be used after the request is gone.
    return {reinterpret_cast<const std::uint8_t*>(responseBody_.data()), responseBody_.size()};
}

void WebRequest::Finish(WebResult result, std::string error) {
    // The first outcome stands. Later calls change nothing and run no callback.
    if (result_ != WebResult::InProgress) return;
    result_ = result;
    error_ = std::move(error);
    SetProgress(1.0f);
    // Take the callback out first: it often captures the request's own shared_ptr.
    auto callback = std::move(callback_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    callback_ = nullptr;
    if (callback) {
        // An exception stops here, so Complete below still runs, and so do the other requests that
        // WebRequests::FinishAll has yet to finish.
        try {
            callback(*this);
        } catch (const std::exception& e) {
            Log::Exception(std::string("web request callback threw: ") + e.what());
        } catch (...) {
            Log::Exception("web request callback threw an unknown exception");
        }
    }
    Complete();
}

}  // namespace engine
