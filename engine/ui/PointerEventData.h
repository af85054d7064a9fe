#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/object/Handle.h"

namespace engine {

class Graphic;
class SceneObject;

// One hit of a UI raycast. sortingOrder is that of the canvas the graphic draws with; depth is
// the graphic's place in drawing order (higher is drawn later, on top).
struct RaycastResult {
    Handle<SceneObject> gameObject;
    Handle<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;
    glm::vec2 screenPosition{0.0f};

    bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (a finger) as the event system delivers it to the handlers.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    // Movement since the previous event of this pointer, in screen pixels.
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object under the pointer that got the enter event, and all objects it is inside.
    Handle<SceneObject> pointerEnter;
    std::vector<Handle<SceneObject>> hovered;
    // The object that took the press (the click goes to it), and the one first hit.
    Handle<SceneObject> pointerPress;
    Handle<SceneObject> rawPointerPress;
    Handle<SceneObject> lastPress;
    // The object that takes drag events for this press.
    Handle<SceneObject> pointerDrag;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0.0f;
    // A handler may mark the event used; the event system only reports it.
    bool used = false;
    void Use() { used = true; }
};

// Handler interfaces, implemented by components. The event system delivers each event to the
// first object, from the hit object upwards, that has an enabled component implementing it
// (enter and exit go to every object the pointer enters or leaves).
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Selection events carry no pointer; the data is that of the event system's last pointer.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(PointerEventData& eventData) = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(PointerEventData& eventData) = 0;
};

// Sent once a frame to the selected object.
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(PointerEventData& eventData) = 0;
};

}  // namespace engine
