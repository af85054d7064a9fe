#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// Sprites packed together under a tag ("hud"); the game asks for atlases by tag.
class SpriteAtlas {
public:
    SpriteAtlas(std::string tag, std::vector<std::shared_ptr<const Sprite>> sprites);

    const std::string& tag() const { return tag_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::vector<std::shared_ptr<const Sprite>>& sprites() const { return sprites_; }
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<const Sprite> GetSprite(std::string_view name) const;

private:
    std::string tag_;
    std::vector<std::shared_ptr<const Sprite>> sprites_;
};

}  // namespace engine
