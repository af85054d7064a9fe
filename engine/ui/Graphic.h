#pragma once

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Canvas;
class RectTransform;
struct CameraView;

// Base of the drawable UI elements (images, texts). Nothing is drawn headless; the graphic
// holds what would be drawn and decides where touches land.
class Graphic : public Component {
public:
    bool WantsFrameHooks() const override { return false; }
    // UI elements live on rect transforms; one replaces the plain transform here at the latest.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec4 color() const { return color_; }
    void SetColor(const glm::vec4& c) { color_ = c; }
    // False lets touches pass through this graphic.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // The material it is drawn with (null: the default one). Shared like a renderer's
    // sharedMaterial: writes reach every graphic holding it.
    Material* material() const { return material_.get(); }
    const MaterialPtr& materialPtr() const { return material_; }
    void SetMaterial(MaterialPtr material) { material_ = std::move(material); }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above; null when the graphic isn't under one (not drawn).
    Canvas* canvas() const;

    // True when a ray through the screen point lands on this graphic: active and enabled,
    // a raycast target under a canvas, inside its rect, and let through by the canvas groups
    // and raycast filters on its object and above it (up to a canvas that sorts on its own).
    bool IsHitBy(const glm::vec2& screenPoint, const CameraView* eventCamera) const;
    // The filter part of the test above.
    virtual bool Raycast(const glm::vec2& screenPoint, const CameraView* eventCamera) const;

protected:
    // Asks the layout system to lay this element's layout root out again.
    void SetLayoutDirty();

private:
    glm::vec4 color_{1.0f};
    bool raycastTarget_ = true;
    MaterialPtr material_;
};

}  // namespace engine
