#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

// A UI picture: a sprite named by its asset name (sprites as assets come later), tinted by the
// color, optionally greyed out and partly filled. Its preferred size is the sprite's size when
// the sprite-size lookup knows it.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Answers a sprite's size in UI units, or nothing when the sprite is unknown.
    using SpriteSizeLookup = std::function<std::optional<glm::vec2>(const std::string& sprite)>;

    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite);
    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value) { fillClockwise_ = value; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a non-finite value is refused with an error.
    void SetFillAmount(float amount);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }
    // Drawn in grey tones (locked items).
    bool greyscale() const { return greyscale_; }
    void SetGreyscale(bool value) { greyscale_ = value; }

    // Resizes the rect to the sprite's size; logs a warning and changes nothing when the size
    // is unknown or there is no sprite.
    void SetNativeSize();
    std::optional<glm::vec2> spriteSize() const;

    // Installed by the asset layer; without one no sprite size is known.
    static void SetSpriteSizeLookup(SpriteSizeLookup lookup);

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

private:
    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    bool greyscale_ = false;
};

}  // namespace engine
