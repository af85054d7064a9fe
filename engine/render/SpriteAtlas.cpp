/*
 * Finds sprites by exact name in a linear scan that skips null entries; the first of equal names
 * wins, and no match answers null.
 */
#include "engine/render/SpriteAtlas.h"

namespace engine {

SpriteAtlas::SpriteAtlas(std::string tag, std::vector<std::shared_ptr<const Sprite>> sprites)
    : tag_(std::move(tag)), sprites_(std::move(sprites)) {}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    for (auto& s : sprites_)
        if (s && s->name() == name) return s;
    return nullptr;
}

}  // namespace engine
