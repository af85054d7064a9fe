/*
 * Finds, adds or destroys the listener on a scene object and passes pointer events to the
 * callbacks assigned there. The event overrides go through two Call overloads, which run the
 * callback under Guard with the listener's own object.
 */
#include "core/EventTriggerListener.h"

#include "engine/object/TypeRegistry.h"

namespace {

// The registration runs during static initialisation; the bool gives that call a place at
// namespace scope.
const bool registered =
    engine::TypeRegistry::Register<EventTriggerListener>("EventTriggerListener").Base<engine::EventTrigger>().Done();

}  // namespace

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* object) {
    if (!object) return nullptr;
    if (auto* listener = object->GetComponent<EventTriggerListener>()) return listener;
    return object->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::Del(engine::SceneObject* object) {
    if (!object) return;
    if (auto* listener = object->GetComponent<EventTriggerListener>()) engine::SceneObject::Destroy(listener);
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& e) {
    // Releasing a drag over the object is no click.
    if (e.dragging) return;
    Call(onClick);
}

void EventTriggerListener::Call(const VoidDelegate& callback) {
    // A copy: the callback may replace itself or destroy the object.
    const VoidDelegate fn = callback;
    if (fn) Guard("EventTriggerListener callback", this, [&] { fn(gameObject()); });
}

// The event travels by reference, so changes the callback makes to it reach the caller.
void EventTriggerListener::Call(const DragDelegate& callback, engine::PointerEventData& e) {
    const DragDelegate fn = callback;
    if (fn) Guard("EventTriggerListener callback", this, [&] { fn(gameObject(), e); });
}
