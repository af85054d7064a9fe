/*
 * Fills in the shop's side of the shared slide and answers ShopPort for other code. OnShow hands
 * straight to ShowPanel; after that the base calls OnSlidIn when the frame has arrived, OnClosing
 * when a close begins and OnSlidOut when the frame is down. The tutorial guide is reached through
 * GuidePort.
 */
#include "upgrades/UIShop.h"

#include "data/GameData.h"
#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "screens/UIMain.h"
#include "simulation/ports/GuidePort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIShop>("UIShop")
                            .Base<UISlidePanel>()
                            .Field("_moneyText", &UIShop::_moneyText)
                            .Field("_moneyImagePanel", &UIShop::_moneyImagePanel)
                            .Field("_needFurGuide", &UIShop::_needFurGuide)
                            .Field("_delayTime", &UIShop::_delayTime)
                            .Done();
}  // namespace

void UIShop::Awake() { Port<ShopPort>::Bind(*this); }

void UIShop::OnAfterLoad() {
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiShop) main->_uiShop = this;
    Port<ShopPort>::Bind(*this);
}

void UIShop::OnDestroy() {
    Port<ShopPort>::Unbind(*this);
    UISlidePanel::OnDestroy();
}

void UIShop::OnShow(const std::any& tuple) { ShowPanel(tuple); }

void UIShop::OnSlidIn() {
    if (engine::RectTransform* panel = _moneyImagePanel.Get()) panel->SetLocalScale(glm::vec3(1.0f));
    // The plain number, not the HUD's abbreviation.
    if (engine::Text* money = _moneyText.Get())
        money->SetText(std::to_string(GameData::Instance() ? GameData::Instance()->Money() : 0));
}

// Runs as the slide-out begins, so a dialogue still up does not outlast the panel; OnSlidOut may
// open another afterwards.
void UIShop::OnClosing() { Port<GuidePort>::Get().Hide(); }

void UIShop::OnSlidOut() {
    _unlockShopFinish = false;
    _shopItemList.clear();
    _noMoneyShopItemList.clear();
    if (!_needFurGuide) return;
    Port<GuidePort>::Get().ShowDialogue(glm::vec3(0.0f, 470.0f, 0.0f), 410, {}, false);
    // A handle and not a bare pointer, since the panel may be destroyed within the three seconds;
    // the delayed call then does nothing.
    const engine::Handle<UIShop> self(this);
    engine::Tweens::DelayedCall(3.0f, [self] {
        if (UIShop* shop = self.Get()) shop->HideFurGuide();
    });
}

void UIShop::HideFurGuide() {
    if (_needFurGuide) Port<GuidePort>::Get().Hide();
}
