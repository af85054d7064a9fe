/*
 * Opens an offer, takes the player's answer and passes the result to the HUD and the scene. OnShow
 * chooses the visible pay variant, and ClickUnlockBtn later reads that visibility back to decide
 * how to pay. A taken offer ends in GetMoneySuccess or GetNewFoodBuff and a refused one in
 * FlyToTarget; these close the screen through OnHide. The flag answered_ works with uiState to
 * block a second answer and is set back when a take fails. Delayed calls are addressed by method
 * name, so the names in Invoke, CancelInvoke and the registration belong together.
 */
#include "screens/UIExtraReward.h"

#include "core/Fun.h"
#include "data/ExtraRewardTake.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "screens/PlayerFreeze.h"
#include "screens/ScreenParts.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/AdsManager.h"
#include "services/MyAds.h"
#include "services/TDAnalytic.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/ports/MenuPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIExtraReward>("UIExtraReward")
                            .Base<BaseUI>()
                            .Field("_titleText", &UIExtraReward::_titleText)
                            .Field("_rewardPanel", &UIExtraReward::_rewardPanel)
                            .Field("_moneyHeapDes", &UIExtraReward::_moneyHeapDes)
                            .Field("_newFoodDes", &UIExtraReward::_newFoodDes)
                            .Field("_rewardImage", &UIExtraReward::_rewardImage)
                            .Field("_rewardMoneyDescText", &UIExtraReward::_rewardMoneyDescText)
                            .Field("_rewardFoodDescText", &UIExtraReward::_rewardFoodDescText)
                            .Field("_adsBtn", &UIExtraReward::_adsBtn)
                            .Field("_btnAdsDes", &UIExtraReward::_btnAdsDes)
                            .Field("_btnCouponDes", &UIExtraReward::_btnCouponDes)
                            .Field("_btnFreeDes", &UIExtraReward::_btnFreeDes)
                            .Field("_refuseBtn", &UIExtraReward::_refuseBtn)
                            .Field("_moveTime", &UIExtraReward::_moveTime)
                            .Message("ClickUnlockBtn", &UIExtraReward::ClickUnlockBtn)
                            .Message("ClickRefuseBtn", &UIExtraReward::ClickRefuseBtn)
                            .Message("CloseMoneyHeap", &UIExtraReward::CloseMoneyHeap)
                            .Message("OpenMoneyHeap", &UIExtraReward::OpenMoneyHeap)
                            .Message("CloseNewFood", &UIExtraReward::CloseNewFood)
                            .Done();

using Kind = UIExtraReward::EExtraReward;

void Show(engine::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}
// Without a loaded configuration the callers read default values, so none of them has to handle
// null. The fallback is static, which keeps the returned reference valid after the call.
const configJson& Config() {
    static const configJson defaults;
    const configJson* config = RunState::Current().config.get();
    return config ? *config : defaults;
}
int HeapMoney() {
    const ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    return extras ? extras->moneyValue : 0;
}
int Coupons() {
    const GameData* economy = GameData::Instance();
    return economy ? economy->_coupon : 0;
}
bool AdvertReady() {
    AdsManager* ads = AdsManager::inst();
    return ads && ads->IsRewardedAdReady();
}
engine::Transform* ButtonTransform(const engine::Handle<engine::Button>& button) {
    engine::Button* b = button.Get();
    return b ? b->transform() : nullptr;
}
}  // namespace

void UIExtraReward::Awake() {
    // The root's slot is filled only while it is empty, so a screen already named there keeps its
    // place.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiExtraReward) main->_uiExtraReward = this;
    Port<ExtraRewardPort>::Bind(*this);
}

void UIExtraReward::OnAfterLoad() { Port<ExtraRewardPort>::Bind(*this); }

void UIExtraReward::OnDestroy() {
    Port<ExtraRewardPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UIExtraReward::OnInit() {
    BaseUI::OnInit();
    // The listeners hold a handle instead of this and look the screen up at the click; a screen
    // that is gone by then is skipped.
    const engine::Handle<UIExtraReward> self(this);
    if (engine::Button* take = _adsBtn.Get())
        take->onClick().AddListener([self] {
            if (UIExtraReward* screen = self.Get()) screen->ClickUnlockBtn();
        });
    if (engine::Button* refuse = _refuseBtn.Get())
        refuse->onClick().AddListener([self] {
            if (UIExtraReward* screen = self.Get()) screen->ClickRefuseBtn();
        });
    // The rest position is read before any flight has moved the panel; OnShow puts the panel back
    // to it.
    if (engine::RectTransform* panel = _rewardPanel.Get()) _defaultPos = panel->localPosition();
}

// The type inside the argument must match exactly, so int and the enum are tried one after the
// other: the HUD's int 1 becomes MoneyHeap and 2 becomes NewFood. A wrong argument or an already
// open screen returns before any state is touched, which keeps a running offer intact.
void UIExtraReward::OnShow(const std::any& tuple) {
    Kind kind = Kind::None;
    if (const int* number = std::any_cast<int>(&tuple))
        kind = static_cast<Kind>(*number);
    else if (const Kind* boxed = std::any_cast<Kind>(&tuple))
        kind = *boxed;
    else {
        Fun::LogError("UIExtraReward: opened without a reward kind; not opened");
        return;
    }
    if (uiState == BaseUIState::SHOW) {
        Fun::LogWarning("UIExtraReward: already open");
        return;
    }
    BaseUI::OnShow(tuple);
    answered_ = false;
    if (UIGame* hud = UIGame::Registered()) {
        hud->HighlightMoneyPanel(true);
        hud->SetCouponPanelState(true);
    }
    Show(_moneyHeapDes.Get(), false);
    Show(_newFoodDes.Get(), false);
    Show(_btnAdsDes.Get(), false);
    Show(_btnCouponDes.Get(), false);
    Show(_btnFreeDes.Get(), false);
    _curShowRewardType = kind;
    const configJson& config = Config();
    // With 0 coupons the advert variant is chosen, with 1 or more the coupon variant. The choice
    // is made once per opening and is not revised if the coupon count changes while the offer is
    // open.
    engine::Handle<engine::RectTransform> variant = Coupons() < 1 ? _btnAdsDes : _btnCouponDes;
    if (kind == Kind::MoneyHeap) {
        ScreenParts::SetText(_titleText, LocalText::Get(261));
        Show(_moneyHeapDes.Get(), true);
        if (engine::Image* picture = _rewardImage.Get()) picture->SetSprite("RewardIcon/moneyheap_s");
        ScreenParts::SetText(_rewardMoneyDescText, "+" + std::to_string(HeapMoney()));
        Show(variant.Get(), true);
    } else if (kind == Kind::NewFood) {
        ScreenParts::SetText(_titleText, LocalText::Get(261));
        Show(_newFoodDes.Get(), true);
        if (engine::Image* picture = _rewardImage.Get()) picture->SetSprite("RewardIcon/doubleMoney");
        ScreenParts::SetText(_rewardFoodDescText,
                             std::to_string(config.thisFoodBuffTime) + "s \n" + LocalText::Get(256));
        // The free variant replaces the chosen one while the setting is 1 and the stored key does
        // not exist yet; once the key exists, the coupon or advert variant stands.
        if (config.isFirstFoodFree == 1 && !engine::StoredSettings::HasKey("FirstFoodBuffFree")) variant = _btnFreeDes;
        Show(variant.Get(), true);
    }
    // The size comes from the sprite, so this has to follow the choice of the picture.
    if (engine::Image* picture = _rewardImage.Get()) picture->SetNativeSize();
    if (engine::RectTransform* panel = _rewardPanel.Get()) {
        // A refusal leaves the panel shrunk to zero at the HUD button; both changes are undone
        // before the next offer is seen.
        panel->SetLocalPosition(_defaultPos);
        panel->SetLocalScale(glm::vec3(1.0f));
    }
    PlayerFreeze::Hold(*this);
}

void UIExtraReward::OnHide() {
    // A second hide does nothing, so the player is not released twice and the HUD highlights of
    // another screen are not switched off.
    if (uiState != BaseUIState::SHOW) return;
    if (UIGame* hud = UIGame::Registered()) {
        hud->HighlightMoneyPanel(false);
        hud->HighlightCouponPanel(false);
    }
    // A new-dish offer taken over the menu panel leaves the player to the panel.
    const bool panelKeeps = _curShowRewardType == Kind::NewFood && Port<MenuPort>::Get().Active();
    // An empty handler replaces the one of this offer, so an advert that ends later has nothing to
    // grant.
    if (MyAds* ads = MyAds::Existing()) ads->SetRewardHandler(ERewardAdsCallBack::MoneyHeap, {});
    // The mark belongs to one opening; left set, it would make the next refusal skip the new-dish
    // countdown.
    _isUiGameEnter = false;
    BaseUI::OnHide();
    if (panelKeeps)
        holdsPlayer = false;
    else
        PlayerFreeze::Release(*this);
}

// The way of paying follows from the button part that is visible: advert, free or coupon. An
// advert is only requested here and its reward arrives later through the handler, while the free
// and coupon ways are settled within this call.
void UIExtraReward::ClickUnlockBtn() {
    if (answered_ || uiState != BaseUIState::SHOW) return;
    const char* where = _curShowRewardType == Kind::MoneyHeap ? "scene_cash" : "food_order";
    if (_curShowRewardType == Kind::MoneyHeap || _curShowRewardType == Kind::NewFood) {
        const bool free = _curShowRewardType == Kind::NewFood && ScreenParts::Shown(_btnFreeDes);
        const bool coupon = ScreenParts::Shown(_btnCouponDes);
        if (ScreenParts::Shown(_btnAdsDes)) {
            if (!AdvertReady()) {
                UIFailHint::Show(224);
                TDAnalytic::RewardFail(where);
            } else if (_curShowRewardType == Kind::MoneyHeap) {
                RequestHeapAdvert();
            }
        } else if (free || coupon) {
            // Claimed before the take, so that nothing the take sets off can answer the offer
            // again.
            answered_ = true;
            const bool taken = _curShowRewardType == Kind::MoneyHeap
                                   ? ExtraRewardTake::TakeMoneyHeap(HeapMoney(), coupon)
                                   : ExtraRewardTake::TakeNewFood(coupon);
            if (!taken) {
                // A failed take leaves the offer open, and the player can press again or refuse.
                answered_ = false;
            } else {
                if (coupon)
                    if (UIGame* hud = UIGame::Registered()) hud->PlayCouponTextEffect();
                if (_curShowRewardType == Kind::MoneyHeap)
                    GetMoneySuccess();
                else
                    GetNewFoodBuff();
            }
        }
    }
    // Reported for each click that passed the first check, whether or not a reward was given.
    TDAnalytic::ClickSceneReward(where);
}

// The handler is registered before the advert is shown, so that the result finds it in place. It
// reads the heap's value when the advert rewards, not when the button was pressed.
void UIExtraReward::RequestHeapAdvert() {
    MyAds* ads = MyAds::Instance();
    if (!ads) return;
    const engine::Handle<UIExtraReward> self(this);
    // Granted only while this offer of the heap is still open and unanswered.
    ads->SetRewardHandler(ERewardAdsCallBack::MoneyHeap, [self] {
        UIExtraReward* screen = self.Get();
        if (!screen || screen->answered_ || screen->uiState != BaseUIState::SHOW ||
            screen->_curShowRewardType != Kind::MoneyHeap) {
            Fun::LogWarning("UIExtraReward: the heap's advert ended after its offer; nothing granted");
            return;
        }
        screen->answered_ = true;
        if (ExtraRewardTake::TakeMoneyHeap(HeapMoney(), false))
            screen->GetMoneySuccess();
        else
            screen->answered_ = false;
    });
    ads->OnShowRewardAds(ERewardAdsCallBack::MoneyHeap, nullptr);
}

// The heap is removed and its return scheduled first, then the screen closes, and the money flight
// starts last. The number on the HUD counts up when that flight calls back, through a handle
// because the HUD may be gone by then.
void UIExtraReward::GetMoneySuccess() {
    CloseMoneyHeap();
    OnHide();
    if (UIGame* hud = UIGame::Registered()) {
        const engine::Handle<UIGame> target(hud);
        hud->PlayMoneyEffect([target] {
            if (UIGame* h = target.Get()) h->PlayMoneyTextEffect();
        });
    }
}

// Runs both after a taken heap and as the delayed call that ends a refused offer. It hides the
// heap and its HUD button and starts the wait for the next heap, so each way out leads to the same
// cycle.
void UIExtraReward::CloseMoneyHeap() {
    if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance())
        if (engine::SceneObject* heap = extras->_sceneMoneyHeap.Get(); heap && heap->activeSelf())
            heap->SetActive(false);
    if (UIGame* hud = UIGame::Registered()) Show(hud->_moneyHeapBtn.Get(), false);
    // One heap, one return: whatever was pending for the heap is dropped first.
    CancelInvoke("CloseMoneyHeap");
    CancelInvoke("OpenMoneyHeap");
    // The interval counts from this moment, so closing the heap again restarts the full wait.
    Invoke("OpenMoneyHeap", static_cast<float>(Config().moneyHeapShowInterval));
}

void UIExtraReward::OpenMoneyHeap() {
    if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->GenerateMoneyHeap();
}

// The HUD button goes first, then the HUD shows the running buff, and the offer closes last.
void UIExtraReward::GetNewFoodBuff() {
    CloseNewFood();
    if (UIGame* hud = UIGame::Registered()) hud->RefrshFoodBuffPanel();
    OnHide();
}

void UIExtraReward::CloseNewFood() {
    if (UIGame* hud = UIGame::Registered()) Show(hud->_newFoodBtn.Get(), false);
}

// Drops both delayed heap calls and hides the button, so neither a close nor a return set up
// earlier acts on the heap afterwards.
void UIExtraReward::ClearPending() {
    CancelInvoke("CloseMoneyHeap");
    CancelInvoke("OpenMoneyHeap");
    if (UIGame* hud = UIGame::Registered()) Show(hud->_moneyHeapBtn.Get(), false);
}

void UIExtraReward::ClickRefuseBtn() {
    if (answered_ || uiState != BaseUIState::SHOW) return;
    // The screen stays in the SHOW state during the flight; this flag is what keeps further clicks
    // out until it ends.
    answered_ = true;
    FlyToTarget();
}

// Sends the panel to the HUD button of the offered kind and starts that button's countdown. The
// completion step, not this call, shows the button and closes the screen.
void UIExtraReward::FlyToTarget() {
    UIGame* hud = UIGame::Registered();
    const Kind kind = _curShowRewardType;
    engine::Transform* target = nullptr;
    if (hud && kind == Kind::MoneyHeap) {
        target = ButtonTransform(hud->_moneyHeapBtn);
        ScreenParts::SetText(hud->_moneyHeapText, std::to_string(HeapMoney()));
    } else if (hud && kind == Kind::NewFood) {
        target = ButtonTransform(hud->_newFoodBtn);
        if (engine::Image* icon = hud->_foodIcon.Get()) icon->SetSprite("RewardIcon/doubleMoneyS");
    }
    engine::RectTransform* panel = _rewardPanel.Get();
    // With nowhere to fly to, or nothing to fly, the offer closes at once and no countdown is
    // started.
    if (!target || !panel) {
        OnHide();
        return;
    }
    _targetTra = target;
    // Both conditions are taken now and carried into the completion, so the bar and the delayed
    // close follow the same decision even if the state changes during the flight.
    const bool fromHud = _isUiGameEnter;
    const bool targetHidden = !target->gameObject()->activeSelf();
    const configJson& config = Config();
    engine::SceneObject* barObject = target->gameObject()->FindChild("Image_proBg/Image_ProFill");
    engine::Image* bar = barObject ? barObject->GetComponent<engine::Image>() : nullptr;
    // A new-dish offer opened from elsewhere starts a full bar, and the old tween is killed so
    // that two do not write the same fill. Opened from the HUD button, the running bar is left
    // alone.
    if (bar && kind == Kind::NewFood && !fromHud) {
        _foodProTweener.Kill();
        bar->SetFillAmount(1.0f);
        _foodProTweener =
            engine::UiTweenShortcuts::FillAmount(bar, 0.0f, static_cast<float>(config.newFoodHideInterval))
                .SetEase(engine::Ease::Linear);
    } else if (bar && kind == Kind::MoneyHeap && targetHidden) {
        // A heap button that is already visible has its countdown running; just a hidden one
        // starts a full bar.
        bar->SetFillAmount(1.0f);
        engine::UiTweenShortcuts::FillAmount(bar, 0.0f, static_cast<float>(config.moneyHeapHideInterval))
            .SetEase(engine::Ease::Linear);
    }
    // The button lives under another parent, so its world position is converted to this screen's
    // local space; zero depth keeps the move in the plane.
    glm::vec3 to = transform()->InverseTransformPoint(target->position());
    to.z = 0.0f;
    const engine::Handle<UIExtraReward> self(this);
    const engine::Handle<engine::Transform> targetHandle(target);
    // Shrinking and moving take the same time, so the panel reaches zero size as it arrives.
    engine::TweenShortcuts::Scale(panel, 0.0f, _moveTime);
    engine::TweenShortcuts::LocalMove(panel, to, _moveTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, targetHandle, kind, fromHud, targetHidden] {
            UIExtraReward* screen = self.Get();
            if (!screen) return;
            const configJson& settings = Config();
            if (engine::Transform* t = targetHandle.Get()) t->SetLocalScale(glm::vec3(1.0f));
            if (kind == Kind::NewFood && !fromHud) {
                // The earlier close is cancelled, or it would hide the button before the new time
                // is over. The bar started with the flight and this delay starts after it: with
                // _moveTime at 0.5, the button goes about half a second after the bar is empty.
                screen->CancelInvoke("CloseNewFood");
                screen->Invoke("CloseNewFood", static_cast<float>(settings.newFoodHideInterval));
            } else if (kind == Kind::MoneyHeap && targetHidden) {
                screen->CancelInvoke("CloseMoneyHeap");
                screen->Invoke("CloseMoneyHeap", static_cast<float>(settings.moneyHeapHideInterval));
            }
            if (engine::Transform* t = targetHandle.Get()) t->gameObject()->SetActive(true);
            screen->OnHide();
        });
}
