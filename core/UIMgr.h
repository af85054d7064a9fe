#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/BaseUI.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// A screen stack: opens screens by name from a parent of hidden screens, keeps the names of the
// opened full screens (pop-ups are not stacked), brings the one below back when the top closes,
// and updates the shown screens each frame. It is registered only by its own OnInit; the game
// opens its screens directly with BaseUI::OnOpen, so nothing registers one in a normal run.
class UIMgr : public engine::Component {
public:
    // The registered stack, or null.
    static UIMgr* inst() { return _instance.Get(); }

    // Parents of shown and of hidden screens (scene editor).
    engine::Handle<engine::Transform> showTf;
    engine::Handle<engine::Transform> hideTf;
    // Every screen opened through the stack, by uiName, and in first-opening order. Closed
    // screens stay, so that a later opening finds them.
    std::map<std::string, engine::Handle<BaseUI>, std::less<>> showedUIDict;
    std::vector<engine::Handle<BaseUI>> showedUIList;
    // Names of the opened full screens; the back is the top (the current screen).
    std::vector<std::string> szShowUI;

    // Registers this component as inst.
    void OnInit();

    // The shown (or closed) screen registered under that name; null when none.
    BaseUI* GetShowUI(std::string_view uiname) const;
    // The screen of hideTf's direct child of that name; null when there is none.
    BaseUI* GetHideUI(std::string_view uiname) const;
    // The first screen opened through the stack whose exact type is T; null when none.
    template <class T>
    T* GetUI() const {
        for (const auto& ui : showedUIList)
            if (BaseUI* screen = ui.Get(); screen && typeid(*screen) == typeid(T)) return static_cast<T*>(screen);
        return nullptr;
    }

    // A full screen hides the current top and becomes the top; a pop-up opens over it. The
    // screen is set up on its first opening, shown with tuple and moved last under showTf.
    // Nothing for a name that is neither shown nor under hideTf.
    void OnOpen(std::string_view uiname, const std::any& tuple = {});
    // Clears, hides and closes the screen and moves it under hideTf; a full screen leaves the
    // stack, and the new top is brought back. Nothing for an unknown or closed screen.
    void OnClose(std::string_view uiname);

    void Update() override;

private:
    static void MoveUnder(BaseUI* screen, engine::Transform* parent, const char* which);

    static inline engine::Handle<UIMgr> _instance;
};
