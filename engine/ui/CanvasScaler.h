#pragma once

#include <glm/glm.hpp>

#include "engine/object/Component.h"

namespace engine {

// Sets the scale of the root canvas on its object. With ScaleWithScreenSize the canvas keeps a
// reference resolution: the factor is 2^lerp(log2(screenW/refW), log2(screenH/refH), match),
// so match 0 fits the width, 1 fits the height and 0.5 sits between them in log space.
// While the scaler is disabled the canvas uses its own factor (1 unless set).
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode mode);
    glm::vec2 referenceResolution() const { return reference_; }
    // Both sides must be positive.
    void SetReferenceResolution(const glm::vec2& size);
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    float matchWidthOrHeight() const { return match_; }
    // Clamped to [0, 1].
    void SetMatchWidthOrHeight(float match);
    // The factor used in ConstantPixelSize mode.
    float constantScaleFactor() const { return constantFactor_; }
    void SetConstantScaleFactor(float value);

    // The factor for the current screen.
    float scaleFactor() const;

    // The scale-with-screen-size formula on its own.
    static float ScaleWithScreenSize(const glm::vec2& screen, const glm::vec2& reference, float match);

private:
    void Refresh();

    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    glm::vec2 reference_{800.0f, 600.0f};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    float constantFactor_ = 1.0f;
};

}  // namespace engine
