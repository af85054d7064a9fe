#pragma once

#include <any>
#include <string>

#include "engine/object/Component.h"

// What kind of screen; only POPUP changes behaviour (a pop-up is not stacked by UIMgr).
enum class BaseUIType : int { ROOT = 0, WINDOW = 1, POPUP = 2, CUSTOM = 3 };

enum class BaseUIState : int { INIT = 0, SHOW = 1, HIDE = 2, CLOSE = 3 };

// Base of every screen but the text toast. A screen is opened with OnOpen (set-up once on the
// first opening, then shown) and closed with its OnHide; screens override OnInit, OnShow and
// OnHide and run the base operation inside their override. The argument of OnShow is a boxed
// value whose meaning each screen defines; empty when the screen takes none.
class BaseUI : public engine::Component {
public:
    // Recorded from the scene object's name on the first opening.
    std::string uiName;
    bool inited = false;
    BaseUIType uiType = BaseUIType::CUSTOM;
    BaseUIState uiState = BaseUIState::INIT;
    // The screen has frozen the player character and not given it back (screens/PlayerFreeze).
    bool holdsPlayer = false;

    // First call: inited, uiName, OnInit. Every call: OnShow(tuple).
    void OnOpen(const std::any& tuple = {});

    virtual void OnInit() {}
    // SHOW, and the scene object active.
    virtual void OnShow(const std::any& tuple);
    // HIDE, and the scene object inactive; nothing when already hidden.
    virtual void OnHide();
    // Back on top of the screen stack: SHOW and active again.
    virtual void OnBack();
    // Each frame while shown, from the screen stack.
    virtual void OnUpdate() {}
    // Asks the registered screen stack to close this screen.
    virtual void OnClose();
    // Runs when the screen's scene object is destroyed, and when the stack closes the screen.
    virtual void OnClear() {}

    void OnDestroy() override;
};
