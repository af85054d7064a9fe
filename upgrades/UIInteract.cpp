/*
 * Binds the panel to the interaction port on waking and again after loading, takes the main
 * screen's slot if it is still empty, and unbinds before the base class's own teardown.
 */
#include "upgrades/UIInteract.h"

#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIInteract>("UIInteract").Base<UISlidePanel>().Done();
}  // namespace

void UIInteract::Awake() { Port<InteractPort>::Bind(*this); }

void UIInteract::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiInteract) main->_uiInteract = this;
    Port<InteractPort>::Bind(*this);
}

void UIInteract::OnDestroy() {
    Port<InteractPort>::Unbind(*this);
    UISlidePanel::OnDestroy();
}
