#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

// A sprite as the headless game knows it: a name, its size in pixels and the tag of the atlas it
// is packed in (empty when it stands alone). There are no pixels; layout and the UI only need the
// size. Sprites come from asset bundles and the packaged "sprites.json".
class Sprite {
public:
    Sprite(std::string name, glm::ivec2 size, std::string atlasTag = {});

    const std::string& name() const { return name_; }
    glm::ivec2 size() const { return size_; }
    int width() const { return size_.x; }
    int height() const { return size_.y; }
    const std::string& atlasTag() const { return atlasTag_; }
    void SetAtlasTag(std::string tag) { atlasTag_ = std::move(tag); }

    // {"name": "coin", "size": [64, 64], "atlas": "hud"}; "atlas" is optional. Null with the
    // member and the reason in `error` (".size: expected [width, height] in whole pixels").
    static std::shared_ptr<Sprite> FromJson(const nlohmann::json& entry, std::string& error);

private:
    std::string name_;
    glm::ivec2 size_;
    std::string atlasTag_;
};

}  // namespace engine
