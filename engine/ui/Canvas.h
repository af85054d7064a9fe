#pragma once

#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine {

class RectTransform;

// The root of a UI tree. A topmost canvas (no canvas above it) covers the screen: its rect
// is the screen size divided by the scale factor, scaled back up, so that world units of the UI
// are screen pixels (origin lower left). A nested canvas draws with its parent unless it sorts
// on its own (overrideSorting), when its sortingOrder decides against other canvases; one under
// no enabled canvas sorts as a root.
// Screen-space camera canvases are laid out and hit-tested like overlay ones: the camera only
// changes how they are drawn. World-space canvases are not driven by the screen.
class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    Canvas() { ++made_; }
    // Canvases made so far: a tree with none stays without one until this (or the hierarchy) changes.
    static std::uint64_t madeCount() { return made_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameHooks() const override { return false; }

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value);
    // The order of a root canvas or of one that sorts on its own; higher draws on top.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int value);

    // True when no enabled canvas sits above this one.
    bool isRootCanvas() const;
    // True when no canvas at all sits above this one: such a canvas covers the screen. (A
    // canvas nested in a switched-off one sorts on its own but keeps its rect.)
    bool isTopmost() const;
    Canvas* rootCanvas();
    // The order this canvas draws with: its own when root or sorting on its own, else its parent's.
    int effectiveSortingOrder() const;

    // The scale of a root canvas: its scaler's factor while the scaler is enabled, else the
    // canvas's own factor (1 unless set). Non-positive values are refused.
    float scaleFactor() const;
    void SetScaleFactor(float value);

    // The camera that draws a screen-space-camera canvas, kept for whoever set it (nothing is
    // drawn here).
    Component* worldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Component* camera) { worldCamera_ = camera; }

    // The nearest enabled canvas at or above an object.
    static Canvas* Of(const SceneObject* object);

private:
    friend class RectTransform;
    Handle<Component> worldCamera_;
    // Sizes a root canvas's own rect from the screen and the scale factor.
    void DriveRootRect(RectTransform& rt) const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    bool overrideSorting_ = false;
    int sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    static inline std::uint64_t made_ = 0;
};

}  // namespace engine
