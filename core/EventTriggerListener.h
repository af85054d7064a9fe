#pragma once

#include <functional>

#include "engine/object/SceneObject.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"

// Turns a UI object's pointer events into per-object callbacks that screens assign, e.g.
//   EventTriggerListener::Get(retryButton)->onClick = [this](engine::SceneObject*) { Retry(); };
// Each callback gets the listener's scene object (the drag ones the pointer event too) and is
// empty until assigned. A click that ends a drag calls nothing.
class EventTriggerListener : public engine::EventTrigger {
public:
    using VoidDelegate = std::function<void(engine::SceneObject*)>;
    using DragDelegate = std::function<void(engine::SceneObject*, engine::PointerEventData&)>;

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;
    DragDelegate onBeginDrag;
    DragDelegate onDrag;
    DragDelegate onEndDrag;

    // The object's listener, added when it has none; null for no object.
    static EventTriggerListener* Get(engine::SceneObject* object);
    // Destroys the object's listener (at the end of the frame) when it has one.
    static void Del(engine::SceneObject* object);

    void OnPointerEnter(engine::PointerEventData&) override { Call(onEnter); }
    void OnPointerExit(engine::PointerEventData&) override { Call(onExit); }
    void OnPointerDown(engine::PointerEventData&) override { Call(onDown); }
    void OnPointerUp(engine::PointerEventData&) override { Call(onUp); }
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override { Call(onBeginDrag, e); }
    void OnDrag(engine::PointerEventData& e) override { Call(onDrag, e); }
    void OnEndDrag(engine::PointerEventData& e) override { Call(onEndDrag, e); }
    void OnUpdateSelected(engine::PointerEventData&) override { Call(onUpdateSelect); }
    void OnSelect(engine::PointerEventData&) override { Call(onSelect); }

private:
    void Call(const VoidDelegate& callback);
    void Call(const DragDelegate& callback, engine::PointerEventData& e);
};
