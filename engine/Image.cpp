/*
 * Turns a sprite name into a size, which feeds both the preferred layout size and SetNativeSize.
 * The size comes from a process-wide lookup when one is set, otherwise from the running engine's
 * assets. An unknown size counts as zero for layout, but leaves the rect untouched in
 * SetNativeSize.
 */
#include "engine/Image.h"

#include "engine/AssetRegistry.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<Image>("Image").Base<Graphic>().Done();

Image::SpriteSizeLookup& lookup() {
    static Image::SpriteSizeLookup fn;
    return fn;
}

}  // namespace

void Image::SetSpriteSizeLookup(SpriteSizeLookup fn) { lookup() = std::move(fn); }

void Image::SetSprite(std::string sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN would pass through std::clamp unchanged, so it is stopped here; infinities are refused
    // too, not clamped.
    if (!std::isfinite(amount)) {
        Log::Error("Image.fillAmount: refused a non-finite amount", this);
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

std::optional<glm::vec2> Image::spriteSize() const {
    if (sprite_.empty()) return std::nullopt;
    std::optional<glm::vec2> size;
    // A lookup that is set has the last word: if it returns nothing or throws, there is no
    // fallback to the assets.
    if (lookup()) {
        Component::Guard("sprite size lookup", this, [&] { size = lookup()(sprite_); });
        return size;
    }
    // Without a lookup of its own, a sprite is found in the loaded bundles and packaged sprites.
    if (Engine* engine = Engine::Get())
        if (auto sprite = AssetRegistry::Of(*engine).FindSprite(sprite_)) size = glm::vec2(sprite->size());
    return size;
}

void Image::SetNativeSize() {
    const auto size = spriteSize();
    if (!size) {
        Log::Warning("SetNativeSize: no size known for sprite \"" + sprite_ + "\" on \"" + name() + "\"", this);
        return;
    }
    // The anchors must meet first, since sizeDelta equals the rect's size only when they coincide.
    RectTransform* rt = rectTransform();
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(*size);
}

float Image::preferredWidth() const {
    const auto size = spriteSize();
    return size ? size->x : 0.0f;
}

float Image::preferredHeight() const {
    const auto size = spriteSize();
    return size ? size->y : 0.0f;
}

}  // namespace engine
