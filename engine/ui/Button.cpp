#include "engine/ui/Button.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

// "onClick": the calls bound in content; listeners added in code are not content.
const bool registered =
    TypeRegistry::Register<Button>("Button")
        .Base<Selectable>()
        .Property<std::vector<PersistentCall>>(
            "onClick", [](const Button& b) { return b.onClick().persistentCalls(); },
            [](Button& b, const std::vector<PersistentCall>& calls) { b.onClick().SetPersistentCalls(calls); })
        .Message("Press", &Button::Press)
        .Done();

}  // namespace

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick_.Invoke(this);
}

}  // namespace engine
