/*
 * Offers a locked restaurant for sale and carries out the purchase. OnShow works out the price and
 * shows at most one payment panel; UnlockNewScene reads that panel back to learn how to pay, calls
 * RestaurantUnlock::Buy and, on success, hides the screen and has the GameManager load the next
 * scene. The offer is for the name given to OnShow while the purchase uses the manager's
 * _nextSceneName, so whoever opens the screen must have both mean the same restaurant.
 */
#include "screens/UIUnlockScene.h"

#include "core/CFunc.h"
#include "core/Fun.h"
#include "core/ToolClass.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/RestaurantUnlock.h"
#include "data/RunState.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/PlayerFreeze.h"
#include "screens/ScreenParts.h"
#include "screens/UIFailHint.h"
#include "screens/UIMain.h"
#include "screens/UIOutScene.h"
#include "services/AdsManager.h"
#include "services/TDAnalytic.h"
#include "simulation/GameManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIUnlockScene>("UIUnlockScene")
                            .Base<BaseUI>()
                            .Field("_getBtn", &UIUnlockScene::_getBtn)
                            .Field("_refuseBtn", &UIUnlockScene::_refuseBtn)
                            .Field("_sceneImage", &UIUnlockScene::_sceneImage)
                            .Field("_sceneNameText", &UIUnlockScene::_sceneNameText)
                            .Field("_sceneShellPrice", &UIUnlockScene::_sceneShellPrice)
                            .Field("_moneyText", &UIUnlockScene::_moneyText)
                            .Field("_adsBtn", &UIUnlockScene::_adsBtn)
                            .Field("_moneyBtn", &UIUnlockScene::_moneyBtn)
                            .Field("_couponBtn", &UIUnlockScene::_couponBtn)
                            .Done();

// Null when there is no UIMain or its slot is empty; the callers treat the street display as
// optional and carry on without it.
UIOutScene* StreetHud() {
    UIMain* main = UIMain::inst();
    return main ? main->_uiOutScene.Get() : nullptr;
}
}  // namespace

void UIUnlockScene::Awake() {
    // The slot is filled only while empty, so a screen already registered there keeps its place.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiUnlockScene) main->_uiUnlockScene = this;
    Port<UnlockScenePort>::Bind(*this);
}

void UIUnlockScene::OnAfterLoad() { Port<UnlockScenePort>::Bind(*this); }

void UIUnlockScene::OnDestroy() {
    Port<UnlockScenePort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UIUnlockScene::OnInit() {
    BaseUI::OnInit();
    engine::Handle<UIUnlockScene> self(this);
    if (engine::Button* get = _getBtn.Get()) get->onClick().AddListener([self] {
        if (UIUnlockScene* screen = self.Get()) screen->UnlockNewScene();
    });
    if (engine::Button* refuse = _refuseBtn.Get()) refuse->onClick().AddListener([self] {
        if (UIUnlockScene* screen = self.Get()) screen->Refuse();
    });
}

std::string UIUnlockScene::PayingScene() {
    const GameManager* flow = GameManager::Instance();
    // With a restaurant loaded its own money counts; in the street it is that of _preScene.
    // Without a manager the name is empty.
    if (flow && flow->house()) return Common::GetCurSceneName();
    return flow ? flow->_preScene : std::string();
}

std::optional<UIUnlockScene::Offer> UIUnlockScene::OfferOf(const std::string& sceneName) {
    const configJson* config = RunState::Current().config.get();
    // Supplies the default prices when no config is loaded. The reference below may point at this
    // local, so it must not leave the function.
    const configJson defaults;
    const configJson& prices = config ? *config : defaults;
    // These three names never reach the table, and their price is returned as configured, without
    // the check for a positive value that a table row goes through.
    if (sceneName == "scene2") return Offer{269, prices.scene2Price};
    if (sceneName == "scene3") return Offer{270, prices.scene3Price};
    if (sceneName == "scene4") return Offer{283, prices.scene4Price};
    const RunState* tables = RunState::Tables();
    const SceneData* row = tables ? tables->sceneDataDic.get(sceneName) : nullptr;
    const auto price = row ? CFunc::ParseInt32(row->unlcok) : std::nullopt;
    // No tables, no row, a price that does not parse and a price of 0 or less all end here as no
    // offer.
    if (!price || *price <= 0) return std::nullopt;
    return Offer{CFunc::ObjToInt32(row->nameA), *price};
}

void UIUnlockScene::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    paying_ = false;
    _sceneName.clear();
    // The pointer form of any_cast gives null instead of throwing when the argument is not a
    // std::string. A string literal passed as const char* is such a case: the name stays empty.
    if (const std::string* name = std::any_cast<std::string>(&tuple)) _sceneName = *name;
    if (UIOutScene* hud = StreetHud()) {
        hud->HighlightMoneyPanel(true);
        hud->SetCouponPanelState(true);
    }
    const std::optional<Offer> offer = OfferOf(_sceneName);
    _unlockPrice = offer ? offer->price : 0;
    if (engine::Text* name = _sceneNameText.Get())
        name->SetText(offer ? LocalText::Get(offer->nameKey) : std::string());
    const GameData* data = GameData::Instance();
    // The picture follows the number of unlocked restaurants, not _sceneName: with two unlocked it
    // is scene3. It fits the offer as long as restaurants are unlocked in order.
    const std::size_t unlocked = data && data->_unlockSceneList ? data->_unlockSceneList->size() : 0;
    if (engine::Image* picture = _sceneImage.Get())
        picture->SetSprite("SceneIcon/scene" + std::to_string(unlocked + 1));
    if (engine::Text* price = _sceneShellPrice.Get())
        price->SetText(LocalText::Get(238) + "\xEF\xBC\x9A" + ToolClass::ValueConvert(_unlockPrice) + "$");
    // All three are hidden first, since a panel left from the last opening would be taken by
    // UnlockNewScene as the way to pay.
    ScreenParts::Show(_adsBtn, false);
    ScreenParts::Show(_moneyBtn, false);
    ScreenParts::Show(_couponBtn, false);
    // For a price of 500, money of 500 shows the money panel; 499 with a coupon shows the coupon
    // panel, and 499 without one the advert panel. Without an offer none appears, so the price of
    // 0 set above cannot be paid.
    if (!offer) {
        Fun::LogError("UIUnlockScene: \"" + _sceneName + "\" has no price; it cannot be bought");
    } else if (data && data->MoneyOf(PayingScene()) >= _unlockPrice) {
        ScreenParts::Show(_moneyBtn, true);
        if (engine::Text* text = _moneyText.Get()) text->SetText(ToolClass::ValueConvert(_unlockPrice));
    } else if (data && data->_coupon >= 1) {
        ScreenParts::Show(_couponBtn, true);
    } else {
        ScreenParts::Show(_adsBtn, true);
    }
    PlayerFreeze::Hold(*this);
}

void UIUnlockScene::OnHide() {
    // Never opened (or hidden already): it holds no one and frees no one.
    if (uiState != BaseUIState::SHOW) return;
    if (UIOutScene* hud = StreetHud()) {
        hud->HighlightMoneyPanel(false);
        hud->HighlightCouponPanel(false);
    }
    BaseUI::OnHide();
    PlayerFreeze::Release(*this);
}

void UIUnlockScene::UnlockNewScene() {
    if (paying_ || uiState != BaseUIState::SHOW) return;
    RestaurantUnlock::Payment payment = RestaurantUnlock::Payment::Money;
    // The visible panel is the only record of the choice made in OnShow; no field holds it.
    // Changing which panels are shown therefore changes how the player pays.
    if (ScreenParts::Shown(_moneyBtn)) {
        payment = RestaurantUnlock::Payment::Money;
    } else if (ScreenParts::Shown(_adsBtn)) {
        AdsManager* ads = AdsManager::inst();
        if (!ads || !ads->IsRewardedAdReady()) {
            ++adsRefused;
            UIFailHint::Show(224);
            TDAnalytic::RewardFail("scene");
        }
        return;
    } else if (ScreenParts::Shown(_couponBtn)) {
        payment = RestaurantUnlock::Payment::Coupon;
    } else {
        return;
    }
    // Checked again at the tap, paid and saved before the screen closes and the walk in starts.
    const GameManager* flow = GameManager::Instance();
    const std::string scene = flow ? flow->_nextSceneName : std::string();
    const RestaurantUnlock::Outcome got = RestaurantUnlock::Buy(scene, payment, PayingScene(), _unlockPrice);
    // A refused purchase leaves the screen open and paying_ false, so the player can tap again.
    if (!got.bought) return;
    paying_ = true;
    // Hiding takes the highlights off the street display, so the payment effects are started after
    // it. They follow what was really paid, as told by the outcome, not the panel.
    UnlockSuccess();
    if (UIOutScene* street = StreetHud()) {
        if (got.money > 0) street->PlayMoneyTextEffect();
        if (got.coupons > 0) street->PlayCouponTextEffect();
    }
}

void UIUnlockScene::UnlockSuccess() {
    // Hiding comes first, so the highlights are off and the player is released before loading
    // starts; this happens even without a manager.
    OnHide();
    GameManager* flow = GameManager::Instance();
    if (!flow) return;
    // Must be set before the load, because the new restaurant's set-up asks for it through
    // FirstUnlockPending.
    _isFirstUnlock = true;
    flow->LoadNextScene();
}
