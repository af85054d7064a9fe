#include "screens/UIMain.h"

#include "engine/ui/Screen.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIMain>("UIMain")
                            .Field("_uiGame", &UIMain::_uiGame)
                            .Field("_uiLoading", &UIMain::_uiLoading)
                            .Field("_uiCooking", &UIMain::_uiCooking)
                            .Field("_uiItemUpgrate", &UIMain::_uiItemUpgrate)
                            .Field("_uiSceneSelect", &UIMain::_uiSceneSelect)
                            .Field("_uiGuide", &UIMain::_uiGuide)
                            .Field("_uiFailHint", &UIMain::_uiFailHint)
                            .Field("uiTextHint", &UIMain::uiTextHint)
                            .Field("uiYesNo", &UIMain::uiYesNo)
                            .Field("_canvasScaler", &UIMain::_canvasScaler)
                            .Done();
}

namespace {
// The same test as InitUIMain's.
bool PadScreen() {
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) > 0.63f;
}
}  // namespace

int UIMain::UIWidth() {
    const UIMain* main = inst();
    const bool pad = main && main->inited_ ? main->isPad : PadScreen();
    return pad ? 1600 : 1080;
}

int UIMain::UIHeight() {
    const int width = engine::Screen::width();
    if (width <= 0) return 1920;
    return static_cast<int>(static_cast<long long>(engine::Screen::height()) * UIWidth() / width);
}

void UIMain::InitUIMain() {
    if (inited_) return;
    inited_ = true;
    const float ratio = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    isPad = ratio > 0.63f;
    engine::CanvasScaler* scaler = _canvasScaler.Get();
    if (!scaler) scaler = gameObject()->GetComponent<engine::CanvasScaler>();
    if (scaler) scaler->SetReferenceResolution(isPad ? glm::vec2(1600.0f, 2844.0f) : glm::vec2(1080.0f, 1920.0f));
}
