#include "screens/UIOutScene.h"

#include "core/ToolClass.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"
#include "screens/UIUnlockScene.h"
#include "simulation/PlayerMove.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIOutScene>("UIOutScene")
                            .Base<BaseUI>()
                            .Field("_moneyText", &UIOutScene::_moneyText)
                            .Field("_couponPanel", &UIOutScene::_couponPanel)
                            .Field("_couponText", &UIOutScene::_couponText)
                            .Field("_joystick", &UIOutScene::_joystick)
                            .Done();
}

void UIOutScene::Awake() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiOutScene) main->_uiOutScene = this;
    Port<OutSceneHudPort>::Bind(*this);
}

void UIOutScene::OnAfterLoad() { Port<OutSceneHudPort>::Bind(*this); }

void UIOutScene::OnDestroy() {
    Port<OutSceneHudPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UIOutScene::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    SetCouponPanelState(false);
    RefreshData();
    if (PlayerMove* player = PlayerMove::Instance()) player->UseJoystick(_joystick.Get());
}

void UIOutScene::RefreshData() {
    const GameData* data = GameData::Instance();
    if (!data) return;
    if (engine::Text* money = _moneyText.Get())
        money->SetText(ToolClass::ValueConvert(data->MoneyOf(UIUnlockScene::PayingScene())));
    if (engine::Text* coupons = _couponText.Get()) coupons->SetText(std::to_string(data->_coupon));
}

void UIOutScene::SetCouponPanelState(bool on) {
    if (engine::RectTransform* panel = _couponPanel.Get()) panel->gameObject()->SetActive(on);
    if (on) RefreshData();
}
