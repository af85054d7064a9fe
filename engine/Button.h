#pragma once

#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

// A pressable control: a click (press and release on it, without a drag) runs the onClick
// listeners in the order they were added, while the button is interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    // Runs the listeners as a click does (only while interactable).
    void Press();

private:
    UIEvent<> onClick_;
};

}  // namespace engine
