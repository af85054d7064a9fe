#pragma once

#include <any>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The video tool of listed devices (devtools/WhiteList): adds money to the current restaurant
// and switches adverts off for recording gameplay (the advert rules then grant rewards at once
// and skip interstitials, and the banner is hidden). The switch is on again at every start.
class UIVideoTool : public BaseUI {
public:
    engine::Handle<engine::Button> _addMoneyBtn;
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::Button> _videoBtn;
    engine::Handle<engine::Text> _videoStateText;
    engine::Handle<engine::Button> _closeBtn;

    void Awake() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;

    void CheckCurVideoState();
    void ClickAddMoney();
    void ClickVideoSwitch();
};
