#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Handle.h"

namespace engine {

class ContentLoader;
class SceneObject;

// The loaded object templates, by content path ("prefabs/Guest.json"). Each is one root object
// in the engine's asset store, read on first use and kept for the run, so its instance id (the
// key of the object pools) stays the same. Copy one with SceneObject::Instantiate.
// Owned by the ContentLoader: ContentLoader::Of(engine).templates().Get("prefabs/Guest.json").
class TemplateLibrary {
public:
    explicit TemplateLibrary(ContentLoader& loader);
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // The template, read on first use; null (error logged) when it can't be loaded.
    SceneObject* Get(std::string_view path);
    // Only when already loaded.
    SceneObject* Find(std::string_view path) const;
    // A template from text already in memory (a downloaded bundle), under that content path.
    // When the path is loaded already, the loaded template stays and is returned (warning logged).
    SceneObject* Add(std::string_view path, std::string_view text, std::string* error = nullptr);
    // The content path of a loaded template root; empty for anything else.
    std::string PathOf(const SceneObject* root) const;
    // Destroys a template (copies made from it stay). False when it is not loaded.
    bool Unload(std::string_view path);
    int count() const { return static_cast<int>(templates_.size()); }

private:
    friend class ContentLoader;
    // The loader's side. Loads nest (a template holds instances of others); the outermost load
    // decides: when it fails, every template loaded inside it is destroyed again.
    void BeginLoad() { ++depth_; }
    void EndLoad(bool ok);
    bool IsLoading(const std::string& path) const;
    void PushLoading(const std::string& path) { loading_.push_back({path, {}}); }
    void SetLoadingRoot(SceneObject* root);
    Handle<SceneObject> LoadingRoot(const std::string& path) const;
    void PopLoading() { loading_.pop_back(); }
    // How many templates are being read inside each other.
    std::size_t LoadingDepth() const { return loading_.size(); }
    // The chain of templates being read, for cycle errors: "a.json -> b.json".
    std::string LoadingChain(const std::string& next) const;
    void Commit(const std::string& path, SceneObject* root);

    struct Loading {
        std::string path;
        Handle<SceneObject> root;
    };
    ContentLoader& loader_;
    std::map<std::string, Handle<SceneObject>, std::less<>> templates_;
    std::vector<Loading> loading_;
    std::vector<std::string> addedInLoad_;
    int depth_ = 0;
};

}  // namespace engine
