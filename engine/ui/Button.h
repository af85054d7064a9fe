#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A pressable control: a click (press and release on it, without a drag) runs onClick while
// the button is interactable: first the calls bound in content (field "onClick"), then the
// listeners code added, each in its order.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& onClick() { return onClick_; }
    const UIEvent<>& onClick() const { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    // Runs the listeners as a click does (only while interactable).
    void Press();

private:
    UIEvent<> onClick_;
};

}  // namespace engine
