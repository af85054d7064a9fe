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
                            .Field("_uiDrawCard", &UIMain::_uiDrawCard)
                            .Field("_canvasScaler", &UIMain::_canvasScaler)
                            .Done();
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
