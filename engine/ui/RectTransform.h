#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class SceneObject;

// The transform of a UI element: a rectangle placed relative to its parent's rectangle.
// anchorMin/anchorMax are fractions of the parent rect (equal anchors pin a point, different
// anchors stretch); pivot is the fraction of the own rect that sits at the position;
// anchoredPosition is the pivot's offset from the anchor reference point; sizeDelta is the size
// beyond the anchors' span. The local position of the transform is what's stored; the anchored
// values are derived from it and the parent rect, and when the parent rect changes the element
// keeps its anchored position (its local position follows). A fresh rect takes the x, y of its
// local position at first use as its anchored position, so new elements start at offset 0.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // The object's rect transform, replacing its plain transform when it has none yet.
    static RectTransform* Require(SceneObject* object);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;
    glm::vec3 anchoredPosition3D() const;
    // Lower-left and upper-right corners relative to the anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    // Each setter keeps the anchored position (so changing anchors or pivot moves the element
    // relative to its parent in the way the new values say).
    void SetAnchorMin(const glm::vec2& v);
    void SetAnchorMax(const glm::vec2& v);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& v);
    void SetSizeDelta(const glm::vec2& v);
    void SetAnchoredPosition(const glm::vec2& v);
    void SetAnchoredPosition3D(const glm::vec3& v);
    void SetOffsetMin(const glm::vec2& v);
    void SetOffsetMax(const glm::vec2& v);

    // Under a new parent a copy keeps its anchored position, not its raw local position.
    glm::vec3 placementToKeep() const override { return anchoredPosition3D(); }
    void RestorePlacement(const glm::vec3& anchored) override { SetAnchoredPosition3D(anchored); }

    // The own rectangle in local units, with the pivot at the origin.
    Rect rect() const;
    // The parent's rectangle, or an empty rect at the origin when the parent is no UI element.
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    // Corners in order lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> GetLocalCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;
    glm::vec3 worldCenter() const;

    // Sets the size along an axis, whatever the anchors stretch.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Pins the element to one parent edge: inset from that edge, size along the axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Brings this element and everything below it in line with the parents' rectangles.
    // The rect API does this by itself; call it before reading positions through the plain
    // transform API after a parent was resized by other means (screen size, reparenting).
    void ForceUpdate();

private:
    friend class Canvas;
    void Sync() const;
    void SyncChildren();
    glm::vec2 AnchorReference(const Rect& parent) const;
    void PlaceAt(const glm::vec2& anchored);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    // The parent and parent rect the local position was last consistent with.
    mutable Handle<SceneObject> parentSeen_;
    mutable Rect parentRectSeen_;
    mutable bool synced_ = false;
    // Set on a canvas's own rect: a root canvas sizes it from the screen.
    Handle<Canvas> driver_;
};

}  // namespace engine
