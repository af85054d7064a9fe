#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class RectTransform;

// The on-screen stick. It sits on a UI element (with a graphic at or under it, so that touches
// hit it). A finger pressed inside the element holds the stick: every frame while held, in
// Update, the execute callback gets the deflection, the finger's offset from the centre divided
// by the radius (local UI units), at most 1 long, and (0, 0) inside the dead zone (a fraction of
// the radius). Releasing the finger, Reset() and switching the stick off end the hold with one
// (0, 0) report, at that moment (not when the stick is destroyed: its listener may be gone
// already); only a new press holds it again. With followTouch the centre is
// where the finger went down, not the element's centre. Fingers other than the holding one are
// ignored.
class Joystick : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    using ExecuteCallback = std::function<void(Joystick*, const glm::vec2&)>;

    // Replaces any earlier callback; an empty one stops the reports.
    void SetExecuteCallback(ExecuteCallback callback) { callback_ = std::move(callback); }

    bool isHeld() const { return held_; }
    const glm::vec2& axis() const { return axis_; }
    int pointerId() const { return held_ ? pointerId_ : -1; }

    float radius() const { return radius_; }
    // Positive and finite, or refused with an error.
    void SetRadius(float radius);
    float deadZone() const { return deadZone_; }
    // In [0, 1), or refused with an error.
    void SetDeadZone(float deadZone);
    bool followTouch() const { return followTouch_; }
    void SetFollowTouch(bool follow) { followTouch_ = follow; }

    // Moved to show the deflection (its local position in the stick's rect); may be empty.
    Handle<RectTransform> knob;

    // Drops the hold (one zero report when held) and centres the knob.
    void Reset();
    // The screen point of the stick's centre, and where a finger deflects it fully in a direction.
    glm::vec2 ScreenCentre() const;
    glm::vec2 ScreenPointFor(const glm::vec2& direction) const;

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

private:
    glm::vec2 LocalPoint(const glm::vec2& screenPoint) const;
    glm::vec2 LocalCentre() const;
    glm::vec2 Deflection(const glm::vec2& screenPoint) const;
    void Track(const glm::vec2& screenPoint);
    void Release();
    void Report();
    void PlaceKnob();

    ExecuteCallback callback_;
    float radius_ = 100.0f;
    float deadZone_ = 0.1f;
    bool followTouch_ = false;
    bool held_ = false;
    int pointerId_ = -1;
    glm::vec2 pressLocal_{0.0f};
    glm::vec2 axis_{0.0f};
};

}  // namespace engine
