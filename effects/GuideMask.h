#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Material;
}

// The tutorial's spotlight: a full-screen dark overlay (an image on this object) with a
// rectangular or circular hole that shrinks from beyond the screen's edges onto one UI element
// in lerpTime seconds of real time. While a target is set only touches inside it pass to what
// lies beneath; without one every touch is swallowed. The hole is drawn by the overlay's
// material from "_Center", "_SliderX"/"_SliderY" (rectangle) or "_Radius" (circle).
class GuideMask : public engine::Component, public engine::ICanvasRaycastFilter {
public:
    bool WantsFrameHooks() const override { return false; }

    engine::Handle<engine::RectTransform> _target;
    // The filter's last answer: true takes the touch, false lets it through.
    bool _rayResist = false;
    // The hole has finished shrinking onto the current target.
    bool _canInter = false;
    float lerpTime = 0.5f;
    float colorA = 0.9f;
    // The screens' reference size in UI units (the screen registry's UIWidth x UIHeight), which
    // the tutorial overlay sets before each opening.
    glm::vec2 referenceSize{1080.0f, 1920.0f};

    void OpenRectAreaGuide(engine::RectTransform* target, const engine::CameraView* camera);
    void OpenCircleAreaGuide(engine::RectTransform* target, const engine::CameraView* camera);
    void CloseGuideMask();

    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::CameraView* eventCamera) override;

    // The material the hole is written to (the overlay image's; made when it has none).
    engine::Material* MaskMaterial();
    // Live tweens of the current opening.
    int runningTweens() const;

private:
    // One opening's values, shared by its tweens only.
    struct Opening {
        float x = 0.0f, y = 0.0f;
        float sizeX = 0.0f, sizeY = 0.0f;
        float radius = 0.0f;
    };
    // Shows the overlay on the target and returns the hole's final centre.
    glm::vec2 Begin(engine::RectTransform* target, const engine::CameraView* camera);
    void KillTweens();
    engine::TweenHandle Run(float from, float to, float* value);

    std::shared_ptr<Opening> opening_;
    std::vector<engine::TweenHandle> tweens_;
};
