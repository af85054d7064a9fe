/*
 * Funnels pointer clicks and the "Press" message into one method, so both pass the same
 * interactable check before the listeners run.
 */
#include "engine/Button.h"

#include "engine/TypeRegistry.h"

namespace engine {

namespace {

const bool registered =
    TypeRegistry::Register<Button>("Button").Base<Selectable>().Message("Press", &Button::Press).Done();

}  // namespace

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick_.Invoke(this);
}

}  // namespace engine
