#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

class Engine;
class SceneObject;

// Loading by path from the packaged files (the content root), like a resources folder:
// templates by content path, text files, and sprites and atlases by name from the packaged
// sprite manifest "sprites.json" ({"sprites": [...], "atlases": [...]}, as in a bundle), read on
// first use. PackagedAssets::Load<T>(path) works on the running engine.
class PackagedAssets : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Content;
    static constexpr const char* kSpriteManifest = "sprites.json";

    explicit PackagedAssets(Engine& engine);
    ~PackagedAssets() override;

    static PackagedAssets& Of(Engine& engine);

    // T = SceneObject (a template root, null when missing), Sprite or SpriteAtlas (shared data,
    // null when missing) or std::string (a text file, nullopt when missing).
    template <class T> static auto Load(std::string_view path);

    SceneObject* LoadTemplate(std::string_view path);
    std::shared_ptr<const Sprite> LoadSprite(std::string_view name);
    std::shared_ptr<const SpriteAtlas> LoadAtlas(std::string_view tag);
    // Missing or unreadable files log a warning.
    std::optional<std::string> LoadText(std::string_view path);

    // Reads the sprite manifest again on next use (after the content root changed).
    void Reset();

private:
    static PackagedAssets* Current();
    void ReadManifest();

    Engine& engine_;
    bool manifestRead_ = false;
    std::vector<std::shared_ptr<const Sprite>> sprites_;
    std::vector<std::shared_ptr<const SpriteAtlas>> atlases_;
};

template <class T>
auto PackagedAssets::Load(std::string_view path) {
    PackagedAssets* packaged = Current();
    if constexpr (std::is_same_v<T, SceneObject>) {
        return packaged ? packaged->LoadTemplate(path) : static_cast<SceneObject*>(nullptr);
    } else if constexpr (std::is_same_v<T, Sprite>) {
        return packaged ? packaged->LoadSprite(path) : std::shared_ptr<const Sprite>();
    } else if constexpr (std::is_same_v<T, SpriteAtlas>) {
        return packaged ? packaged->LoadAtlas(path) : std::shared_ptr<const SpriteAtlas>();
    } else {
        static_assert(std::is_same_v<T, std::string>, "PackagedAssets loads templates, sprites, atlases and texts");
        return packaged ? packaged->LoadText(path) : std::optional<std::string>();
    }
}

}  // namespace engine
