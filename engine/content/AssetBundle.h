#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/object/Handle.h"
#include "engine/object/Object.h"

namespace engine {

class AssetBundleCreateRequest;
class BundleContent;
class SceneObject;

// One loaded resource bundle: a JSON file that holds either scenes (a streamed-scene bundle, whose
// scenes SceneManager::LoadScene(Async) then finds by name) or assets: templates by content path,
// sprites, sprite atlases and typed assets of registered kinds. Loading checks the whole file
// first; a bad one registers nothing. Bundles are owned by the engine's AssetRegistry; keep
// Handle<AssetBundle> across frames.
class AssetBundle : public Object {
public:
    ~AssetBundle() override;

    // From the file's text (downloaded or cached bytes); `name` names it in lookups and errors.
    // Null (error logged, and copied to *error) on failure or when a bundle of that name is loaded.
    static AssetBundle* LoadFromMemory(std::string_view bytes, std::string name, std::string* error = nullptr);
    static AssetBundle* LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                       std::string* error = nullptr);
    // Finishes at the start of the next frame.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string bytes, std::string name);
    // A bundle file in the packaged files, by content path ("ui/hud.sa"); named by that path.
    static AssetBundle* LoadFromFile(std::string_view path, std::string* error = nullptr);
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    const std::string& name() const { return name_; }
    bool isStreamedSceneAssetBundle() const { return isSceneBundle_; }

    // Asset names: template content paths, sprite names, atlas tags and typed asset names.
    bool Contains(std::string_view name) const;
    std::vector<std::string> GetAllAssetNames() const;
    // "scenes/<name>.json" for each scene of a scene bundle.
    std::vector<std::string> GetAllScenePaths() const;
    // By scene name ("scene1") or path ("scenes/scene1.json").
    bool HasScene(std::string_view scene) const;

    // LoadAsset<SceneObject>(path) is the template root; LoadAsset<Sprite>(name),
    // LoadAsset<SpriteAtlas>(tag) and LoadAsset<T>(name) of a registered kind are shared data.
    template <class T> auto LoadAsset(std::string_view name) const;
    AssetRef LoadAsset(std::string_view kind, std::string_view name) const;
    SceneObject* LoadTemplate(std::string_view path) const;
    std::vector<AssetRef> LoadAllAssets(std::string_view kind) const;

    // The bundle goes (handles to it test false) and its assets are no longer found by name;
    // data already taken stays valid. Templates stay in the template library unless
    // unloadAllLoadedObjects, which destroys them (copies made from them stay).
    void Unload(bool unloadAllLoadedObjects);

    // The scene file text, for the scene source; null when the bundle has no such scene.
    const std::string* SceneText(std::string_view scene) const;

private:
    friend class AssetRegistry;
    struct TemplateEntry {
        std::string path;
        Handle<SceneObject> root;
        bool owned = false;  // false: the path was loaded before this bundle; it is not ours to unload
    };
    AssetBundle(AssetRegistry& owner, std::string name, BundleContent&& content,
                std::vector<TemplateEntry> templates);
    const TemplateEntry* FindTemplate(std::string_view path) const;

    AssetRegistry& owner_;
    std::string name_;
    bool isSceneBundle_ = false;
    std::vector<std::pair<std::string, std::string>> scenes_;  // name, text
    std::vector<TemplateEntry> templates_;
    std::vector<AssetRef> assets_;  // sprites, atlases, typed assets, in file order
    std::map<std::string, std::map<std::string, std::size_t, std::less<>>, std::less<>> index_;  // kind, name
};

template <class T>
auto AssetBundle::LoadAsset(std::string_view name) const {
    if constexpr (std::is_same_v<T, SceneObject>) return LoadTemplate(name);
    else return LoadAsset(AssetRegistry::KindOf<T>(), name).template As<T>();
}

}  // namespace engine
