#pragma once

#include <cstdint>
#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/frame/AsyncOperation.h"
#include "engine/object/Handle.h"

namespace engine {

// A bundle load that finishes at the start of the next frame (AssetBundle::LoadFromMemoryAsync).
// Routines co_await it; afterwards assetBundle() is the bundle, or null with error() telling why.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    AssetBundleCreateRequest(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {}

    AssetBundle* assetBundle() const { return bundle_.Get(); }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    friend class AssetRegistry;
    friend class AssetBundle;
    std::string text_;
    std::string name_;
    std::int64_t frame_ = 0;  // the frame it was asked in; it finishes in a later one
    Handle<AssetBundle> bundle_;
    std::string error_;
};

}  // namespace engine
