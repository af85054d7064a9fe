/*
 * Opens and closes screens by name, moving them between a parent for shown ones and a parent for
 * hidden ones. Opening looks among the screens opened before, then under the hidden parent, and
 * runs OnHide on the old top, OnInit once and OnShow. Closing runs OnClear and OnHide, then OnBack
 * on the top that remains. These steps may destroy screens, so handles are tested again between
 * them.
 */
#include "core/UIMgr.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace {

const bool registered = engine::TypeRegistry::Register<UIMgr>("UIMgr")
                            .Field("showTf", &UIMgr::showTf)
                            .Field("hideTf", &UIMgr::hideTf)
                            .Message("OnInit", &UIMgr::OnInit)
                            .Done();

}  // namespace

void UIMgr::OnInit() { _instance = this; }

BaseUI* UIMgr::GetShowUI(std::string_view uiname) const {
    auto it = showedUIDict.find(uiname);
    // Null for an unknown name and also for a listed screen that no longer exists.
    return it == showedUIDict.end() ? nullptr : it->second.Get();
}

BaseUI* UIMgr::GetHideUI(std::string_view uiname) const {
    engine::Transform* hidden = hideTf.Get();
    if (!hidden) return nullptr;
    engine::SceneObject* parent = hidden->gameObject();
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::SceneObject* child = parent->GetChild(i);
        // The first child of that name decides, even when it carries no BaseUI.
        if (child->name() == uiname) return child->GetComponent<BaseUI>();
    }
    return nullptr;
}

void UIMgr::OnOpen(std::string_view uiname, const std::any& tuple) {
    BaseUI* screen = GetShowUI(uiname);
    if (!screen) screen = GetHideUI(uiname);
    if (!screen) return;
    const engine::Handle<BaseUI> keep(screen);  // the screens' own steps may destroy things

    // Set before the name is used: the stack and the dictionary below both store uiName.
    if (!screen->inited) screen->uiName = screen->gameObject()->name();
    if (screen->uiType != BaseUIType::POPUP) {
        if (!szShowUI.empty()) {
            if (BaseUI* top = GetShowUI(szShowUI.back())) Guard("BaseUI.OnHide", top, [top] { top->OnHide(); });
            if (!keep) return;
        }
        // Pushed before OnInit and OnShow, so a full screen opened from within them is stacked
        // above this one.
        szShowUI.push_back(screen->uiName);
    }
    if (!screen->inited) {
        // Set before the call, so an OnInit that opens its own screen again does not run twice.
        screen->inited = true;
        Guard("BaseUI.OnInit", screen, [screen] { screen->OnInit(); });
        if (!keep) return;
    }
    Guard("BaseUI.OnShow", screen, [screen, &tuple] { screen->OnShow(tuple); });
    if (!keep) return;
    MoveUnder(screen, showTf.Get(), "showTf");
    screen->gameObject()->SetAsLastSibling();

    // A reopened screen is already listed; a second list entry would make Update run it twice per
    // frame.
    if (!showedUIDict.contains(screen->uiName)) {
        showedUIDict.emplace(screen->uiName, keep);
        showedUIList.push_back(keep);
    }
}

void UIMgr::OnClose(std::string_view uiname) {
    BaseUI* screen = GetShowUI(uiname);
    // Without the CLOSE test, closing a full screen twice would pop another screen's name.
    if (!screen || screen->uiState == BaseUIState::CLOSE) return;
    const engine::Handle<BaseUI> keep(screen);

    Guard("BaseUI.OnClear", screen, [screen] { screen->OnClear(); });
    if (keep) Guard("BaseUI.OnHide", screen, [screen] { screen->OnHide(); });
    if (keep) {
        screen->uiState = BaseUIState::CLOSE;
        MoveUnder(screen, hideTf.Get(), "hideTf");
    }
    // A pop-up never pushed a name; a full screen takes the top off, whichever name it holds.
    const bool popup = keep && screen->uiType == BaseUIType::POPUP;
    if (!szShowUI.empty() && !popup) szShowUI.pop_back();
    if (!szShowUI.empty()) {
        // Closing a pop-up leaves the stack as it was, so the full screen beneath it gets OnBack
        // as well.
        if (BaseUI* top = GetShowUI(szShowUI.back())) Guard("BaseUI.OnBack", top, [top] { top->OnBack(); });
    }
}

void UIMgr::Update() {
    // A copy: a screen's update may open or close others.
    const std::vector<engine::Handle<BaseUI>> screens = showedUIList;
    for (const auto& ui : screens) {
        // Resolved on each turn, since an earlier screen's update may have destroyed this one.
        // Closed screens remain in the list and are passed over by their state.
        BaseUI* screen = ui.Get();
        if (screen && screen->uiState == BaseUIState::SHOW)
            Guard("BaseUI.OnUpdate", screen, [screen] { screen->OnUpdate(); });
    }
}

void UIMgr::MoveUnder(BaseUI* screen, engine::Transform* parent, const char* which) {
    // Without a parent the screen stays where it is, and the opening or closing goes on.
    if (!parent) {
        engine::Log::Error(std::string("UIMgr: no ") + which + " to put " + screen->uiName + " under");
        return;
    }
    // Screens keep their layout relative to the parent they move to.
    screen->transform()->SetParent(parent, false);
}
