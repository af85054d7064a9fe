#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/render/Texture2D.h"

namespace engine {

// A sprite as the headless game knows it: a name, its size in pixels and the tag of the atlas it
// is packed in (empty when it stands alone). There are no pixels; layout and the UI only need the
// size. Sprites come from asset bundles and the packaged "sprites.json".
class Sprite {
public:
    Sprite(std::string name, glm::ivec2 size, std::string atlasTag = {});
    // A sprite over a rectangle (x, y, width, height in pixels) of a run-time texture, with its
    // pivot as a fraction of that rectangle. Null (logged) without a texture or for a rectangle
    // outside it or of no pixel.
    static std::shared_ptr<Sprite> Create(Texture2DPtr texture, const glm::vec4& rect, const glm::vec2& pivot);

    // The run-time texture it shows; null for sprites of bundles and the manifest.
    const Texture2DPtr& texture() const { return texture_; }
    glm::vec4 rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }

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
    Texture2DPtr texture_;
    glm::vec4 rect_{0.0f};
    glm::vec2 pivot_{0.5f};
};

}  // namespace engine
