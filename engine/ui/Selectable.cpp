/*
 * Turns pointer and selection events into three flags and works out the visual state from them on
 * demand, so no state is stored that could go stale. A press asks the event system for the
 * selection, while the selection flag itself follows OnSelect and OnDeselect.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

const bool registered =
    TypeRegistry::Register<Selectable>("Selectable")
        .Property<bool>("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Property<Handle<Graphic>>(
            "targetGraphic", [](const Selectable& s) { return Handle<Graphic>(s.targetGraphic()); },
            [](Selectable& s, const Handle<Graphic>& g) { s.SetTargetGraphic(g.Get()); })
        .Done();

}  // namespace

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a control both pressed and selected reports Pressed, and one that
    // can't be interacted with reports Disabled whatever its flags.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    if (hasSelection_) {
        // Cleared before the event system is called, so a deselect coming back from it finds the
        // flag already down. The check below leaves another object's selection alone.
        hasSelection_ = false;
        EventSystem* es = EventSystem::Find();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    Select();
    pointerDown_ = true;
}

// No interactable check here, so a control switched off during a press doesn't stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect(PointerEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(PointerEventData&) { hasSelection_ = false; }

}  // namespace engine
