/*
 * Holds a picture's sprite and fill settings and works out the size it reports to the layout.
 * SetNativeSize and the preferred sizes all rely on spriteSize, which puts a directly given sprite
 * before the name. Changing the sprite marks the layout dirty because the preferred size may
 * change with it; the fill amount has no part in the size.
 */
#include "engine/ui/Image.h"

#include "engine/content/AssetRegistry.h"
#include "engine/frame/Engine.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Type = Image::Type;
using Method = Image::FillMethod;

const bool names = EnumNames<Type>::Set({{"Simple", Type::Simple},
                                         {"Sliced", Type::Sliced},
                                         {"Tiled", Type::Tiled},
                                         {"Filled", Type::Filled}}) &&
                   EnumNames<Method>::Set({{"Horizontal", Method::Horizontal},
                                           {"Vertical", Method::Vertical},
                                           {"Radial90", Method::Radial90},
                                           {"Radial180", Method::Radial180},
                                           {"Radial360", Method::Radial360}});

// Testing names first puts the enum names in place before the properties of those types are
// registered; if that fails, Image isn't registered.
const bool registered =
    names && TypeRegistry::Register<Image>("Image")
                 .Base<Graphic>()
                 .Property<std::string>("sprite", &Image::sprite, &Image::SetSprite)
                 .Property<Type>("type", &Image::type, &Image::SetType)
                 .Property<Method>("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
                 .Property<int>("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
                 .Property<bool>("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
                 .Property<float>("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
                 .Property<bool>("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
                 .Property<bool>("greyscale", &Image::greyscale, &Image::SetGreyscale)
                 .Done();

Image::SpriteSizeLookup& lookup() {
    // Built on first use, so a lookup can be installed even from another file's static
    // initialisation.
    static Image::SpriteSizeLookup fn;
    return fn;
}

}  // namespace

void Image::SetSpriteSizeLookup(SpriteSizeLookup fn) { lookup() = std::move(fn); }

void Image::SetSprite(std::string sprite) {
    // An equal name isn't enough to return while an override is held: after an override named
    // "coin", SetSprite("coin") must still drop it.
    if (sprite == sprite_ && !overrideSprite_) return;
    sprite_ = std::move(sprite);
    overrideSprite_.reset();
    SetLayoutDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<const Sprite> sprite) {
    // The name has to be read before the pointer is moved away. Null clears the name too, so an
    // earlier sprite doesn't come back.
    sprite_ = sprite ? sprite->name() : std::string();
    overrideSprite_ = std::move(sprite);
    SetLayoutDirty();
}

void Image::SetFillAmount(float amount) {
    // clamp alone would let NaN through, since comparisons with it are false.
    if (!std::isfinite(amount)) {
        Log::Error("Image.fillAmount: refused a non-finite amount", this);
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

std::optional<glm::vec2> Image::spriteSize() const {
    if (overrideSprite_) return glm::vec2(overrideSprite_->size());
    if (sprite_.empty()) return std::nullopt;
    std::optional<glm::vec2> size;
    // An installed lookup has the last word: when it knows no size, the bundles aren't searched.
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
    RectTransform* rt = rectTransform();
    // With both anchors at one point, the size delta is the whole size instead of an addition to
    // the parent's span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(*size);
}

float Image::preferredWidth() const {
    const auto size = spriteSize();
    // An unknown size answers 0, which still counts as an opinion; only a negative value would
    // not.
    return size ? size->x : 0.0f;
}

float Image::preferredHeight() const {
    const auto size = spriteSize();
    return size ? size->y : 0.0f;
}

}  // namespace engine
