#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "screens/UIGame.h"

// The root screen registry. Here only the HUD.
class UIMain : public engine::Component {
public:
    // The registered registry; null before its creation step or once it is destroyed.
    static UIMain* inst() { return _instance.Get(); }
    void Awake() override { _instance = this; }

    engine::Handle<UIGame> _uiGame;

private:
    static inline engine::Handle<UIMain> _instance;
};
