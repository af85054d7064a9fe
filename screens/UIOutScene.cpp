/*
 * Keeps the street HUD's counters in step with GameData and lets other screens reach it through
 * OutSceneHudPort and UIMain. Each show rewrites both counters at once, hides the coupon panel and
 * passes the joystick to PlayerMove. Later changes arrive either as a plain rewrite or as a
 * count-up that starts from the number still on the label, so a count-up must come before any
 * rewrite of that label. Highlighting works by switching the override sorting of a panel's own
 * canvas.
 */
#include "screens/UIOutScene.h"

#include "core/ToolClass.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "screens/GameTimeCountUp.h"
#include "screens/ScreenParts.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "screens/UIUnlockScene.h"
#include "simulation/AudioManager.h"
#include "simulation/PlayerMove.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIOutScene>("UIOutScene")
                            .Base<BaseUI>()
                            .Field("_settingBtn", &UIOutScene::_settingBtn)
                            .Field("_moneyText", &UIOutScene::_moneyText)
                            .Field("_moneyImagePanel", &UIOutScene::_moneyImagePanel)
                            .Field("_couponPanel", &UIOutScene::_couponPanel)
                            .Field("_couponText", &UIOutScene::_couponText)
                            .Field("_joystick", &UIOutScene::_joystick)
                            .Field("_scaleTime", &UIOutScene::_scaleTime)
                            .Message("ClickSettingBtn", &UIOutScene::ClickSettingBtn)
                            .Done();

void Raise(engine::RectTransform* panel, bool raised) {
    if (!panel) return;
    // A panel without its own Canvas is left as it is, because sorting can only be overridden on a
    // canvas.
    if (engine::Canvas* canvas = panel->gameObject()->GetComponent<engine::Canvas>())
        canvas->SetOverrideSorting(raised);
}
}  // namespace

void UIOutScene::Awake() {
    // Takes the slot in UIMain only while it is empty, so a HUD already assigned there stays in
    // place.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiOutScene) main->_uiOutScene = this;
    Port<OutSceneHudPort>::Bind(*this);
}

void UIOutScene::OnAfterLoad() { Port<OutSceneHudPort>::Bind(*this); }

void UIOutScene::OnDestroy() {
    Port<OutSceneHudPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UIOutScene::OnInit() {
    BaseUI::OnInit();
    // The listener keeps a handle instead of a raw pointer and resolves it at click time, so a
    // click after the HUD is gone does nothing.
    const engine::Handle<UIOutScene> self(this);
    if (engine::Button* setting = _settingBtn.Get())
        setting->onClick().AddListener([self] {
            if (UIOutScene* hud = self.Get()) hud->ClickSettingBtn();
        });
}

void UIOutScene::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    RefreshData();
    // Each show starts with the coupon panel hidden, so a screen that wants it visible has to
    // raise it after opening the HUD.
    HighlightCouponPanel(false);
    if (PlayerMove* player = PlayerMove::Instance()) player->UseJoystick(_joystick.Get());
}

void UIOutScene::RefreshData() {
    const GameData* data = GameData::Instance();
    // Without GameData both labels keep their old text, unlike SetCouponPanelState, which then
    // writes 0.
    if (!data) return;
    ScreenParts::SetText(_moneyText, ToolClass::ValueConvert(data->MoneyOf(UIUnlockScene::PayingScene())));
    ScreenParts::SetText(_couponText, std::to_string(data->_coupon));
}

void UIOutScene::SetCouponPanelState(bool state) {
    // The count is written before the panel appears, so no stale number shows. On false the text
    // is left alone.
    if (state) {
        const GameData* data = GameData::Instance();
        ScreenParts::SetText(_couponText, std::to_string(data ? data->_coupon : 0));
    }
    HighlightCouponPanel(state);
}

void UIOutScene::HighlightCouponPanel(bool isHight) {
    if (engine::RectTransform* panel = _couponPanel.Get()) panel->gameObject()->SetActive(isHight);
    Raise(_couponPanel.Get(), isHight);
}

void UIOutScene::HighlightMoneyPanel(bool isHight) { Raise(_moneyImagePanel.Get(), isHight); }

void UIOutScene::PlayMoneyTextEffect() {
    const GameData* data = GameData::Instance();
    const engine::Handle<engine::Text> text = _moneyText;
    // The start value is read back from the label and the end value from GameData, so the data
    // should already hold the new amount when this is called.
    GameTimeCountUp::Run(_moneyImagePanel.Get(), UIGame::CountFromMoneyText(ScreenParts::TextOf(text)),
                         data ? data->MoneyOf(UIUnlockScene::PayingScene()) : 0, _scaleTime,
                         [text](int v) { ScreenParts::SetText(text, ToolClass::ValueConvert(v)); });
}

void UIOutScene::PlayCouponTextEffect() {
    const GameData* data = GameData::Instance();
    const engine::Handle<engine::Text> text = _couponText;
    // With "40" on the label and 55 coupons in the data, the count runs from 40 to 55. The
    // callback holds a copy of the text handle because it is called with later values after this
    // method has returned.
    GameTimeCountUp::Run(_couponPanel.Get(), UIGame::CountFromPlainText(ScreenParts::TextOf(text)),
                         data ? data->_coupon : 0, _scaleTime,
                         [text](int v) { ScreenParts::SetText(text, std::to_string(v)); });
}

void UIOutScene::ClickSettingBtn() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("UI_click", false, 0.0f);
    if (UIMain* main = UIMain::inst())
        if (BaseUI* setting = main->_uiSetting.Get()) setting->OnOpen();
}
