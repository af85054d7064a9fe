/*
 * Keeps loaded templates by normalized path and tracks the loads in progress. Get and Add wrap the
 * loader's work in BeginLoad and EndLoad; Commit enters a template and notes its path, so that the
 * outermost EndLoad can undo everything if the load fails. The map holds handles, so an entry can
 * outlast its object, and lookups have to allow for that.
 */
#include "engine/content/TemplateLibrary.h"

#include <algorithm>

#include "engine/content/ContentLoader.h"
#include "engine/content/ContentPath.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

namespace engine {

TemplateLibrary::TemplateLibrary(ContentLoader& loader) : loader_(loader) {}

SceneObject* TemplateLibrary::Get(std::string_view path) {
    std::string norm, error;
    if (!ContentPath::Normalize(path, norm, error)) {
        Log::Error("Template load failed: " + error);
        return nullptr;
    }
    if (SceneObject* t = Find(norm)) return t;
    // Find gave null, so an entry still present here holds a handle whose object is gone.
    if (auto it = templates_.find(norm); it != templates_.end()) {
        // Someone destroyed the template; a new one gets a new instance id.
        Log::Warning("Template \"" + norm + "\" was destroyed; reading it again");
        templates_.erase(it);
    }
    // Every BeginLoad needs its EndLoad, also on failure, or the depth never returns to zero and
    // later loads are neither settled nor undone.
    BeginLoad();
    SceneObject* root = loader_.AcquireTemplate(norm, true, nullptr, error);
    EndLoad(root != nullptr);
    if (!root) Log::Error("Template load failed: " + error);
    return root;
}

// The text is tried as given first, which spares normalizing it in the common case. Only a path
// that changes when normalized, like "prefabs/./A.json", is worth a second lookup.
SceneObject* TemplateLibrary::Find(std::string_view path) const {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        std::string norm, error;
        if (!ContentPath::Normalize(path, norm, error) || norm == path) return nullptr;
        it = templates_.find(norm);
        if (it == templates_.end()) return nullptr;
    }
    return it->second.Get();
}

SceneObject* TemplateLibrary::Add(std::string_view path, std::string_view text, std::string* error) {
    std::string norm, err;
    if (!ContentPath::Normalize(path, norm, err)) {
        Log::Error("Template load failed: " + err);
        if (error) *error = err;
        return nullptr;
    }
    if (SceneObject* t = Find(norm)) {
        Log::Warning("Template \"" + norm + "\" is loaded already; the loaded one is kept");
        return t;
    }
    // Drops an entry whose template was destroyed; a live one has returned above.
    templates_.erase(norm);
    BeginLoad();
    SceneObject* root = loader_.AcquireTemplate(norm, true, &text, err);
    EndLoad(root != nullptr);
    if (!root) {
        Log::Error("Template load failed: " + err);
        if (error) *error = err;
    }
    return root;
}

std::string TemplateLibrary::PathOf(const SceneObject* root) const {
    // Without this check, null would match the first entry whose template was destroyed, since its
    // handle gives null too.
    if (!root) return {};
    for (auto& [path, handle] : templates_)
        if (handle.Get() == root) return path;
    return {};
}

bool TemplateLibrary::Unload(std::string_view path) {
    std::string norm, error;
    if (!ContentPath::Normalize(path, norm, error)) return false;
    if (IsLoading(norm)) {
        Log::Error("Template \"" + norm + "\" can't be unloaded while it is being read");
        return false;
    }
    auto it = templates_.find(norm);
    if (it == templates_.end()) return false;
    // The handle is copied and the entry erased before the object is destroyed, so the library no
    // longer lists the template while it goes. An entry whose object is already gone is still
    // removed and counts as unloaded.
    Handle<SceneObject> root = it->second;
    templates_.erase(it);
    if (root) SceneObject::DestroyImmediate(root.Get());
    return true;
}

// Only the outermost call acts: when one load runs inside another, the inner EndLoad takes the
// depth from 2 to 1 and returns, whatever its result.
void TemplateLibrary::EndLoad(bool ok) {
    if (--depth_ > 0) return;
    depth_ = 0;
    if (!ok) {
        // Nothing of a failed load stays, not even the templates it read on the way.
        for (auto it = addedInLoad_.rbegin(); it != addedInLoad_.rend(); ++it) {
            // Goes from the last template added to the first, and looks each path up again because
            // it may have left the map since its Commit.
            auto found = templates_.find(*it);
            if (found == templates_.end()) continue;
            Handle<SceneObject> root = found->second;
            templates_.erase(found);
            if (root) SceneObject::DestroyImmediate(root.Get());
        }
    }
    addedInLoad_.clear();
}

bool TemplateLibrary::IsLoading(const std::string& path) const {
    return std::any_of(loading_.begin(), loading_.end(), [&](const Loading& l) { return l.path == path; });
}

void TemplateLibrary::SetLoadingRoot(SceneObject* root) {
    if (!loading_.empty()) loading_.back().root = root;
}

// Empty when the path is not being read, and also when it is but its root has not been set yet.
Handle<SceneObject> TemplateLibrary::LoadingRoot(const std::string& path) const {
    for (auto& l : loading_)
        if (l.path == path) return l.root;
    return {};
}

// While a.json reads b.json, asking for a.json again gives "a.json -> b.json -> a.json".
std::string TemplateLibrary::LoadingChain(const std::string& next) const {
    std::string chain;
    for (auto& l : loading_) chain += l.path + " -> ";
    return chain + next;
}

void TemplateLibrary::Commit(const std::string& path, SceneObject* root) {
    templates_[path] = Handle<SceneObject>(root);
    addedInLoad_.push_back(path);
}

}  // namespace engine
