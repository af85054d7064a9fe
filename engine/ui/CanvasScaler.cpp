/*
 * Works out a canvas scale from the screen size and the scaler's settings, and makes those
 * settings available as type registry properties. The setters store an accepted value and then
 * call Refresh, which reports a geometry change and updates the rect, so a new value takes effect
 * at once. The result is not cached: scaleFactor() reads the screen size and the fields on every
 * call.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiChanges.h"

namespace engine {

namespace {

using ScaleMode = CanvasScaler::ScaleMode;
using MatchMode = CanvasScaler::ScreenMatchMode;

// Must stay above the registration below: objects in one source file are initialised from top to
// bottom, and the registration reads this result.
const bool names =
    EnumNames<ScaleMode>::Set({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                               {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}}) &&
    EnumNames<MatchMode>::Set({{"MatchWidthOrHeight", MatchMode::MatchWidthOrHeight},
                               {"Expand", MatchMode::Expand},
                               {"Shrink", MatchMode::Shrink}});

// The property "scaleFactor" is bound to the constant factor, not to the computed scaleFactor(),
// so what is read back is the stored setting.
const bool registered =
    names && TypeRegistry::Register<CanvasScaler>("CanvasScaler")
                 .Property<ScaleMode>("uiScaleMode", &CanvasScaler::uiScaleMode, &CanvasScaler::SetUiScaleMode)
                 .Property<glm::vec2>("referenceResolution", &CanvasScaler::referenceResolution,
                                      &CanvasScaler::SetReferenceResolution)
                 .Property<MatchMode>("screenMatchMode", &CanvasScaler::screenMatchMode,
                                      &CanvasScaler::SetScreenMatchMode)
                 .Property<float>("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
                                  &CanvasScaler::SetMatchWidthOrHeight)
                 .Property<float>("scaleFactor", &CanvasScaler::constantScaleFactor,
                                  &CanvasScaler::SetConstantScaleFactor)
                 .Done();

}  // namespace

float CanvasScaler::ScaleWithScreenSize(const glm::vec2& screen, const glm::vec2& reference, float match) {
    // Written as a negated test so that NaN, which fails every comparison, also ends here and
    // gives 1.
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
    // Logs and powers in double, rounded once to float.
    const float logWidth = static_cast<float>(std::log2(static_cast<double>(screen.x / reference.x)));
    const float logHeight = static_cast<float>(std::log2(static_cast<double>(screen.y / reference.y)));
    const float t = std::clamp(match, 0.0f, 1.0f);
    // Blending logs treats doubling and halving alike. Screen 1600x600 on reference 800x600 has
    // logs 1 and 0; match 0.5 gives 0.5, so the factor is 2^0.5, about 1.414.
    const float logWeighted = logWidth + (logHeight - logWidth) * t;
    return static_cast<float>(std::exp2(static_cast<double>(logWeighted)));
}

float CanvasScaler::scaleFactor() const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constantFactor_;
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // With screen 1600x600 and reference 800x600 the ratios are 2 and 1: Expand takes 1, so the
    // whole reference fits, and Shrink takes 2, so the reference fills the screen.
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            return std::min(screen.x / reference_.x, screen.y / reference_.y);
        case ScreenMatchMode::Shrink:
            return std::max(screen.x / reference_.x, screen.y / reference_.y);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    return ScaleWithScreenSize(screen, reference_, match_);
}

void CanvasScaler::Refresh() {
    UiChanges::GeometryChanged();
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) rt->ForceUpdate();
}

void CanvasScaler::OnEnable() { Refresh(); }
void CanvasScaler::OnDisable() { Refresh(); }

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    mode_ = mode;
    Refresh();
}

void CanvasScaler::SetReferenceResolution(const glm::vec2& size) {
    // NaN fails the comparison and infinity fails isfinite. A refused size leaves the old one in
    // place, so reference_ can be divided by.
    if (!(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Error("CanvasScaler.referenceResolution: both sides must be positive", this);
        return;
    }
    reference_ = size;
    Refresh();
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
    matchMode_ = mode;
    Refresh();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    // Unlike the size and scale setters this one does not refuse bad input: NaN and both
    // infinities become 0, while a finite 1.5 becomes 1.
    match_ = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    Refresh();
}

void CanvasScaler::SetConstantScaleFactor(float value) {
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log::Error("CanvasScaler.scaleFactor: refused a non-positive scale", this);
        return;
    }
    constantFactor_ = value;
    Refresh();
}

}  // namespace engine
