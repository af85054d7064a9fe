/*
 * Backs a small tool panel that grants money and toggles adverts. OnInit wires the three buttons,
 * and each click goes through a handle back to the panel. The advert switch lives in MyAds rather
 * than in the panel, so CheckCurVideoState reads it afresh on show and after every toggle.
 */
#include "devtools/UIVideoTool.h"

#include "data/DeveloperGrant.h"
#include "devtools/UIEditorTool.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIVideoTool>("UIVideoTool")
                            .Base<BaseUI>()
                            .Field("_addMoneyBtn", &UIVideoTool::_addMoneyBtn)
                            .Field("_moneyText", &UIVideoTool::_moneyText)
                            .Field("_videoBtn", &UIVideoTool::_videoBtn)
                            .Field("_videoStateText", &UIVideoTool::_videoStateText)
                            .Field("_closeBtn", &UIVideoTool::_closeBtn)
                            .Done();
}

void UIVideoTool::Awake() {
    // The first tool to wake under a UIMain takes the slot, and a later one leaves it alone.
    // WhiteList opens the panel through this slot.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiVideoTool) main->_uiVideoTool = this;
}

void UIVideoTool::OnInit() {
    BaseUI::OnInit();
    // The listeners capture a handle instead of `this`, so a click does nothing once the handle no
    // longer resolves.
    engine::Handle<UIVideoTool> self(this);
    if (engine::Button* b = _addMoneyBtn.Get())
        b->onClick().AddListener([self] {
            if (UIVideoTool* tool = self.Get()) tool->ClickAddMoney();
        });
    if (engine::Button* b = _videoBtn.Get())
        b->onClick().AddListener([self] {
            if (UIVideoTool* tool = self.Get()) tool->ClickVideoSwitch();
        });
    if (engine::Button* b = _closeBtn.Get())
        b->onClick().AddListener([self] {
            if (UIVideoTool* tool = self.Get()) tool->OnHide();
        });
}

void UIVideoTool::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    CheckCurVideoState();
}

void UIVideoTool::CheckCurVideoState() {
    const MyAds* ads = MyAds::Existing();
    // The caption names what a click will do, not the current state: with adverts on it reads
    // "关闭广告". Without an ads object it shows that same caption.
    if (engine::Text* caption = _videoStateText.Get())
        caption->SetText(!ads || ads->isVideoPlayerAdsOn ? UIEditorTool::kAdsOnCaption : UIEditorTool::kAdsOffCaption);
}

void UIVideoTool::ClickAddMoney() {
    const engine::Text* typed = _moneyText.Get();
    DeveloperGrant::Grant(DeveloperGrant::Kind::Money, typed ? typed->text() : std::string());
}

void UIVideoTool::ClickVideoSwitch() {
    MyAds* ads = MyAds::Instance();
    if (!ads) return;
    // The flag flips first because the banner call and the caption both follow its new value.
    ads->isVideoPlayerAdsOn = !ads->isVideoPlayerAdsOn;
    if (ads->isVideoPlayerAdsOn)
        ads->ShowBannerAds();
    else
        ads->HideBannerAds();
    CheckCurVideoState();
}
