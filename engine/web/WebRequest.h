#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/frame/AsyncOperation.h"

struct curl_slist;

namespace engine {

enum class WebMethod { Get, Post };

enum class WebResult {
    InProgress,       // not finished yet (or never sent)
    Success,          // a final response below 300 arrived
    ConnectionError,  // transport failure: refused, DNS, TLS, reset, bad or disallowed URL
    Timeout,          // the connect or total time-out ran out
    ProtocolError,    // a response arrived but it is an HTTP error (>= 400) or an unfollowed redirect
    BodyTooLarge,     // the body went over maxBodyBytes; the transfer was cut off
    Aborted,          // Abort() was called, or the manager shut down
};

const char* WebResultName(WebResult result);

struct WebRequestSettings {
    // Zero means "no limit" for the total time-out; the connect time-out always applies.
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{0};
    std::size_t maxBodyBytes = 64u * 1024u * 1024u;
    bool verifyTls = true;
    // Redirects are not followed unless asked for; a 3xx then counts as ProtocolError.
    int maxRedirects = 0;
};

// One HTTP(S) request. Configure it, hand it to WebRequests::Send, then either await it
// (it is an AsyncOperation) or give it a callback. Everything happens on the main thread:
// results and callbacks only ever arrive from inside WebRequests::Poll().
class WebRequest : public AsyncOperation {
public:
    using Callback = std::function<void(WebRequest&)>;

    WebRequest(WebMethod method, std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string_view body);
    static std::shared_ptr<WebRequest> Post(std::string url, std::span<const std::uint8_t> body);

    // Setup; ignored with a warning once the request has been sent.
    // A header with the same name (any case) is replaced. Names or values holding CR, LF or
    // NUL are refused, so a caller's text cannot smuggle in extra header lines.
    void SetHeader(std::string_view name, std::string_view value);
    void SetBody(std::string_view text);
    void SetBody(std::span<const std::uint8_t> bytes);
    void SetSettings(const WebRequestSettings& settings);
    void SetConnectTimeout(std::chrono::milliseconds timeout);
    void SetTotalTimeout(std::chrono::milliseconds timeout);
    void SetMaxBodyBytes(std::size_t bytes);
    void SetVerifyTls(bool verify);
    void SetMaxRedirects(int count);
    // Runs once, before the AsyncOperation's own completion callbacks.
    void SetCallback(Callback callback);

    // Stops the request. A sent request finishes as Aborted at the next Poll(); one that was
    // never sent finishes at once. No effect on a finished request.
    void Abort();

    WebMethod method() const { return method_; }
    const std::string& url() const { return url_; }
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
    const std::string& body() const { return body_; }
    const WebRequestSettings& settings() const { return settings_; }
    bool isSent() const { return sent_; }

    WebResult result() const { return result_; }
    bool isSuccess() const { return result_ == WebResult::Success; }
    // 0 until a status line arrived; kept for HTTP errors.
    long responseCode() const { return responseCode_; }
    // Headers of the final response, in arrival order.
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return responseHeaders_; }
    // First header of that name, compared without regard to ASCII case.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    std::span<const std::uint8_t> bytes() const;
    const std::string& text() const { return responseBody_; }
    // Empty on success.
    const std::string& error() const { return error_; }

private:
    friend class WebRequests;

    bool CheckNotSent(const char* what) const;
    // Sets the outcome, runs the callback, then the AsyncOperation's subscribers.
    void Finish(WebResult result, std::string error);

    WebMethod method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string body_;
    WebRequestSettings settings_;
    Callback callback_;

    bool sent_ = false;
    bool abortRequested_ = false;
    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::string responseBody_;
    std::string error_;

    // Transfer state, owned by WebRequests while the request is in flight.
    void* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    bool overCap_ = false;
    std::uint64_t sequence_ = 0;
    std::array<char, 256> errorBuffer_{};
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace engine
