#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/content/AssetBundle.h"
#include "engine/frame/AsyncOperation.h"
#include "engine/object/Handle.h"
#include "engine/web/WebRequest.h"

// One download by URL, as the loaders see it: "http(s)://" goes through the engine's web requests,
// "file://" reads a file of the device (the download cache or the packaged files). Either way it
// finishes on the main thread at the start of a later frame, never inside Send.
class WWWRequest : public engine::AsyncOperation {
public:
    // Every server request has both time-outs, so a server that stalls fails instead of hanging.
    static engine::WebRequestSettings DefaultSettings();
    static std::shared_ptr<WWWRequest> Send(std::string url);
    static std::shared_ptr<WWWRequest> Send(std::string url, const engine::WebRequestSettings& settings);

    // Already finished as a ConnectionError with that reason (refused before anything was sent).
    static std::shared_ptr<WWWRequest> Failed(std::string url, std::string error);

    static constexpr std::string_view kFilePrefix = "file://";
    // The largest body taken, downloaded or read from a file (a cached package, a sound): checked
    // by size first. The real packages are well under a megabyte.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    const std::string& url() const { return url_; }
    bool isFile() const { return url_.starts_with(kFilePrefix); }
    // InProgress until done; a missing or unreadable file is a ConnectionError.
    engine::WebResult result() const { return result_; }
    bool isSuccess() const { return result_ == engine::WebResult::Success; }
    const char* resultName() const { return engine::WebResultName(result_); }
    // Empty on success.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const;

    // The bundle loaded from this download, when its receiver loaded one; null otherwise or once
    // it is unloaded.
    engine::AssetBundle* assetBundle() const { return bundle_.Get(); }
    void SetAssetBundle(engine::AssetBundle* bundle) { bundle_ = bundle; }

    // Releases the bytes; a request still in flight is aborted.
    void Dispose();

    // Used by FileRequests at the frame start.
    void FinishFileRead();

private:
    explicit WWWRequest(std::string url) : url_(std::move(url)) {}
    void Finish(engine::WebResult result, std::string error);

    std::string url_;
    std::shared_ptr<engine::WebRequest> web_;
    engine::WebResult result_ = engine::WebResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::string body_;
    engine::Handle<engine::AssetBundle> bundle_;
};

using WWWRequestPtr = std::shared_ptr<WWWRequest>;
