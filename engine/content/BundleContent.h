#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// The checked content of one bundle file, before anything of it is registered. A bundle holds
// either scenes ({"scenes": {"scene1": {"objects": [...]}}}) or assets: "templates" by content
// path, "sprites", "atlases", "audioClips", "animatorControllers" and other typed "assets" by kind.
// The packaged "sprites.json" uses the same members, sprites and atlases only.
class BundleContent {
public:
    struct SceneEntry {
        std::string name;  // "scene1"; its path is "scenes/scene1.json"
        std::string text;  // the scene file's JSON
    };
    struct TemplateEntry {
        std::string path;  // normalised content path
        std::string text;  // the template file's JSON
    };
    enum class Members { All, SpritesOnly };

    bool isSceneBundle = false;
    std::vector<SceneEntry> scenes;
    std::vector<TemplateEntry> templates;
    std::vector<std::shared_ptr<const Sprite>> sprites;
    std::vector<std::shared_ptr<const SpriteAtlas>> atlases;
    std::vector<AssetRef> assets;  // typed assets, in file order

    // False with "<source>: <member path>: <reason>" in `error`; unknown members only warn.
    static bool Parse(std::string_view text, const std::string& source, BundleContent& out, std::string& error,
                      Members members = Members::All);

    // "scenes/" + name + ".json"
    static std::string ScenePath(std::string_view sceneName);
};

}  // namespace engine
