#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/frame/EngineSystem.h"

namespace engine {

class AssetBundle;
class AssetBundleCreateRequest;
class Engine;
class Sprite;
class SpriteAtlas;

// A typed asset out of a bundle: its kind, name and parsed data. Holding one keeps the data
// alive after its bundle is unloaded.
struct AssetRef {
    std::string kind;
    std::string name;
    std::type_index type = typeid(void);
    std::shared_ptr<const void> data;

    explicit operator bool() const { return data != nullptr; }
    // Null unless the data is a T.
    template <class T> std::shared_ptr<const T> As() const {
        if (!data || type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<const T>(data);
    }
};

// The loaded asset bundles of one engine and the typed assets in them, by kind and name.
// Asset kinds are registered once for the run, each with the parser that reads its entries
// ("AudioClip", "AnimatorController"...); "Sprite" and "SpriteAtlas" are built in. Templates of a
// bundle go into the content loader's template library under their content paths.
// Lookups across bundles go in load order: the bundle loaded first wins.
class AssetRegistry : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Assets;
    // Reads one bundle entry (the whole entry object, "name" included); null with the reason,
    // which may start with ".member" to point inside the entry.
    using Parser = std::function<std::shared_ptr<const void>(const nlohmann::json& entry, std::string& error)>;

    explicit AssetRegistry(Engine& engine);
    ~AssetRegistry() override;

    static AssetRegistry& Of(Engine& engine);

    // Kinds, for the whole run. False (error logged) when the kind is taken or the parser empty.
    // `parse(entry, error)` returns something that converts to std::shared_ptr<const T>; it may
    // throw, which fails the bundle with the exception's text.
    template <class T, class F> static bool RegisterKind(std::string kind, F parse);
    static bool RegisterKind(std::string kind, std::type_index type, Parser parser);
    static bool IsKind(std::string_view kind);
    // "" for a type no kind was registered for.
    static std::string KindOf(std::type_index type);
    template <class T> static std::string KindOf() { return KindOf(std::type_index(typeid(T))); }
    struct KindInfo {
        std::type_index type;
        Parser parser;  // empty for the built-in sprite kinds, read from their own bundle members
    };
    // Null for a kind nobody registered.
    static const KindInfo* FindKind(std::string_view kind);

    // A bundle from its file text, named `name` in errors and lookups. Null (error logged, and
    // copied to *error) when the text is not a valid bundle or a bundle of that name is loaded;
    // then nothing of it is registered. Its sprite atlases go to the SpriteAtlasManager, so sprites
    // packed in them resolve without an atlas request; an atlas of the same tag that a bundle
    // loaded earlier still holds is kept (the first loaded wins, as in lookups).
    AssetBundle* LoadBundle(std::string_view text, std::string name, std::string* error = nullptr);
    // The same, done at the start of the next frame.
    std::shared_ptr<AssetBundleCreateRequest> LoadBundleAsync(std::string text, std::string name);
    // A bundle file under the packaged files (the content root), named by its content path.
    AssetBundle* LoadBundleFile(std::string_view path, std::string* error = nullptr);
    // Removes the bundle (its handles test false). With unloadAllLoadedObjects its templates are
    // destroyed too (copies made from them stay) and its atlases leave the SpriteAtlasManager (a
    // loaded bundle with the same tag takes over); without, both stay.
    void UnloadBundle(AssetBundle* bundle, bool unloadAllLoadedObjects);
    void UnloadAllBundles(bool unloadAllLoadedObjects);

    AssetBundle* FindBundle(std::string_view name) const;
    std::vector<AssetBundle*> bundles() const;

    // An asset across the loaded bundles; empty when none has it.
    AssetRef FindAsset(std::string_view kind, std::string_view name) const;
    template <class T> std::shared_ptr<const T> Find(std::string_view name) const {
        return FindAsset(KindOf<T>(), name).template As<T>();
    }
    // Loaded bundles first, then the packaged "sprites.json".
    std::shared_ptr<const Sprite> FindSprite(std::string_view name) const;
    std::shared_ptr<const SpriteAtlas> FindAtlas(std::string_view tag) const;

    // The first loaded bundle that holds the scene; null when none does.
    AssetBundle* FindSceneBundle(std::string_view sceneName) const;
    // Lets SceneManager::LoadScene(Async) find scenes in loaded bundles, falling back to the
    // source installed before (else the packaged "scenes/<name>.json"). Loading a scene bundle
    // installs it when it is not the scene manager's source already.
    static void InstallSceneSource(Engine& engine);

    void OnFrameStart() override;

private:
    void Fail(const std::string& why, std::string* error) const;
    void RegisterAtlases(const AssetBundle& bundle);
    void UnregisterAtlases(const AssetBundle& bundle);
    // Whether a loaded bundle other than `except` holds this very atlas.
    bool HeldByLoadedBundle(const std::shared_ptr<const SpriteAtlas>& atlas, const AssetBundle* except) const;

    Engine& engine_;
    std::vector<std::unique_ptr<AssetBundle>> bundles_;
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> pending_;
};

template <class T, class F>
bool AssetRegistry::RegisterKind(std::string kind, F parse) {
    Parser parser = [parse = std::move(parse)](const nlohmann::json& entry, std::string& error) {
        std::shared_ptr<const T> data = parse(entry, error);
        return std::shared_ptr<const void>(std::move(data));
    };
    return RegisterKind(std::move(kind), std::type_index(typeid(T)), std::move(parser));
}

}  // namespace engine
