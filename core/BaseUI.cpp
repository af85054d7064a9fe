/*
 * Carries a screen through opening, hiding, coming back and destruction, and registers the type
 * and its enum names with the engine. OnOpen does the one-time set-up and then runs OnShow; OnHide
 * and OnBack switch the scene object off and on; OnClose only hands the request to UIMgr by name.
 * The base operations change uiState and the object's active flag together, so an override that
 * leaves out the base call changes neither.
 */
#include "core/BaseUI.h"

#include "core/UIMgr.h"
#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace {

const bool named = engine::EnumNames<BaseUIType>::Set({{"ROOT", BaseUIType::ROOT},
                                                        {"WINDOW", BaseUIType::WINDOW},
                                                        {"POPUP", BaseUIType::POPUP},
                                                        {"CUSTOM", BaseUIType::CUSTOM}}) &&
                   engine::EnumNames<BaseUIState>::Set({{"INIT", BaseUIState::INIT},
                                                         {"SHOW", BaseUIState::SHOW},
                                                         {"HIDE", BaseUIState::HIDE},
                                                         {"CLOSE", BaseUIState::CLOSE}});

const bool registered = engine::TypeRegistry::Register<BaseUI>("BaseUI")
                            .Field("uiName", &BaseUI::uiName)
                            .Field("inited", &BaseUI::inited)
                            .Field("uiType", &BaseUI::uiType)
                            .Field("uiState", &BaseUI::uiState)
                            .Message("OnHide", &BaseUI::OnHide)
                            .Message("OnClose", &BaseUI::OnClose)
                            .Done();

}  // namespace

void BaseUI::OnOpen(const std::any& tuple) {
    if (!inited) {
        // Set before OnInit runs, so opening the screen again from inside OnInit does not start
        // the set-up a second time.
        inited = true;
        uiName = gameObject()->name();
        Guard("BaseUI.OnInit", this, [this] { OnInit(); });
    }
    // Read by people and counted by the headless run's summary.
    engine::Log::Info("Screen opened: " + uiName);
    Guard("BaseUI.OnShow", this, [this, &tuple] { OnShow(tuple); });
}

void BaseUI::OnShow(const std::any&) {
    uiState = BaseUIState::SHOW;
    gameObject()->SetActive(true);
}

void BaseUI::OnHide() {
    if (uiState == BaseUIState::HIDE) return;
    // A screen hidden straight from INIT is switched off too, but logs no closing because it was
    // never shown.
    const bool shown = uiState == BaseUIState::SHOW;
    uiState = BaseUIState::HIDE;
    gameObject()->SetActive(false);
    if (shown) engine::Log::Info("Screen closed: " + uiName);
}

void BaseUI::OnBack() {
    uiState = BaseUIState::SHOW;
    gameObject()->SetActive(true);
}

void BaseUI::OnClose() {
    UIMgr* stack = UIMgr::inst();
    if (!stack) {
        // The game opens and hides its screens directly; closing needs a registered stack.
        engine::Log::Warning("BaseUI.OnClose: no screen stack is registered; " + uiName + " stays as it is");
        return;
    }
    // The stack is asked by name, and uiName is recorded by the first OnOpen.
    stack->OnClose(uiName);
}

void BaseUI::OnDestroy() {
    Guard("BaseUI.OnClear", this, [this] { OnClear(); });
}
