/*
 * Keeps the restaurant HUD in step with the game: amounts, buttons, staff rows, pop-ups and buff
 * countdowns. OnInit wires the buttons and records rest positions, and OnShow rebuilds what is
 * visible from the current data. While the HUD is open, announcements start count-ups that begin
 * at the number on the label and end at the stored amount. The staff rows pair a container with a
 * queue of avatars, and the two must change together. Tweens and delayed calls outlive the call
 * that starts them, so they hold handles and look their objects up again when they run.
 */
#include "screens/UIGame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/CFunc.h"
#include "core/FlyEffect.h"
#include "core/PrefabContainer.h"
#include "core/ToolClass.h"
#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/OfflineCollect.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/SafeMath.h"
#include "data/UpDataBase.h"
#include "data/UpgradePay.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIExtraReward.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"
#include "services/TDAnalytic.h"
#include "simulation/AudioManager.h"
#include "simulation/CheckOutManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/PlayerMove.h"
#include "simulation/ports/DrawCardPort.h"
#include "simulation/ports/GuidePort.h"

namespace {
// These names link the content and the message calls to the members. State built at run time, such
// as the avatar queues, the tween handles and the red-point flags, is left out.
const bool registered = engine::TypeRegistry::Register<UIGame>("UIGame")
                            .Base<BaseUI>()
                            .Field("_topPanel", &UIGame::_topPanel)
                            .Field("_bottomPanel", &UIGame::_bottomPanel)
                            .Field("_middlePanel", &UIGame::_middlePanel)
                            .Field("_settingBtn", &UIGame::_settingBtn)
                            .Field("_furBtn", &UIGame::_furBtn)
                            .Field("_menuUpgradeBtn", &UIGame::_menuUpgradeBtn)
                            .Field("_npcUpgradeBtn", &UIGame::_npcUpgradeBtn)
                            .Field("_mapBtn", &UIGame::_mapBtn)
                            .Field("_levelProgressPanel", &UIGame::_levelProgressPanel)
                            .Field("_levelProgressFill", &UIGame::_levelProgressFill)
                            .Field("_levelProgressText", &UIGame::_levelProgressText)
                            .Field("_offlinePanel", &UIGame::_offlinePanel)
                            .Field("_offlineBtn", &UIGame::_offlineBtn)
                            .Field("_offlineMoneyImage", &UIGame::_offlineMoneyImage)
                            .Field("_offlineText", &UIGame::_offlineText)
                            .Field("_moneyHeapBtn", &UIGame::_moneyHeapBtn)
                            .Field("_moneyHeapText", &UIGame::_moneyHeapText)
                            .Field("_newFoodBtn", &UIGame::_newFoodBtn)
                            .Field("_foodIcon", &UIGame::_foodIcon)
                            .Field("_cardGmBtn", &UIGame::_cardGmBtn)
                            .Field("_unclickMaskImage", &UIGame::_unclickMaskImage)
                            .Field("_joystick", &UIGame::_joystick)
                            .Field("_moneyImagePanel", &UIGame::_moneyImagePanel)
                            .Field("_moneyIcon", &UIGame::_moneyIcon)
                            .Field("_moneyText", &UIGame::_moneyText)
                            .Field("_diamondImagePanel", &UIGame::_diamondImagePanel)
                            .Field("_diamondIcon", &UIGame::_diamondIcon)
                            .Field("_diamondText", &UIGame::_diamondText)
                            .Field("_couponPanel", &UIGame::_couponPanel)
                            .Field("_couponText", &UIGame::_couponText)
                            .Field("_incomePctPanel", &UIGame::_incomePctPanel)
                            .Field("_incomePctBuffText", &UIGame::_incomePctBuffText)
                            .Field("_eatSpeedPanel", &UIGame::_eatSpeedPanel)
                            .Field("_eatSpeedBuffText", &UIGame::_eatSpeedBuffText)
                            .Field("_flyEffect", &UIGame::_flyEffect)
                            .Field("_manIcon", &UIGame::_manIcon)
                            .Field("_womanIcon", &UIGame::_womanIcon)
                            .Field("_humanPrefab", &UIGame::_humanPrefab)
                            .Field("_chefHintPanel", &UIGame::_chefHintPanel)
                            .Field("_waiterHintPanel", &UIGame::_waiterHintPanel)
                            .Field("_cashierHintPanel", &UIGame::_cashierHintPanel)
                            .Field("_chefServerHumans", &UIGame::_chefServerHumans)
                            .Field("_waiterServerHumans", &UIGame::_waiterServerHumans)
                            .Field("_cashierServerHumans", &UIGame::_cashierServerHumans)
                            .Field("_chefProgressImage", &UIGame::_chefProgressImage)
                            .Field("_waiterProgressImage", &UIGame::_waiterProgressImage)
                            .Field("_cashierProgressImage", &UIGame::_cashierProgressImage)
                            .Field("_preIncomePanel", &UIGame::_preIncomePanel)
                            .Field("_preFoodIcon", &UIGame::_preFoodIcon)
                            .Field("_preIncomeText", &UIGame::_preIncomeText)
                            .Field("_doubleImage", &UIGame::_doubleImage)
                            .Field("_tweenerScale", &UIGame::_tweenerScale)
                            .Field("_fadeInTime", &UIGame::_fadeInTime)
                            .Field("_fadeOutTime", &UIGame::_fadeOutTime)
                            .Field("_delayCloseTime", &UIGame::_delayCloseTime)
                            .Field("_hintItem", &UIGame::_hintItem)
                            .Field("_hintAreaContent", &UIGame::_hintAreaContent)
                            .Field("_hintLerpTime", &UIGame::_hintLerpTime)
                            .Field("_curSingleFoodPanel", &UIGame::_curSingleFoodPanel)
                            .Field("_curSingleFoodIcon", &UIGame::_curSingleFoodIcon)
                            .Field("_curSingleProFillImage", &UIGame::_curSingleProFillImage)
                            .Field("_lastSingleTimeText", &UIGame::_lastSingleTimeText)
                            .Field("_tvBuffPanel", &UIGame::_tvBuffPanel)
                            .Field("_tvTimeText", &UIGame::_tvTimeText)
                            .Field("incomeProgPanel", &UIGame::incomeProgPanel)
                            .Field("incomeProgFillImage", &UIGame::incomeProgFillImage)
                            .Field("_boxHintPanel", &UIGame::_boxHintPanel)
                            .Field("_boxNumText", &UIGame::_boxNumText)
                            .Field("_giftIconImge", &UIGame::_giftIconImge)
                            .Field("_giftHintBgImage", &UIGame::_giftHintBgImage)
                            .Field("_giftHintText", &UIGame::_giftHintText)
                            .Field("_scaleTime", &UIGame::_scaleTime)
                            .Field("_delayTime", &UIGame::_delayTime)
                            .Message("ClickSettingBtn", &UIGame::ClickSettingBtn)
                            .Message("ClickFurBtn", &UIGame::ClickFurBtn)
                            .Message("ClickMenuUpgradeBtn", &UIGame::ClickMenuUpgradeBtn)
                            .Message("ClickNpcUpgradeBtn", &UIGame::ClickNpcUpgradeBtn)
                            .Message("ClickMapBtn", &UIGame::ClickMapBtn)
                            .Message("ClickOfflineBtn", &UIGame::ClickOfflineBtn)
                            .Message("ClickShopBtn", &UIGame::ClickShopBtn)
                            .Message("ClosePreIncomePanel", &UIGame::ClosePreIncomePanel)
                            .Done();

// A part that the layout does not have is skipped, so the callers can switch optional parts
// without checking them.
template <class T>
void Show(const engine::Handle<T>& part, bool shown) {
    if (T* p = part.Get()) p->gameObject()->SetActive(shown);
}

template <class T>
bool Shown(const engine::Handle<T>& part) {
    // A missing part counts as hidden. The answer is the part's own switch; a hidden parent does
    // not change it.
    const T* p = part.Get();
    return p && p->gameObject()->activeSelf();
}

void SetText(const engine::Handle<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// A missing label gives an empty text, which the parsers below turn into 0.
std::string TextOf(const engine::Handle<engine::Text>& text) {
    const engine::Text* t = text.Get();
    return t ? t->text() : std::string();
}

void ScaleTo(engine::Transform* t, float scale) {
    if (t) t->SetLocalScale(glm::vec3(scale));
}

// The current restaurant's money, diamonds and coupons; 0 without an economy.
GameData* Economy() { return GameData::Instance(); }

void PlaySound(const char* clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip(clip, false, 0.0f);
}

void OpenScreen(const engine::Handle<BaseUI>& screen, const std::any& tuple = {}) {
    if (BaseUI* s = screen.Get()) s->OnOpen(tuple);
}

UIMain* Registry() { return UIMain::inst(); }

// A panel raised above a modal overlay sorts on its own canvas.
void Raise(engine::RectTransform* panel, bool raised) {
    // A panel without a canvas of its own is left as it is, because it has no sorting that could
    // be overridden.
    if (!panel) return;
    if (engine::Canvas* canvas = panel->gameObject()->GetComponent<engine::Canvas>()) canvas->SetOverrideSorting(raised);
}

std::string Percent(long long value) { return std::to_string(value) + "%"; }

// Rounds up before the conversion, so 12.1 becomes 13 and a small positive bonus is not shown as
// 0.
int CeilToInt(float value) { return SafeMath::TruncToInt(std::ceil(value)); }
}  // namespace

// ---- Texts ----

std::string UIGame::MoneyText(int value) { return ToolClass::ValueConvert(value); }

// Turns a label written by MoneyText back into a number for the start of a count-up. Accepted are
// a plain number and a number followed by one more character: "12" passes as a whole, "1.5K"
// passes by its first three characters, and "abc" gives 0. The result is as exact as the text, so
// a shortened amount starts the count from its shortened value.
int UIGame::CountFromMoneyText(const std::string& text) {
    if (text.empty()) return 0;
    // A text the HUD did not write (or a broken one) starts the count from 0, not from garbage.
    if (!CFunc::ParseDouble(text) &&
        !(text.size() > 1 && CFunc::ParseDouble(std::string_view(text).substr(0, text.size() - 1))))
        return 0;
    const float value = ToolClass::NumSimpleToFull(text);
    // Positive infinity becomes the largest int. Not-a-number fails the comparison and gives 0, as
    // does negative infinity.
    if (!std::isfinite(value)) return value > 0.0f ? std::numeric_limits<int>::max() : 0;
    return SafeMath::TruncToInt(value);
}

// The limits are tested before the cast, because converting a double outside the range of int is
// undefined. Larger values stop at the limits, and fractions are cut towards zero.
int UIGame::CountFromPlainText(const std::string& text) {
    const auto value = CFunc::ParseDouble(text);
    if (!value || std::isnan(*value)) return 0;
    if (*value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (*value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(*value);
}

// Drops the last character without looking at it and parses the rest: "35%" gives 35. A lone "%"
// is too short and gives 0. The clamp keeps the value near the int range for callers that convert
// it.
float UIGame::CountFromPercentText(const std::string& text) {
    if (text.size() < 2) return 0.0f;
    const auto value = CFunc::ParseDouble(std::string_view(text).substr(0, text.size() - 1));
    if (!value || !std::isfinite(*value)) return 0.0f;
    return static_cast<float>(std::clamp(*value, -2147483648.0, 2147483647.0));
}

// Whole seconds are split into hours, minutes and seconds: 3725.9 is cut to 3725, which is 1 hour,
// 2 minutes and 5 seconds, and reads 01:02:05. Negative and non-finite times read 00:00:00, and
// hours above 99 widen the first field.
std::string UIGame::ClockText(float seconds) {
    const long long t = std::isfinite(seconds) && seconds > 0.0f ? static_cast<long long>(seconds) : 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", t / 3600, (t % 3600) / 60, (t % 3600) % 60);
    return buf;
}

// ---- Frame ----

bool UIGame::Active() const { return gameObject()->activeSelf(); }

void UIGame::SetFurBtnActive(bool on) {
    if (engine::Button* button = _furBtn.Get()) button->gameObject()->SetActive(on);
}

engine::RectTransform* UIGame::FurBtn() {
    engine::Button* button = _furBtn.Get();
    return button ? engine::RectTransform::Require(button->gameObject()) : nullptr;
}

void UIGame::OnInit() {
    BaseUI::OnInit();
    if (const UIMain* main = Registry(); main && main->_offsetTop > 0.0f)
        if (engine::RectTransform* top = _topPanel.Get()) {
            glm::vec3 p = top->localPosition();
            // The offset is taken from the present position, so running this step twice would
            // lower the panel twice.
            p.y -= main->_offsetTop;
            top->SetLocalPosition(p);
        }
    const engine::Handle<UIGame> self(this);
    // Ties a button to a method of this class. The handle is looked up at the click, so a button
    // that outlives the HUD does nothing, and a missing button is skipped.
    auto wire = [&](const engine::Handle<engine::Button>& button, void (UIGame::*handler)()) {
        if (engine::Button* b = button.Get())
            b->onClick().AddListener([self, handler] {
                if (UIGame* hud = self.Get()) (hud->*handler)();
            });
    };
    wire(_settingBtn, &UIGame::ClickSettingBtn);
    wire(_furBtn, &UIGame::ClickFurBtn);
    wire(_menuUpgradeBtn, &UIGame::ClickMenuUpgradeBtn);
    wire(_npcUpgradeBtn, &UIGame::ClickNpcUpgradeBtn);
    wire(_mapBtn, &UIGame::ClickMapBtn);
    wire(_offlineBtn, &UIGame::ClickOfflineBtn);
    // Recorded before the first bounce moves the button; PlayGoldPigAni returns to this height.
    if (engine::Button* b = _offlineBtn.Get()) _offlineBtnDefPos = b->transform()->localPosition();
    if (engine::Button* b = _moneyHeapBtn.Get())
        b->onClick().AddListener([] {
            // The number is the kind of offer that UIExtraReward reads from its argument: 1 is the
            // money heap, and the button below passes 2 for the new dish.
            if (UIMain* main = Registry()) OpenScreen(main->_uiExtraReward, std::any(1));
        });
    if (engine::Button* b = _newFoodBtn.Get())
        b->onClick().AddListener([] {
            UIMain* main = Registry();
            if (!main) return;
            OpenScreen(main->_uiExtraReward, std::any(2));
            // Opened from its HUD button: a refusal keeps the button's countdown as it runs.
            if (auto* offer = dynamic_cast<UIExtraReward*>(main->_uiExtraReward.Get())) offer->_isUiGameEnter = true;
        });
    // OnShow works out the panel's place from this saved position, so repeated openings do not add
    // up the banner's height.
    if (engine::RectTransform* bottom = _bottomPanel.Get()) _bottomDefPos = bottom->anchoredPosition();
}

// Runs at each opening and makes up for what changed while the HUD was hidden: first the place of
// the bottom panel, then which buttons and rows are there, then the numbers and the red points.
// The click mask is lifted last.
void UIGame::OnShow(const std::any& tuple) {
    if (engine::RectTransform* bottom = _bottomPanel.Get()) {
        const MyAds* ads = MyAds::Existing();
        const bool banner = ads && ads->_showBanner && ads->_gameOpenBanner;
        // Without a banner the offset is zero, which also brings the panel down again after a
        // banner has gone.
        bottom->SetAnchoredPosition(_bottomDefPos + glm::vec2(0.0f, banner ? static_cast<float>(UIMain::bannerHeight) : 0.0f));
    }
    BaseUI::OnShow(tuple);
    Show(_preIncomePanel, false);
    HighlightCouponPanel(false);
    // The player walks again unless a screen that holds it is still open.
    if (PlayerFreeze::Holders(this) == 0)
        if (PlayerMove* player = PlayerMove::Instance()) player->SetMoveState(true);
    if (GameManager* gm = GameManager::Instance()) gm->RefreshLevelTarget(0);
    if (const UserData* user = UserData::inst().get(); user && user->launchDrawCard()) Port<DrawCardPort>::Get().Open(0);
    CheckBtnActive();
    CheckBoxHint();
    RefreshData();
    PlayGoldPigAni(true);
    RefreshRedPoint();
    Show(_unclickMaskImage, false);
}

void UIGame::OnHide() { BaseUI::OnHide(); }

// ---- Data refresh and buttons ----

void UIGame::RefreshData() {
    GameData* economy = Economy();
    // Money and diamonds are written straight to their labels. The two buff percentages go through
    // a count-up, which starts from whatever their labels show.
    SetText(_moneyText, MoneyText(economy ? economy->Money() : 0));
    SetText(_diamondText, MoneyText(economy ? economy->_diamond : 0));
    PlayIncomePctTextEffect();
    PlayEatSpeedTextEffect();
}

// The three staff rows are hidden first on purpose: ShowHiredRows fills a row just when it turns
// from hidden to shown, so this makes it look at each hired kind again.
void UIGame::CheckBtnActive() {
    Show(_chefHintPanel, false);
    Show(_cashierHintPanel, false);
    Show(_waiterHintPanel, false);
    GameData* economy = Economy();
    const int cards = economy ? economy->CardNum() : 0;
    // In the first scene the upgrade buttons wait for more than 5 cards, so 5 keeps them hidden
    // and 6 lets them through. Elsewhere the card count does not matter. Each button also needs an
    // upgrade of its own kind.
    const bool allowed = Common::GetCurSceneName() != Common::GetFirstSceneName() || cards > 5;
    Show(_furBtn, allowed && Common::HasUpFur());
    Show(_npcUpgradeBtn, allowed && Common::HasUpNpc());
    Show(_menuUpgradeBtn, allowed && Common::HasUpFood());
    const std::size_t unlocked = economy ? economy->_unlockSceneList->size() : 0;
    const int keys = economy ? economy->_keyCount : 0;
    // The map is of use with a second unlocked scene, or with one unlocked scene and a key count
    // other than zero.
    Show(_mapBtn, unlocked > 1 || (unlocked == 1 && keys != 0));
    if (NPCManager* npcs = NPCManager::Instance()) npcs->CheckNpcGenerate();
    // The staff check shows the rows of the kinds that are hired.
    ShowHiredRows();
}

// A row that is visible already is left alone, so repeated calls are cheap and do not refill it.
// Each kind has its own source: tickets for the chef, finished dishes for the waiter, queued
// guests for the cashier.
void UIGame::ShowHiredRows() {
    if (Common::HasChef() && !Shown(_chefHintPanel)) {
        Show(_chefHintPanel, true);
        RefreshNeedFood();
    }
    if (Common::HasCashier() && !Shown(_cashierHintPanel)) {
        Show(_cashierHintPanel, true);
        RefreshAlreadyGuest();
    }
    if (Common::HasWaiter() && !Shown(_waiterHintPanel)) {
        Show(_waiterHintPanel, true);
        RefreshAlreadyFood();
    }
}

// The old tween is killed before the button is checked, so two pulses do not fight over one scale.
// The new one swings between the present scale and _scaleValue without end, and the caller has to
// kill it through the handle it passed in.
void UIGame::StartPulse(engine::Button* button, engine::TweenHandle& tween) {
    tween.Kill();
    if (!button) return;
    tween = engine::TweenShortcuts::Scale(button->transform(), glm::vec3(_scaleValue), _scaleTweenTime)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Yoyo);
}

// Looks through the upgrade records of the current scene for one payable upgrade of each kind. The
// first hit sets the flag and starts the pulse of that kind's button; afterwards the red dots
// follow the flags, and kinds without a hit lose their pulse. Without records the flags stay false
// and everything is switched off.
void UIGame::RefreshRedPoint() {
    _checkFurRedPoint = _checkNpcRedPoint = _checkFoodRedPoint = false;
    const std::string scene = Common::GetCurSceneName();
    const UserData* user = UserData::inst().get();
    const UpDataMap* records = user ? user->upDataDic().get(scene) : nullptr;
    if (records) {
        for (const auto& [name, record] : *records) {
            // With a hit for each of the three kinds, the remaining records cannot change the
            // result.
            if (_checkFurRedPoint && _checkNpcRedPoint && _checkFoodRedPoint) break;
            if (!record) continue;
            bool* flag = nullptr;
            int maxLevel = 0;
            // The limit is the highest level that still counts: furniture and food at level 4 are
            // considered and at 5 are not, staff at 9 are and at 10 are not.
            switch (record->_dataType) {
                case EUpDataType::Fur: flag = &_checkFurRedPoint; maxLevel = 4; break;
                case EUpDataType::Npc: flag = &_checkNpcRedPoint; maxLevel = 9; break;
                case EUpDataType::Food: flag = &_checkFoodRedPoint; maxLevel = 4; break;
                case EUpDataType::None: break;
            }
            // Once a kind has its hit, further records of it skip the payment check and do not
            // restart the pulse.
            if (!flag || *flag || record->_level > maxLevel) continue;
            if (!UpgradePay::Payable(*record, scene)) continue;
            *flag = true;
            switch (record->_dataType) {
                case EUpDataType::Fur: StartPulse(_furBtn.Get(), _furTweener); break;
                case EUpDataType::Npc: StartPulse(_npcUpgradeBtn.Get(), _npcUpTweener); break;
                default: StartPulse(_menuUpgradeBtn.Get(), _menuUpTweener); break;
            }
        }
    }
    // The dot is found by its child name, and a button without such a child is passed over.
    auto point = [](const engine::Handle<engine::Button>& button, bool shown) {
        if (engine::Button* b = button.Get())
            if (engine::SceneObject* red = b->gameObject()->FindChild("Image_redPoint")) red->SetActive(shown);
    };
    point(_furBtn, _checkFurRedPoint);
    point(_npcUpgradeBtn, _checkNpcRedPoint);
    point(_menuUpgradeBtn, _checkFoodRedPoint);
    // A pulse that ends stops where it stands.
    if (!_checkFurRedPoint) _furTweener.Kill();
    if (!_checkNpcRedPoint) _npcUpTweener.Kill();
    if (!_checkFoodRedPoint) _menuUpTweener.Kill();
}

void UIGame::RefreshLevelProgress(float ratio) {
    ++levelProgressCalls;
    // The bar shows a fill; a value that is no number would show nothing sensible.
    levelProgress = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.0f, 1.0f);
    const std::string scene = Common::GetCurSceneName();
    GameData* economy = Economy();
    const int cards = economy ? economy->CardNum() : 0;
    const bool keyOwned = economy && std::find(economy->_sceneKeyList->begin(), economy->_sceneKeyList->end(), scene) !=
                                         economy->_sceneKeyList->end();
    engine::Image* fill = _levelProgressFill.Get();
    // A finished scene needs both the card count and its key. It gets a full bar and a fixed text
    // without an animation; with enough cards but no key, the normal path below still runs.
    if (cards >= Common::GetSceneCardNum(scene) && keyOwned) {
        if (fill) fill->SetFillAmount(1.0f);
        SetText(_levelProgressText, LocalText::Get(285));
        return;
    }
    const float target = levelProgress;
    const engine::Handle<UIGame> self(this);
    // This tween carries no value and serves as a clock: its start enlarges the panel and launches
    // the fill, and its end brings the panel back to normal size. Unscaled time keeps it going
    // while game time stands still.
    engine::Tweens::Float(0.0f, 1.0f, _scaleTime)
        .SetEase(engine::Ease::Linear)
        .SetUnscaled()
        .SetTarget(engine::Handle<engine::Object>(this))
        .OnStart([self, target] {
            UIGame* hud = self.Get();
            if (!hud) return;
            ScaleTo(hud->_levelProgressPanel.Get(), hud->_pgScaleValue);
            engine::Image* bar = hud->_levelProgressFill.Get();
            if (!bar) {
                // Without a bar there is no fill tween to write the label, so the text is set
                // here. The fraction is cut: 0.456 reads 45%.
                SetText(hud->_levelProgressText, Percent(static_cast<long long>(target * 100.0f)));
                return;
            }
            const engine::Handle<engine::Image> barHandle(bar);
            engine::UiTweenShortcuts::FillAmount(bar, target, hud->_lerpTime)
                .SetEase(engine::Ease::Linear)
                .SetUnscaled()
                .OnUpdate([self, target] {
                    // The label holds the end value from the first update on, while the bar moves
                    // towards it.
                    if (UIGame* h = self.Get()) SetText(h->_levelProgressText, Percent(static_cast<long long>(target * 100.0f)));
                });
        })
        .OnComplete([self] {
            if (UIGame* hud = self.Get()) ScaleTo(hud->_levelProgressPanel.Get(), 1.0f);
        });
}

void UIGame::HighlightMoneyPanel(bool isHight) { Raise(_moneyImagePanel.Get(), isHight); }

// Switching on needs at least one coupon; with none the panel stays as it was. Switching off hides
// and lowers it whatever the count.
void UIGame::HighlightCouponPanel(bool isHight) {
    if (isHight) {
        GameData* economy = Economy();
        if (!economy || economy->_coupon <= 0) return;
        Show(_couponPanel, true);
        Raise(_couponPanel.Get(), true);
    } else {
        Show(_couponPanel, false);
        Raise(_couponPanel.Get(), false);
    }
}

// The number is written before the panel appears, so that an old count is not seen. With no
// coupons the text is still updated, and the panel is not raised.
void UIGame::SetCouponPanelState(bool state) {
    if (state) {
        GameData* economy = Economy();
        SetText(_couponText, std::to_string(economy ? economy->_coupon : 0));
    }
    HighlightCouponPanel(state);
}

// The sense is reversed: the mask is shown while the buttons are to be out of use.
void UIGame::SetBtnInter(bool state) { Show(_unclickMaskImage, !state); }

void UIGame::Awake() {
    Port<HudPort>::Bind(*this);
    JoinAnnouncements();
}

void UIGame::OnAfterLoad() {
    Port<HudPort>::Bind(*this);
    JoinAnnouncements();
}

// Each of these three joins has its counterpart in OnDestroy with the same object and method. A
// new announcement has to be added in both places, or it would go on naming a destroyed HUD.
void UIGame::JoinAnnouncements() {
    Announcements& news = RunState::Current().announcements;
    news.moneyChanged.Join(*this, {this, &UIGame::OnMoneyChanged});
    news.diamondsChanged.Join(*this, {this, &UIGame::OnDiamondsChanged});
    news.incomeChanged.Join(*this, {this, &UIGame::PlayIncomePctTextEffect});
}

void UIGame::OnDestroy() {
    Port<HudPort>::Unbind(*this);
    Announcements& news = RunState::Current().announcements;
    news.moneyChanged.Leave({this, &UIGame::OnMoneyChanged});
    news.diamondsChanged.Leave({this, &UIGame::OnDiamondsChanged});
    news.incomeChanged.Leave({this, &UIGame::PlayIncomePctTextEffect});
    BaseUI::OnDestroy();
}

// A hidden HUD skips the animation and misses nothing, because OnShow writes the current amount
// through RefreshData.
void UIGame::OnMoneyChanged() {
    if (gameObject()->activeSelf()) PlayMoneyTextEffect();
}

void UIGame::OnDiamondsChanged() {
    if (gameObject()->activeSelf()) PlayDiamondTextEffect();
}

// Gives null without a root screen or with an empty slot, so callers have to check the result
// before use.
UIGame* UIGame::Registered() {
    const UIMain* main = UIMain::inst();
    return main ? main->_uiGame.Get() : nullptr;
}

// Panels missing from the layout are left out, so the list may hold fewer than five. The pointers
// are plain and not tracked; they are for use at once, not for keeping.
std::vector<engine::RectTransform*> UIGame::DataViews() const {
    std::vector<engine::RectTransform*> panels;
    for (const auto* panel : {&_levelProgressPanel, &_moneyImagePanel, &_diamondImagePanel, &_incomePctPanel, &_eatSpeedPanel})
        if (engine::RectTransform* rect = panel->Get()) panels.push_back(rect);
    return panels;
}

engine::Transform* UIGame::ButtonTransform(const engine::Handle<engine::Button>& button) {
    engine::Button* b = button.Get();
    return b ? b->gameObject()->transform() : nullptr;
}

void UIGame::RefreshOfflineMoney() {
    GameData* economy = Economy();
    SetText(_offlineText, MoneyText(economy ? economy->SceneOfflineMoney() : 0));
}

// A chain of steps, each started by the end of the one before: the button moves by _offsetY,
// returns to its rest height, and then, if TextAni is set, the money picture pulses and the amount
// is refreshed. Both heights come from the recorded rest position, so an interrupted bounce does
// not shift the button for good.
void UIGame::PlayGoldPigAni(bool TextAni) {
    engine::Button* button = _offlineBtn.Get();
    if (!button) return;
    engine::Transform* t = button->transform();
    const float restY = _offlineBtnDefPos.y;
    const engine::Handle<UIGame> self(this);
    const engine::Handle<engine::Transform> pig(t);
    engine::TweenShortcuts::LocalMoveY(t, restY + _offsetY, lerpTime).OnComplete([self, pig, restY, TextAni] {
        UIGame* hud = self.Get();
        engine::Transform* p = pig.Get();
        if (!hud || !p) return;
        engine::TweenShortcuts::LocalMoveY(p, restY, hud->lerpTime)
            .SetEase(engine::Ease::InOutBack)
            .OnComplete([self, TextAni] {
                UIGame* h = self.Get();
                if (!h || !TextAni) return;
                if (engine::Image* money = h->_offlineMoneyImage.Get()) {
                    // Reset first, because a pulse cut short could have left the picture enlarged
                    // and the next one would start from there.
                    ScaleTo(money->transform(), 1.0f);
                    // Two loops of half the time each take the picture from 1 to 1.3 and back
                    // within one lerpTime.
                    engine::TweenShortcuts::Scale(money->transform(), 1.3f, h->lerpTime * 0.5f).SetLoops(2, engine::LoopType::Yoyo);
                }
                h->RefreshOfflineMoney();
            });
    });
}

void UIGame::ClickSettingBtn() {
    PlaySound("UI_click");
    if (UIMain* main = Registry()) OpenScreen(main->_uiSetting);
}

void UIGame::ClickFurBtn() {
    Port<GuidePort>::Get().Hide();
    PlaySound("UI_click");
    // The three upgrade buttons open the same screen and differ in this number: 0 here, 1 for the
    // menu and 2 for the staff.
    if (UIMain* main = Registry()) OpenScreen(main->_uiItemUpgrate, std::any(0));
}

void UIGame::ClickMenuUpgradeBtn() {
    PlaySound("UI_click");
    if (UIMain* main = Registry()) OpenScreen(main->_uiItemUpgrate, std::any(1));
}

void UIGame::ClickNpcUpgradeBtn() {
    PlaySound("UI_click");
    if (UIMain* main = Registry()) OpenScreen(main->_uiItemUpgrate, std::any(2));
}

// The first click with one unlocked scene and a key also ends the guide and leaves a mark. Later
// clicks find the mark and go straight to the scene choice, which opens in either case.
void UIGame::ClickMapBtn() {
    GameData* economy = Economy();
    if (economy && economy->_unlockSceneList->size() == 1 && economy->_keyCount != 0 &&
        !engine::StoredSettings::HasKey("MapGuide")) {  // an int mark, never found as text
        Port<GuidePort>::Get().Hide();
        CFunc::PPSetInt("MapGuide", 1);
    }
    if (UIMain* main = Registry()) OpenScreen(main->_uiSceneSelect);
}

void UIGame::ClickOfflineBtn() {
    // The collection is saved before anything shows it.
    const OfflineCollect::Outcome got = OfflineCollect::Collect();
    // With nothing collected there is no report and no effect; the shown amount stays as it is.
    if (!got.collected) return;
    TDAnalytic::ClickGoldPig(got.money, got.seconds, got.first);
    RefreshOfflineMoney();
    const engine::Handle<UIGame> self(this);
    // The count-up waits for the flight's delay, so the number moves when the money arrives.
    PlayMoneyEffect([self] {
        if (UIGame* hud = self.Get()) hud->PlayMoneyTextEffect();
    });
}

void UIGame::ClickShopBtn() {
    UIMain* main = Registry();
    if (!main) return;
    const BaseUI* npcOrCook = main->_uiNpcOrCook.Get();
    const BaseUI* interact = main->_uiInteract.Get();
    // While either of these two screens is open the click is dropped, without a sound, so the shop
    // does not open over them.
    if ((npcOrCook && npcOrCook->gameObject()->activeSelf()) || (interact && interact->gameObject()->activeSelf())) return;
    PlaySound("UI_click");
    OpenScreen(main->_uiShop);
}

// ---- Count-ups ----

namespace {

// The panel grows to x1.3 while its number counts and is back at x1 when the count ends or is
// killed. A count-up that cannot run still shows the end value and leaves the panel at rest.
void RunCountUp(engine::RectTransform* panel, engine::TweenHandle tween, const std::function<void()>& writeEnd) {
    const engine::Handle<engine::RectTransform> panelHandle(panel);
    auto restore = [panelHandle] { ScaleTo(panelHandle.Get(), 1.0f); };
    // Without a tween none of the callbacks below would run, so the end value is written here and
    // the panel is put at rest.
    if (!tween) {
        writeEnd();
        restore();
        return;
    }
    // Completion and kill share the same step, because a count stopped halfway would otherwise
    // leave the panel enlarged. The growth waits for the start callback, so the panel is not
    // enlarged before the count begins.
    tween.SetEase(engine::Ease::Linear)
        .SetUnscaled()
        .OnStart([panelHandle] { ScaleTo(panelHandle.Get(), 1.3f); })
        .OnComplete(restore)
        .OnKill(restore);
}

}  // namespace

// The callback is passed on as a copy, so it is still usable for the end value if the tween could
// not be made.
void UIGame::CountUp(engine::RectTransform* panel, int from, int to, std::function<void(int)> write) {
    engine::TweenHandle tween = engine::Tweens::Int(from, to, _scaleTime, write);
    // The lambda refers to locals of this function. That holds because RunCountUp calls it before
    // returning and does not store it.
    RunCountUp(panel, tween, [&] { write(to); });
}

void UIGame::CountUpFloat(engine::RectTransform* panel, float from, float to, std::function<void(float)> write) {
    engine::TweenHandle tween = engine::Tweens::Float(from, to, _scaleTime, write);
    RunCountUp(panel, tween, [&] { write(to); });
}

// The start is read from the label and the end from the stored money, so no earlier amount has to
// be remembered. If the label already shows the stored amount, the count runs in place.
void UIGame::PlayMoneyTextEffect() {
    ++moneyEffects;
    GameData* economy = Economy();
    // A copy of the label's handle goes into the callback instead of this, so writing does not
    // depend on the HUD still being there.
    const engine::Handle<engine::Text> text = _moneyText;
    CountUp(_moneyImagePanel.Get(), CountFromMoneyText(TextOf(text)), economy ? economy->Money() : 0,
            [text](int v) { SetText(text, MoneyText(v)); });
}

void UIGame::PlayDiamondTextEffect() {
    ++diamondEffects;
    GameData* economy = Economy();
    const engine::Handle<engine::Text> text = _diamondText;
    CountUp(_diamondImagePanel.Get(), CountFromMoneyText(TextOf(text)), economy ? economy->_diamond : 0,
            [text](int v) { SetText(text, MoneyText(v)); });
}

void UIGame::PlayCouponTextEffect() {
    GameData* economy = Economy();
    const int from = CountFromPlainText(TextOf(_couponText));
    const int to = economy ? economy->_coupon : 0;
    // Only a gain raises the panel: from 2 to 3 it is shown, while from 3 to 2, or with no change,
    // it stays as it was.
    if (from < to) HighlightCouponPanel(true);
    const engine::Handle<engine::Text> text = _couponText;
    CountUp(_couponPanel.Get(), from, to, [text](int v) { SetText(text, std::to_string(v)); });
}

void UIGame::PlayIncomePctTextEffect() {
    ++incomePctEffects;
    // The furniture sum counts in tenths of a percent and the buff in whole percents: 125 from
    // furniture and 20 from buffs give 12.5 + 20 = 32.5, which the label shows as 33%.
    const float to = 0.1f * UpDataBase::GetTotalBuffData(EUpDataType::Fur, EValueType::Pct) +
                     BuffDataBase::GetTotalBuffData(EBuffType::IncomePct);
    const engine::Handle<engine::Text> text = _incomePctBuffText;
    // The count runs on fractions and rounds up just for the label. A total that is not finite
    // counts to 0.
    CountUpFloat(_incomePctPanel.Get(), CountFromPercentText(TextOf(text)), std::isfinite(to) ? to : 0.0f,
                 [text](float v) { SetText(text, Percent(CeilToInt(v))); });
}

// The target is rounded up before the count, so this one runs on whole numbers: 7.2 is counted to
// as 8.
void UIGame::PlayEatSpeedTextEffect() {
    const int to = CeilToInt(BuffDataBase::GetTotalBuffData(EBuffType::EatSpeedPct));
    const engine::Handle<engine::Text> text = _eatSpeedBuffText;
    CountUp(_eatSpeedPanel.Get(), SafeMath::TruncToInt(CountFromPercentText(TextOf(text))), to,
            [text](int v) { SetText(text, Percent(v)); });
}

// ---- Fly effects ----

void UIGame::PlayFly(int prefabKey, engine::Image* icon, std::function<void()> act) {
    // Shared by the money and diamond flights. The container, the root screen and the prefab may
    // each be missing; then no effect is made, and the delayed action still follows.
    PrefabContainer* prefabs = PrefabContainer::Instance();
    const engine::SceneObject* prefab = prefabs ? prefabs->GetPrefab(static_cast<EPrefabType>(prefabKey)) : nullptr;
    UIMain* main = Registry();
    engine::SceneObject* effect = nullptr;
    if (prefab && main) {
        // The copy hangs under the root screen's object and not under the HUD, so its visibility
        // does not depend on the HUD being open.
        effect = engine::SceneObject::Instantiate(prefab, main->gameObject());
        effect->transform()->SetLocalScale(glm::vec3(1.0f));
        effect->SetActive(true);
        // The flight goes from the HUD's own position to the icon. Without an icon both ends are
        // the same point.
        if (FlyEffect* fly = effect->GetComponent<FlyEffect>())
            fly->SetWorldTarget(transform()->position(), icon ? icon->transform()->position() : transform()->position());
    }
    // The action runs even without an effect to show: it carries the count-up or the tutorial.
    const engine::Handle<engine::SceneObject> effectHandle(effect);
    // The action comes before the effect is destroyed, so the count-up starts while the flight is
    // still on screen. Without an effect the handle is empty and there is nothing to destroy.
    ToolClass::DTDelayMethod(_delayTime, [act = std::move(act), effectHandle] {
        if (act) act();
        if (engine::SceneObject* e = effectHandle.Get()) engine::SceneObject::Destroy(e);
    });
}

void UIGame::PlayMoneyEffect(std::function<void()> act) {
    PlayFly(static_cast<int>(EPrefabType::MoneyEffect), _moneyIcon.Get(), std::move(act));
}

void UIGame::PlayDiamondEffect(std::function<void()> act) {
    PlaySound("diamond");
    PlayFly(static_cast<int>(EPrefabType::DiamondEffect), _diamondIcon.Get(), std::move(act));
}

// Puts the burst over a place in the restaurant by going from world to screen and from screen to
// the top panel's local space. It needs the burst, the panel and the main camera together, and
// does nothing if one is absent.
void UIGame::PlayPlaceFlyEffect(const glm::vec3& worldPos) {
    engine::ParticleSystem* burst = _flyEffect.Get();
    engine::RectTransform* top = _topPanel.Get();
    engine::Camera* camera = engine::Camera::main();
    if (!burst || !top || !camera) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    glm::vec2 local(0.0f);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(top, glm::vec2(screen), nullptr, local);
    burst->transform()->SetLocalPosition(glm::vec3(local, 0.0f));
    burst->gameObject()->SetActive(true);
    const engine::Handle<engine::ParticleSystem> handle(burst);
    // The burst is one shared object that is switched on and off, so it is hidden after a second
    // instead of being destroyed.
    ToolClass::DTDelayMethod(1.0f, [handle] {
        if (engine::ParticleSystem* b = handle.Get()) b->gameObject()->SetActive(false);
    });
}

// ---- Service rows ----

engine::Image* UIGame::NewAvatar(Row row, EGender gender, bool reuse) {
    // Gives a row one more visible avatar and puts it at the end of the queue. The result is null
    // without a container or a template, and then the queue has not changed, so callers count just
    // the avatars they really got.
    engine::RectTransform* container = row.container->Get();
    if (!container) return nullptr;
    engine::SceneObject* avatar = nullptr;
    // A hidden child is one that left the queue earlier and can serve again. Children waiting for
    // destruction are still in the list and must be passed over, or the new avatar would vanish
    // with them.
    if (reuse)
        for (const auto& child : container->gameObject()->children())
            if (!child->activeSelf() && !child->IsDestroying()) {
                avatar = child.get();
                break;
            }
    if (!avatar) {
        const engine::SceneObject* prefab = _humanPrefab.Get();
        if (!prefab) {
            engine::Log::Error("UIGame: no avatar template");
            return nullptr;
        }
        avatar = engine::SceneObject::Instantiate(prefab, container->gameObject());
    }
    engine::Image* image = avatar->GetComponent<engine::Image>();
    if (!image) image = avatar->AddComponent<engine::Image>();
    // Any gender other than Man gets the woman's picture, including None for a dish without a
    // guest.
    image->SetSprite(gender == EGender::Man ? _manIcon : _womanIcon);
    avatar->SetActive(true);
    // Adding at the back keeps the oldest avatar at the front, where RefreshServerCount takes it
    // away.
    row.queue->emplace_back(image);
    return image;
}

void UIGame::ClearRow(Row row) {
    // The queue goes with the container, so that no queued avatar outlives its object.
    row.queue->clear();
    if (engine::RectTransform* container = row.container->Get())
        for (const auto& child : container->gameObject()->children())
            if (!child->IsDestroying()) {
                // Hidden at once, so that the avatar is not seen if its destruction is carried out
                // later.
                child->SetActive(false);
                engine::SceneObject::Destroy(child.get());
            }
}

// One step for one row: a kind that is not hired empties the row whatever was asked, enqueue adds
// an avatar, and otherwise the oldest one leaves. The gender matters just when adding.
void UIGame::RefreshServerCount(Row row, bool hired, bool enqueue, EGender gender) {
    if (!hired) {
        ClearRow(row);
        return;
    }
    if (enqueue) {
        NewAvatar(row, gender, true);
        return;
    }
    // With a queue of a dead handle, A and B, the dead one is dropped, A is hidden and B stays. An
    // empty queue, or one with dead handles alone, ends without hiding anything.
    while (!row.queue->empty()) {
        engine::Handle<engine::Image> oldest = row.queue->front();
        row.queue->pop_front();
        // A dead avatar counts for nothing; the next one is removed instead.
        if (engine::Image* image = oldest.Get()) {
            // Hidden and not destroyed, so that NewAvatar can use it again.
            image->gameObject()->SetActive(false);
            return;
        }
    }
}

// Here and in the two methods below, the container and the queue of one kind are passed as a pair.
// Mixing them would put avatars in one row and count them in another.
void UIGame::RefreshChefServerCount(bool enqueue, EGender gender) {
    RefreshServerCount({&_chefServerHumans, &_chefQueue}, Common::HasChef(), enqueue, gender);
}

void UIGame::RefreshWaiterServerCount(bool enqueue, EGender gender) {
    RefreshServerCount({&_waiterServerHumans, &_waiterQueue}, Common::HasWaiter(), enqueue, gender);
}

void UIGame::RefreshCashierServerCount(bool enqueue, EGender gender) {
    RefreshServerCount({&_cashierServerHumans, &_cashierQueue}, Common::HasCashier(), enqueue, gender);
}

namespace {
// A missing dish, or a dish whose guest is gone, gives None instead of failing.
EGender GenderOf(const Food* food) {
    const Guest* guest = food ? food->_guest.Get() : nullptr;
    return guest ? guest->_gender : EGender::None;
}

// Counts the handles that still lead to an image. The plain queue length would include avatars
// destroyed elsewhere and leave the row too short.
int Live(const std::deque<engine::Handle<engine::Image>>& queue) {
    return static_cast<int>(std::count_if(queue.begin(), queue.end(), [](const auto& h) { return h.Get() != nullptr; }));
}
}  // namespace

void UIGame::RefreshNeedFood() {
    MenuController* book = MenuController::Instance();
    if (!book) return;
    const int tickets = book->GetMenuFoodCount();
    // With 5 tickets and 3 live avatars, 2 are added. If the row already has as many as there are
    // tickets, or more, the loop returns at its first ticket; this method takes none away.
    int missing = tickets - Live(_chefQueue);
    // Only the avatars the row lacks are added: the row already shows the others.
    for (const auto& [dish, list] : book->_FoodDic)
        for (const auto& ticket : list) {
            if (missing <= 0) return;
            if (!ticket.Get()) continue;
            // Counted down after a real success, so a failed avatar leaves the place for the next
            // ticket.
            if (NewAvatar({&_chefServerHumans, &_chefQueue}, GenderOf(ticket.Get()), false)) --missing;
        }
}

void UIGame::RefreshAlreadyFood() {
    FoodController* foods = FoodController::Instance();
    if (!foods) return;
    // The same reckoning as for the chef's row, with the dishes on the stations as the source. The
    // list's length is the goal, and entries whose dish is gone are skipped in the loop.
    int missing = static_cast<int>(foods->_foodStationList.size()) - Live(_waiterQueue);
    for (const auto& dish : foods->_foodStationList) {
        if (missing <= 0) return;
        if (!dish.Get()) continue;
        if (NewAvatar({&_waiterServerHumans, &_waiterQueue}, GenderOf(dish.Get()), false)) --missing;
    }
}

// Fills the row from the waiting guests once, without comparing it to what is already there, so a
// second run would double the avatars. The flag prevents that until ClearGuestSprite sets it back;
// later changes come through RefreshCashierServerCount.
void UIGame::RefreshAlreadyGuest() {
    if (_isCashInit) return;
    _isCashInit = true;
    CheckOutManager* checkout = CheckOutManager::Instance();
    if (!checkout) return;
    for (const auto& handle : checkout->_guestQueue)
        if (const Guest* guest = handle.Get()) NewAvatar({&_cashierServerHumans, &_cashierQueue}, guest->_gender, false);
}

// The images are destroyed while the handles still lead to them, and the queues are emptied
// afterwards. Dead handles are skipped on the way.
void UIGame::ClearGuestSprite() {
    for (auto* queue : {&_chefQueue, &_waiterQueue, &_cashierQueue}) {
        for (const auto& handle : *queue)
            if (engine::Image* image = handle.Get()) engine::SceneObject::Destroy(image->gameObject());
        queue->clear();
    }
    // The checkout row of the next restaurant is built afresh.
    _isCashInit = false;
}

// The old tween is killed even when there is no bar, so the stored handle does not keep an
// outdated run. The bar then fills from empty in the given time and drops back to zero, ready for
// the next piece of work.
void UIGame::RefreshRowProgress(engine::Image* fill, engine::TweenHandle& tween, float time) {
    tween.Kill();
    if (!fill) return;
    fill->SetFillAmount(0.0f);
    const engine::Handle<engine::Image> handle(fill);
    tween = engine::UiTweenShortcuts::FillAmount(fill, 1.0f, time).SetEase(engine::Ease::Linear).OnComplete([handle] {
        if (engine::Image* f = handle.Get()) f->SetFillAmount(0.0f);
    });
}

void UIGame::RefreshChefCurProgress(float time) { RefreshRowProgress(_chefProgressImage.Get(), _chefTweener, time); }
void UIGame::RefreshWaiterCurProgress(float time) { RefreshRowProgress(_waiterProgressImage.Get(), _waiterTweener, time); }
void UIGame::RefreshCashierCurProgress(float time) { RefreshRowProgress(_cashierProgressImage.Get(), _cashierTweener, time); }

// ---- Income pop-up ----

void UIGame::RefreshPreIncomeInfo(EFoodType foodType, float money, bool idDouble) {
    // A new income takes over the pop-up. Killing the growth stops the earlier animation from
    // working against the new one on the same scale.
    _preIncomeTweener.Kill();
    engine::RectTransform* panel = _preIncomePanel.Get();
    if (!panel) return;
    // Shrunk before it is switched on, so the panel does not flash at full size with the previous
    // text.
    ScaleTo(panel, 0.0f);
    if (!panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(true);
    if (engine::Image* icon = _preFoodIcon.Get()) icon->SetSprite("CardIcon/Item/" + std::string(EFoodTypeName(foodType)));
    SetText(_preIncomeText, "+" + CFunc::ObjToStr(money) + "$");
    Show(_doubleImage, idDouble);
    const engine::Handle<UIGame> self(this);
    // The closing is chained to the end of the growth: the panel grows for _fadeInTime, stays for
    // _delayCloseTime and is then shrunk by ClosePreIncomePanel.
    _preIncomeTweener = engine::TweenShortcuts::Scale(panel, _tweenerScale, _fadeInTime)
                            .SetEase(engine::Ease::OutBack)
                            .OnComplete([self] {
                                UIGame* hud = self.Get();
                                if (!hud) return;
                                // At most one closing is kept in the handle; an older one would
                                // shrink the panel too early.
                                hud->_preIncomeClose.Kill();
                                hud->_preIncomeClose = ToolClass::DTDelayMethod(hud->_delayCloseTime, [self] {
                                    if (UIGame* h = self.Get()) h->ClosePreIncomePanel();
                                });
                            });
}

// Shrinks the panel and leaves its object active. RefreshPreIncomeInfo therefore has to set the
// scale back to zero as well as check the active switch.
void UIGame::ClosePreIncomePanel() {
    if (engine::RectTransform* panel = _preIncomePanel.Get())
        engine::TweenShortcuts::Scale(panel, 0.0f, _fadeOutTime).SetEase(engine::Ease::Linear);
}

// ---- Announcement views ----

engine::SceneObject* UIGame::ShowHintView(const std::string& iconUrl, const std::string& hintTxt) {
    // Views are pooled: a hidden one from the list is used again, and a new one is made when all
    // are in use. The caller gets a visible view and returns it through RecycleHintView; the
    // result is null if the template or the area is missing.
    engine::SceneObject* view = nullptr;
    for (const auto& handle : _hintItemList)
        if (engine::SceneObject* v = handle.Get(); v && !v->activeSelf()) {
            view = v;
            break;
        }
    hasFreeItem = view != nullptr;
    if (!view) {
        const engine::SceneObject* prefab = _hintItem.Get();
        engine::RectTransform* area = _hintAreaContent.Get();
        if (!prefab || !area) {
            engine::Log::Error("UIGame: no announcement view template or area");
            return nullptr;
        }
        view = engine::SceneObject::Instantiate(prefab, area->gameObject());
        // The list remembers a view wherever it hangs at the moment. Searching the area's children
        // would miss those that RecycleHintView has moved to another parent.
        _hintItemList.emplace_back(view);
    }
    // A recycled view comes back at half size, so the scale is restored before use.
    view->transform()->SetLocalScale(glm::vec3(1.0f));
    if (engine::SceneObject* icon = view->FindChild("Image_icon"))
        if (engine::Image* image = icon->GetComponent<engine::Image>()) image->SetSprite(iconUrl);
    if (engine::SceneObject* label = view->FindChild("Text_hintText"))
        if (engine::Text* text = label->GetComponent<engine::Text>()) text->SetText(hintTxt);
    view->SetActive(true);
    return view;
}

// Hands a view back to the pool, with a flight to the target if there is one. The view counts as
// in use until it is hidden at the end, so ShowHintView cannot take it in mid-flight.
void UIGame::RecycleHintView(engine::SceneObject* item, engine::Transform* _targetTra) {
    if (!item) return;
    auto* target = dynamic_cast<engine::RectTransform*>(_targetTra);
    engine::RectTransform* area = _hintAreaContent.Get();
    const engine::Handle<engine::SceneObject> view(item);
    const engine::Handle<engine::RectTransform> areaHandle(area);
    // Hiding is what frees the view for the next use; moving it back to the area detaches it from
    // the target. It looks both objects up again, since either may be gone when the flight ends.
    auto putAway = [view, areaHandle] {
        engine::SceneObject* v = view.Get();
        if (!v) return;
        v->SetActive(false);
        if (engine::RectTransform* a = areaHandle.Get()) v->SetParent(a->gameObject(), false);
    };
    // A null target, or one that is no RectTransform, skips the flight and frees the view at once.
    if (!target) {
        putAway();
        return;
    }
    const glm::vec2 local = ToolClass::WorldToUI(nullptr, target, target);
    // The parent changes before the move starts, because the move is given in the new parent's
    // local coordinates.
    item->SetParent(target->gameObject(), true);
    engine::TweenShortcuts::Scale(item->transform(), 0.5f, _hintLerpTime).SetEase(engine::Ease::Linear);
    engine::TweenShortcuts::LocalMove(item->transform(), glm::vec3(local, 0.0f), _hintLerpTime)
        .SetEase(engine::Ease::InBack)
        .OnComplete(putAway);
}

// ---- Buff panels ----

void UIGame::FinishFoodBuff() {
    Show(_curSingleFoodPanel, false);
    // Both endings pass through here, the countdown running out and a panel refreshed too late, so
    // the switch in the user data is cleared in either case.
    if (UserData* user = UserData::inst().get()) user->SetFoodRewardSwitch(0);
}

// Works out the rest of the buff from its stored opening time, not from a running timer, so a
// later call continues where the buff really stands. With 90 seconds in all and 45 gone, the bar
// starts at 0.5, the label reads 45s and the tween runs for 45 seconds.
void UIGame::RefrshFoodBuffPanel() {
    Show(_curSingleFoodPanel, true);
    if (engine::Image* icon = _curSingleFoodIcon.Get()) icon->SetSprite("RewardIcon/doubleMoneyS");
    const RunState* tables = RunState::Tables();
    // Without loaded tables the buff is taken to last 90 seconds.
    const float total = static_cast<float>(tables && tables->config ? tables->config->thisFoodBuffTime : 90);
    UserData* user = UserData::inst().get();
    double elapsed = 0.0;
    if (user)
        elapsed = static_cast<double>(DateTime::Now().Ticks() - user->newFoodBuffOpenTime().Ticks()) /
                  static_cast<double>(DateTime::TicksPerSecond);
    // A device clock set back (or far forward) must not run the bar backwards or past its end.
    const float T = total > 0.0f ? total : 0.0f;
    // After the clamp the elapsed time lies between 0 and the total: a clock set back gives a full
    // buff, a clock far ahead ends it. A value that is not finite counts as used up.
    const float e = std::isfinite(elapsed) ? static_cast<float>(std::clamp(elapsed, 0.0, static_cast<double>(T))) : T;
    _singleProTw.Kill();
    engine::Image* fill = _curSingleProFillImage.Get();
    // A total of zero would divide by zero, so the bar is taken as full and the buff ends below.
    const float start = T > 0.0f ? e / T : 1.0f;
    if (fill) fill->SetFillAmount(start);
    const engine::Handle<UIGame> self(this);
    // The bar value is the used share, so the label shows the rest: at 0.75 of 90 seconds, 22.5
    // are left and the text is cut to 22s.
    auto write = [self, T](float value) {
        if (UIGame* hud = self.Get())
            SetText(hud->_lastSingleTimeText, std::to_string(static_cast<int>((1.0f - value) * T)) + "s");
    };
    // Nothing is left to run, so the end state is written directly and no tween is made.
    if (T - e <= 0.0f) {
        write(1.0f);
        if (fill) fill->SetFillAmount(1.0f);
        FinishFoodBuff();
        return;
    }
    const engine::Handle<engine::Image> fillHandle(fill);
    // One tween drives both the bar and the label, so they cannot drift apart. The remaining share
    // takes the remaining seconds, which keeps the speed equal to real time.
    _singleProTw = engine::Tweens::Float(start, 1.0f, T - e,
                                         [fillHandle, write](float v) {
                                             if (engine::Image* f = fillHandle.Get()) f->SetFillAmount(v);
                                             write(v);
                                         })
                       .SetEase(engine::Ease::Linear)
                       .OnComplete([self] {
                           if (UIGame* hud = self.Get()) hud->FinishFoodBuff();
                       });
}

// A second call kills the running countdown and starts its own, with its own closing action. The
// first text is written at once, so the label does not show an old time until the tween's first
// step.
void UIGame::ShowTVBuffPanel(float time, std::function<void()> comAct) {
    Show(_tvBuffPanel, true);
    _tvTweener.Kill();
    // A countdown never runs from a negative or unreadable time; it ends at once then.
    const float t = std::isfinite(time) && time > 0.0f ? time : 0.0f;
    const engine::Handle<engine::Text> text = _tvTimeText;
    SetText(text, ClockText(t));
    // The tweened value is the number of seconds left; going from t to 0 in t seconds takes one
    // off per second.
    _tvTweener = engine::Tweens::Float(t, 0.0f, t, [text](float v) { SetText(text, ClockText(v)); })
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([comAct = std::move(comAct)] {
                         if (comAct) comAct();
                     });
}

// The time is what remains for the given fill, not the time of a full bar: with 0.5 and 30, the
// half bar empties in 30 seconds. A time that is negative or not finite becomes zero.
void UIGame::ShowIncomeProgressPanel(float curValue, float time, std::function<void()> comAct) {
    Show(incomeProgPanel, true);
    _incomeProgTweener.Kill();
    // A fill that is not finite starts empty, and others are held between 0 and 1.
    const float from = std::isfinite(curValue) ? std::clamp(curValue, 0.0f, 1.0f) : 0.0f;
    const float t = std::isfinite(time) && time > 0.0f ? time : 0.0f;
    engine::Image* fill = incomeProgFillImage.Get();
    if (fill) fill->SetFillAmount(from);
    const engine::Handle<engine::Image> fillHandle(fill);
    _incomeProgTweener = engine::Tweens::Float(from, 0.0f, t,
                                               [fillHandle](float v) {
                                                   if (engine::Image* f = fillHandle.Get()) f->SetFillAmount(v);
                                               })
                             .SetEase(engine::Ease::Linear)
                             .OnComplete([comAct = std::move(comAct)] {
                                 if (comAct) comAct();
                             });
}

// Closing hides the panel and leaves the tween alone, so the countdown and its closing action
// still run to the end. The same holds for the income panel below.
void UIGame::CloseTVBuffPanel() { Show(_tvBuffPanel, false); }
void UIGame::CloseIncomeProgressPanel() { Show(incomeProgPanel, false); }

// The count comes from the scene's list of boxes. Zero, or no box manager, hides the panel; the
// text is written in both cases.
void UIGame::CheckBoxHint() {
    CreateExpressBox* boxes = CreateExpressBox::Instance();
    const int count = boxes ? static_cast<int>(boxes->_sceneEBoxList.size()) : 0;
    Show(_boxHintPanel, count > 0);
    SetText(_boxNumText, LocalText::Get(1027) + std::to_string(count));
}

// Plays one timed scene: the bubble grows while the gift rocks, the text is typed, the bubble
// stays for a while, and then it is hidden and the gift stands straight again.
void UIGame::OpenUpBoxHint() {
    engine::RectTransform* bubble = _giftHintBgImage.Get();
    engine::Image* icon = _giftIconImge.Get();
    if (!bubble) return;
    bubble->gameObject()->SetActive(true);
    ScaleTo(bubble, 0.0f);
    SetText(_giftHintText, "");
    // Stays empty when there is no icon; the last step kills it either way.
    engine::TweenHandle rock;
    if (icon) {
        // The swing starts at one end of its arc and goes to the opposite angle and back without
        // end, so it has to be stopped through the captured handle.
        icon->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, _eulerAngle));
        rock = engine::TweenShortcuts::LocalRotate(icon->transform(), glm::vec3(0.0f, 0.0f, -_eulerAngle), _rorateSpeed)
                   .SetEase(engine::Ease::Linear)
                   .SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::TweenShortcuts::Scale(bubble, 1.0f, _hintScaleTime).SetEase(engine::Ease::OutBack);
    const engine::Handle<UIGame> self(this);
    const std::string text = LocalText::Get(404);
    // The delay equals the growth time, so typing begins when the bubble has its full size.
    ToolClass::DTDelayMethod(_hintScaleTime, [self, text, rock] {
        UIGame* hud = self.Get();
        if (!hud) return;
        if (engine::Text* label = hud->_giftHintText.Get())
            engine::UiTweenShortcuts::Typewriter(label, text, hud->_textSpeed).SetEase(engine::Ease::Linear);
        // The wait covers the typing time and then _liveTime for reading, counted from the start
        // of the typing.
        ToolClass::DTDelayMethod(hud->_textSpeed + hud->_liveTime, [self, rock] {
            // Stopped before the HUD is looked up, because the endless swing has to end even if
            // the HUD is gone.
            rock.Kill();
            UIGame* h = self.Get();
            if (!h) return;
            if (engine::Image* i = h->_giftIconImge.Get()) i->transform()->SetLocalEulerAngles(glm::vec3(0.0f));
            Show(h->_giftHintBgImage, false);
        });
    });
}
