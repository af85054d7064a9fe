/*
 * Carries out one download behind a single interface, choosing between a file read and a web
 * transfer by the URL's prefix. File requests wait in FileRequests until FinishFileRead is called,
 * while web requests copy the transfer's code, body and outcome inside its callback. Both routes,
 * and refusals made in Failed, end in Finish, which settles result, error and body before it
 * signals completion.
 */
#include "startup/WWWRequest.h"

#include <chrono>

#include "engine/system/FileIO.h"
#include "engine/web/WebRequests.h"
#include "startup/FileRequests.h"

using namespace std::chrono_literals;

engine::WebRequestSettings WWWRequest::DefaultSettings() {
    engine::WebRequestSettings settings;
    settings.connectTimeout = 10s;
    settings.totalTimeout = 120s;
    settings.maxBodyBytes = kMaxFileBytes;
    return settings;
}

std::shared_ptr<WWWRequest> WWWRequest::Send(std::string url) { return Send(std::move(url), DefaultSettings()); }

std::shared_ptr<WWWRequest> WWWRequest::Send(std::string url, const engine::WebRequestSettings& settings) {
    std::shared_ptr<WWWRequest> request(new WWWRequest(std::move(url)));
    if (request->isFile()) {
        FileRequests::Instance().Queue(request);
        return request;
    }
    request->web_ = engine::WebRequest::Get(request->url_);
    request->web_->SetSettings(settings);
    // The callback holds a weak reference because this request owns web_; a strong one stored
    // inside web_ would form a cycle keeping both alive.
    std::weak_ptr<WWWRequest> weak = request;
    request->web_->SetCallback([weak](engine::WebRequest& web) {
        auto self = weak.lock();
        if (!self) return;
        self->responseCode_ = web.responseCode();
        self->body_ = web.text();
        self->Finish(web.result(), web.error());
    });
    if (!engine::WebRequests::Instance().Send(request->web_)) {
        // With web_ dropped and error_ set, FinishFileRead later takes its non-file branch and
        // reports that text.
        request->web_.reset();
        // Reported like a failed transfer, at the next frame, as web failures are.
        request->error_ = "the request could not be sent";
        FileRequests::Instance().Queue(request);
    }
    return request;
}

std::shared_ptr<WWWRequest> WWWRequest::Failed(std::string url, std::string error) {
    std::shared_ptr<WWWRequest> request(new WWWRequest(std::move(url)));
    request->Finish(engine::WebResult::ConnectionError, std::move(error));
    return request;
}

std::optional<std::string> WWWRequest::GetResponseHeader(std::string_view name) const {
    return web_ ? web_->GetResponseHeader(name) : std::nullopt;
}

std::span<const std::uint8_t> WWWRequest::bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

void WWWRequest::Dispose() {
    if (web_ && !isDone()) web_->Abort();
    std::string().swap(body_);
}

void WWWRequest::FinishFileRead() {
    // A request that has already finished keeps its outcome, and completion is not signalled a
    // second time.
    if (isDone()) return;
    if (!isFile()) {
        Finish(engine::WebResult::ConnectionError, error_.empty() ? "the request could not be sent" : error_);
        return;
    }
    const std::string path = url_.substr(kFilePrefix.size());
    auto read = engine::FileIO::ReadBytes(path, kMaxFileBytes);
    if (!read) {
        Finish(engine::WebResult::ConnectionError,
               (read.IsMissing() ? "no file at " : "can't read ") + path +
                   (read.error.empty() ? "" : ": " + read.error));
        return;
    }
    body_.assign(read.value.begin(), read.value.end());
    Finish(engine::WebResult::Success, {});
}

void WWWRequest::Finish(engine::WebResult result, std::string error) {
    result_ = result;
    error_ = result == engine::WebResult::Success ? std::string() : std::move(error);
    // A failed request keeps no body, so the text of a server's error page can't be read as
    // content.
    if (!isSuccess()) body_.clear();
    Complete();
}
