/*
 * Adapts the event system's handler interfaces to callbacks chosen at run time. Each handler
 * passes its own Type to Deliver, which finds the receiver in one array indexed by that value and
 * calls it with the same event data, so what a receiver changes there reaches the caller. An event
 * of a kind with no receiver is silently dropped.
 */
#pragma once

#include <array>
#include <functional>

#include "engine/object/Component.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Takes every pointer and selection event on its object and hands each kind to one receiver.
// Setting a receiver replaces the previous one (so repeated set-up never stacks handlers).
// Derived classes may override the handlers instead.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler {
public:
    enum class Type {
        PointerEnter = 0,
        PointerExit,
        PointerDown,
        PointerUp,
        PointerClick,
        BeginDrag,
        Drag,
        EndDrag,
        Select,
        Deselect,
        UpdateSelected,
        // Not an event: it gives the receiver array its length, so new kinds go before it and the
        // values must run on from 0 without gaps.
        Count
    };
    using Receiver = std::function<void(PointerEventData&)>;

    bool WantsFrameHooks() const override { return false; }

    void SetReceiver(Type type, Receiver receiver);
    void ClearReceivers();
    bool HasReceiver(Type type) const;

    // An override that still wants the receiver to run must call Deliver or this base version.
    void OnPointerEnter(PointerEventData& e) override { Deliver(Type::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Deliver(Type::PointerExit, e); }
    // For presses, clicks and drags the search upwards stops at an enabled trigger even when no
    // receiver is set, since it looks for the interface alone.
    void OnPointerDown(PointerEventData& e) override { Deliver(Type::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Deliver(Type::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Deliver(Type::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Deliver(Type::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Deliver(Type::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Deliver(Type::EndDrag, e); }
    void OnSelect(PointerEventData& e) override { Deliver(Type::Select, e); }
    void OnDeselect(PointerEventData& e) override { Deliver(Type::Deselect, e); }
    void OnUpdateSelected(PointerEventData& e) override { Deliver(Type::UpdateSelected, e); }

protected:
    // Indexes without a check, so the type must be a real kind, not Count.
    void Deliver(Type type, PointerEventData& e);

private:
    std::array<Receiver, static_cast<std::size_t>(Type::Count)> receivers_;
};

}  // namespace engine
