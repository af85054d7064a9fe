/*
 * Binds the dish panel to its port and ties a tutorial dialogue to its slide: shown once the panel
 * is in, hidden at closing, both only while the guide key is not stored.
 */
#include "upgrades/UIMenu.h"

#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/StoredSettings.h"
#include "screens/UIMain.h"
#include "simulation/ports/GuidePort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIMenu>("UIMenu").Base<UISlidePanel>().Done();
constexpr const char* kGuideKey = "ShowMenuPageGuide";
}  // namespace

void UIMenu::Awake() { Port<MenuPort>::Bind(*this); }

void UIMenu::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiMenu) main->_uiMenu = this;
    Port<MenuPort>::Bind(*this);
}

void UIMenu::OnDestroy() {
    Port<MenuPort>::Unbind(*this);
    UISlidePanel::OnDestroy();
}

void UIMenu::OnShow(const std::any& tuple) { ShowPanel(tuple); }

void UIMenu::CheckPageGuide() {
    if (!engine::StoredSettings::HasKey(kGuideKey))
        Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 500.0f, 0.0f), 412, {}, false);
}

// With the key stored, closing leaves the guide port alone, so a dialogue shown by other code
// stays up.
void UIMenu::OnClosing() {
    if (!engine::StoredSettings::HasKey(kGuideKey)) Port<GuidePort>::Get().Hide();
}
