/*
 * Registers the renderer's fields with the type registry and keeps the sprite's data and name in
 * step. Setting data takes the name from it and may request its atlas, while setting a name alone
 * drops the data and requests nothing.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/object/TypeRegistry.h"
#include "engine/render/SpriteAtlasManager.h"

namespace engine {

namespace {
// The bool exists so that the registration runs during static initialisation.
const bool registered = TypeRegistry::Register<SpriteRenderer>("SpriteRenderer")
                            .Base<Renderer>()
                            .Field("color", &SpriteRenderer::color)
                            .Field("flipX", &SpriteRenderer::flipX)
                            .Field("flipY", &SpriteRenderer::flipY)
                            .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
                            .Done();
}

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    // A null sprite clears the name too.
    spriteName_ = sprite_ ? sprite_->name() : std::string();
    // Packed in an atlas nobody loaded yet: ask for it (late binding).
    if (sprite_ && !sprite_->atlasTag().empty())
        if (SpriteAtlasManager* atlases = SpriteAtlasManager::Instance();
            atlases && !atlases->IsLoaded(sprite_->atlasTag()))
            atlases->RequestAtlas(sprite_->atlasTag());
}

void SpriteRenderer::SetSprite(std::string name) {
    sprite_.reset();
    spriteName_ = std::move(name);
}

Bounds SpriteRenderer::LocalBounds() const {
    // A sprite known by name only has no size, so it gets default bounds; the scale test also
    // keeps zero out of the division.
    if (!sprite_ || pixelsPerUnit <= 0.0f) return Bounds{};
    // Half the size in world units: 200 x 100 pixels at 100 per unit give (1.0, 0.5).
    const glm::vec2 half = glm::vec2(sprite_->size()) * (0.5f / pixelsPerUnit);
    return Bounds{glm::vec3(0.0f), glm::vec3(half, 0.0f)};
}

}  // namespace engine
