#include "screens/UIUnlockScene.h"

#include "core/Fun.h"
#include "core/ToolClass.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/RestaurantUnlock.h"
#include "data/RunState.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"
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

void Show(const engine::Handle<engine::RectTransform>& part, bool on) {
    if (engine::RectTransform* rect = part.Get()) rect->gameObject()->SetActive(on);
}
bool Shown(const engine::Handle<engine::RectTransform>& part) {
    const engine::RectTransform* rect = part.Get();
    return rect && rect->gameObject()->activeSelf();
}
}  // namespace

void UIUnlockScene::Awake() {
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
    if (flow && flow->house()) return Common::GetCurSceneName();
    return flow ? flow->_preScene : std::string();
}

void UIUnlockScene::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    if (const std::string* name = std::any_cast<std::string>(&tuple)) _sceneName = *name;
    const configJson* config = RunState::Current().config.get();
    const configJson defaults;
    const configJson& prices = config ? *config : defaults;
    if (_sceneName == "scene2") _unlockPrice = prices.scene2Price;
    else if (_sceneName == "scene3") _unlockPrice = prices.scene3Price;
    else if (_sceneName == "scene4") _unlockPrice = prices.scene4Price;
    if (engine::Text* price = _sceneShellPrice.Get()) price->SetText(ToolClass::ValueConvert(_unlockPrice) + "$");
    Show(_adsBtn, false);
    Show(_moneyBtn, false);
    Show(_couponBtn, false);
    const GameData* data = GameData::Instance();
    const int money = data ? data->MoneyOf(PayingScene()) : 0;
    if (money >= _unlockPrice) {
        Show(_moneyBtn, true);
        if (engine::Text* text = _moneyText.Get()) text->SetText(ToolClass::ValueConvert(_unlockPrice));
    } else if (data && data->_coupon >= 1) {
        Show(_couponBtn, true);
    } else {
        Show(_adsBtn, true);
    }
    if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(false);
}

void UIUnlockScene::OnHide() {
    if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(true);
    BaseUI::OnHide();
}

void UIUnlockScene::UnlockNewScene() {
    RestaurantUnlock::Payment payment = RestaurantUnlock::Payment::Money;
    if (Shown(_moneyBtn)) {
        payment = RestaurantUnlock::Payment::Money;
    } else if (Shown(_adsBtn)) {
        // No advert is offered here; the toast would say so.
        ++adsRefused;
        return;
    } else if (Shown(_couponBtn)) {
        payment = RestaurantUnlock::Payment::Coupon;
    } else {
        return;
    }
    // Paid and saved before the screen closes and the walk in starts.
    const GameManager* flow = GameManager::Instance();
    const std::string scene = flow ? flow->_nextSceneName : std::string();
    if (!RestaurantUnlock::Buy(scene, payment, PayingScene(), _unlockPrice).bought) return;
    UnlockSuccess();
}

void UIUnlockScene::UnlockSuccess() {
    OnHide();
    GameManager* flow = GameManager::Instance();
    if (!flow) return;
    _isFirstUnlock = true;
    flow->LoadNextScene();
}
