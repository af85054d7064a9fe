#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws one sprite in the world, tinted by `color`, `pixelsPerUnit` pixels to a world unit,
// centred on its object. A sprite may be given as data or by name only (a download names its
// picture before the picture exists); spriteName() is the name in both cases.
class SpriteRenderer : public Renderer {
public:
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    float pixelsPerUnit = 100.0f;

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    // A sprite packed in an atlas that is not loaded raises an atlas request (SpriteAtlasManager).
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    // By name; the data, if any, is dropped.
    void SetSprite(std::string name);
    const std::string& spriteName() const { return spriteName_; }

protected:
    Bounds LocalBounds() const override;

private:
    std::shared_ptr<const Sprite> sprite_;
    std::string spriteName_;
};

}  // namespace engine
