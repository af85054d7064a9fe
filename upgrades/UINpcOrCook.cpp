/*
 * Binds the staff panel to its port, opens it with a note of who asked, and at closing hides the
 * guide only if its flag is set.
 */
#include "upgrades/UINpcOrCook.h"

#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"
#include "simulation/ports/GuidePort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UINpcOrCook>("UINpcOrCook").Base<UISlidePanel>().Done();
}  // namespace

void UINpcOrCook::Awake() { Port<NpcOrCookPort>::Bind(*this); }

void UINpcOrCook::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiNpcOrCook) main->_uiNpcOrCook = this;
    Port<NpcOrCookPort>::Bind(*this);
}

void UINpcOrCook::OnDestroy() {
    Port<NpcOrCookPort>::Unbind(*this);
    UISlidePanel::OnDestroy();
}

void UINpcOrCook::Open(const std::string& openFunc) {
    // Kept before opening starts, so code run by the opening already reads the new value.
    _openFunc = openFunc;
    OnOpen();
}

void UINpcOrCook::OnShow(const std::any& tuple) {
    _openGuide = false;
    ShowPanel(tuple);
}

void UINpcOrCook::OnClosing() {
    if (!_openGuide) return;
    Port<GuidePort>::Get().Hide();
    // Cleared so that a repeated closing cannot hide a later dialogue.
    _openGuide = false;
}
