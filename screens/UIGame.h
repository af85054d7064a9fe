#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/BaseUI.h"
#include "data/EFoodType.h"
#include "engine/input/Joystick.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/EGender.h"
#include "simulation/ports/HudPort.h"

// The in-restaurant HUD: money, diamonds and coupons with their count-ups and fly effects, the
// level bar, the income and eat-speed readouts, the upgrade and map buttons with their red
// points, the gold pig, the staff service rows, the income pop-up, the announcement views and
// the buff panels. It has no per-frame step: the restaurant, the card draw, the upgrade lists
// and the pop-ups push everything into it. Every part is a reference into its content file
// (content/screens/UIGame.json); a missing one is skipped. It is the restaurant's HudPort.
class UIGame : public BaseUI, public HudPort {
public:
    // The screen registry's HUD (UIMain's), or null: the one place the layers above find it.
    static UIGame* Registered();

    // ---- Bands, buttons and the level bar ----
    engine::Handle<engine::RectTransform> _topPanel;
    // The cooking list hides the bottom and middle bands while it is open.
    engine::Handle<engine::RectTransform> _bottomPanel;
    engine::Handle<engine::RectTransform> _middlePanel;
    engine::Handle<engine::Button> _settingBtn;
    // The three upgrade buttons; each has a child "Image_redPoint".
    engine::Handle<engine::Button> _furBtn;
    engine::Handle<engine::Button> _menuUpgradeBtn;
    engine::Handle<engine::Button> _npcUpgradeBtn;
    engine::Handle<engine::Button> _mapBtn;
    // The level-progress panel (the tutorial's mask targets it), its filled bar and text.
    engine::Handle<engine::RectTransform> _levelProgressPanel;
    engine::Handle<engine::Image> _levelProgressFill;
    engine::Handle<engine::Text> _levelProgressText;
    // The gold pig: stored offline money.
    engine::Handle<engine::RectTransform> _offlinePanel;
    engine::Handle<engine::Button> _offlineBtn;
    engine::Handle<engine::Image> _offlineMoneyImage;
    engine::Handle<engine::Text> _offlineText;
    engine::Handle<engine::Button> _moneyHeapBtn;
    engine::Handle<engine::Text> _moneyHeapText;
    engine::Handle<engine::Button> _newFoodBtn;
    engine::Handle<engine::Image> _foodIcon;
    // A developer button, hidden until the test panel shows it.
    engine::Handle<engine::Button> _cardGmBtn;
    // Swallows touches on the HUD while shown.
    engine::Handle<engine::Image> _unclickMaskImage;
    // The on-screen stick the player walks with.
    engine::Handle<engine::Joystick> _joystick;

    // ---- Counters ----
    engine::Handle<engine::RectTransform> _moneyImagePanel;
    engine::Handle<engine::Image> _moneyIcon;
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::RectTransform> _diamondImagePanel;
    engine::Handle<engine::Image> _diamondIcon;
    engine::Handle<engine::Text> _diamondText;
    engine::Handle<engine::RectTransform> _couponPanel;
    engine::Handle<engine::Text> _couponText;
    engine::Handle<engine::RectTransform> _incomePctPanel;
    engine::Handle<engine::Text> _incomePctBuffText;
    engine::Handle<engine::RectTransform> _eatSpeedPanel;
    engine::Handle<engine::Text> _eatSpeedBuffText;
    // A burst where a piece of furniture was placed.
    engine::Handle<engine::ParticleSystem> _flyEffect;

    // ---- Service rows ----
    std::string _manIcon;
    std::string _womanIcon;
    // One avatar (an object with an Image).
    engine::Handle<engine::SceneObject> _humanPrefab;
    engine::Handle<engine::RectTransform> _chefHintPanel;
    engine::Handle<engine::RectTransform> _waiterHintPanel;
    engine::Handle<engine::RectTransform> _cashierHintPanel;
    engine::Handle<engine::RectTransform> _chefServerHumans;
    engine::Handle<engine::RectTransform> _waiterServerHumans;
    engine::Handle<engine::RectTransform> _cashierServerHumans;
    engine::Handle<engine::Image> _chefProgressImage;
    engine::Handle<engine::Image> _waiterProgressImage;
    engine::Handle<engine::Image> _cashierProgressImage;
    // The avatars shown, oldest first.
    std::deque<engine::Handle<engine::Image>> _chefQueue;
    std::deque<engine::Handle<engine::Image>> _waiterQueue;
    std::deque<engine::Handle<engine::Image>> _cashierQueue;
    // The checkout row was built from the checkout queue (cleared with the rows).
    bool _isCashInit = false;

    // ---- Income pop-up ----
    engine::Handle<engine::RectTransform> _preIncomePanel;
    engine::Handle<engine::Image> _preFoodIcon;
    engine::Handle<engine::Text> _preIncomeText;
    engine::Handle<engine::Image> _doubleImage;
    float _tweenerScale = 1.2f;
    float _fadeInTime = 0.35f;
    float _fadeOutTime = 0.25f;
    float _delayCloseTime = 1.0f;

    // ---- Announcement views ----
    // A view with children "Image_icon" and "Text_hintText".
    engine::Handle<engine::SceneObject> _hintItem;
    engine::Handle<engine::RectTransform> _hintAreaContent;
    std::vector<engine::Handle<engine::SceneObject>> _hintItemList;
    bool hasFreeItem = false;
    float _hintLerpTime = 1.0f;

    // ---- Buff panels and the box counter ----
    engine::Handle<engine::RectTransform> _curSingleFoodPanel;
    engine::Handle<engine::Image> _curSingleFoodIcon;
    engine::Handle<engine::Image> _curSingleProFillImage;
    engine::Handle<engine::Text> _lastSingleTimeText;
    engine::Handle<engine::RectTransform> _tvBuffPanel;
    engine::Handle<engine::Text> _tvTimeText;
    engine::Handle<engine::RectTransform> incomeProgPanel;
    engine::Handle<engine::Image> incomeProgFillImage;
    engine::Handle<engine::RectTransform> _boxHintPanel;
    engine::Handle<engine::Text> _boxNumText;
    engine::Handle<engine::Image> _giftIconImge;
    engine::Handle<engine::RectTransform> _giftHintBgImage;
    engine::Handle<engine::Text> _giftHintText;

    // ---- Timings ----
    float _scaleTime = 0.5f;
    float _lerpTime = 0.5f;
    float _pgScaleValue = 1.15f;
    float _scaleValue = 1.1f;
    float _scaleTweenTime = 0.8f;
    float lerpTime = 0.3f;
    float _offsetY = 50.0f;
    // How long a fly effect lives before its action runs, seconds.
    float _delayTime = 1.0f;
    float _textSpeed = 1.0f;
    float _hintScaleTime = 0.3f;
    float _liveTime = 3.0f;
    float _eulerAngle = 30.0f;
    float _rorateSpeed = 0.6f;

    // ---- Frame ----
    // Binds the HUD port and hears the records' money, diamond and income announcements; loaded
    // inactive with the boot scene, so from its loading on as well as from its first activation.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;

    // ---- Data refresh, buttons, red points, level bar, gold pig ----
    void RefreshData();
    // The port's view of the HUD: shown, opened, hidden; the furniture button and the level
    // panel for the tutorial's masks.
    bool Active() const override;
    void Open() override { OnOpen(); }
    void Hide() override { OnHide(); }
    void SetFurBtnActive(bool on) override;
    engine::RectTransform* FurBtn() override;
    engine::RectTransform* LevelProgressPanel() override { return _levelProgressPanel.Get(); }
    void CheckBtnActive() override;
    void RefreshRedPoint() override;
    void RefreshLevelProgress(float ratio) override;
    void HighlightMoneyPanel(bool isHight);
    void HighlightCouponPanel(bool isHight);
    void SetCouponPanelState(bool state);
    // True lets the HUD's buttons work; false blocks them under the click mask.
    void SetBtnInter(bool state) override;
    void HighlightShopBtn(bool) override {}
    void RefreshOfflineMoney();
    void PlayGoldPigAni(bool TextAni);
    void ClickSettingBtn();
    void ClickFurBtn();
    void ClickMenuUpgradeBtn();
    void ClickNpcUpgradeBtn();
    void ClickMapBtn();
    void ClickOfflineBtn();
    void ClickShopBtn();

    // ---- Count-ups and fly effects ----
    void PlayMoneyTextEffect() override;
    void PlayDiamondTextEffect();
    void PlayCouponTextEffect();
    void PlayIncomePctTextEffect();
    void PlayEatSpeedTextEffect();
    void RefreshIncomeBuff() override { PlayIncomePctTextEffect(); }
    void RefreshEatSpeedBuff() { PlayEatSpeedTextEffect(); }
    // The action runs when the effect lands (may be empty).
    void PlayMoneyEffect(std::function<void()> act) override;
    void PlayDiamondEffect(std::function<void()> act);
    void PlayPlaceFlyEffect(const glm::vec3& worldPos);

    // ---- Service rows, pop-up, views, buffs ----
    // One avatar more (enqueue) or less; without staff of that kind the row is cleared.
    void RefreshChefServerCount(bool enqueue, EGender gender) override;
    void RefreshWaiterServerCount(bool enqueue, EGender gender) override;
    void RefreshCashierServerCount(bool enqueue, EGender gender) override;
    // Build a row when it is shown: pending orders, dishes on the counter, the checkout queue.
    void RefreshNeedFood();
    void RefreshAlreadyFood();
    void RefreshAlreadyGuest();
    // Shows and builds the row of each hired kind whose row is hidden (the staff check).
    void ShowHiredRows();
    void ClearGuestSprite() override;
    void RefreshChefCurProgress(float time);
    void RefreshWaiterCurProgress(float time);
    void RefreshCashierCurProgress(float time);
    void RefreshPreIncomeInfo(EFoodType foodType, float money, bool idDouble) override;
    void ClosePreIncomePanel();
    engine::SceneObject* ShowHintView(const std::string& iconUrl, const std::string& hintTxt);
    void RecycleHintView(engine::SceneObject* item, engine::Transform* _targetTra);
    void RefrshFoodBuffPanel();
    void ShowTVBuffPanel(float time, std::function<void()> comAct) override;
    void ShowIncomeProgressPanel(float curValue, float time, std::function<void()> comAct) override;
    void CloseTVBuffPanel() override;
    void CloseIncomeProgressPanel() override;
    void CheckBoxHint() override;
    void OpenUpBoxHint();
    // The panels a screen above raises over itself: level bar, money, diamonds, income and eat
    // speed (those there are).
    std::vector<engine::RectTransform*> DataViews() const;
    // The transform of a button, for fly targets; null without it.
    static engine::Transform* ButtonTransform(const engine::Handle<engine::Button>& button);

    // ---- Texts ----
    // The money format of the counters.
    static std::string MoneyText(int value);
    // What a count-up starts from: the number its text shows, 0 for an empty or unreadable
    // text, held at the int range.
    static int CountFromMoneyText(const std::string& text);
    static int CountFromPlainText(const std::string& text);
    // "{0}%" texts: the number before the last character.
    static float CountFromPercentText(const std::string& text);
    // The television countdown: "hh:mm:ss" of whole seconds.
    static std::string ClockText(float seconds);

    // What the HUD was last told (the calls seen so far), for the restaurant's own checks.
    float levelProgress = 0.0f;
    int levelProgressCalls = 0;
    int moneyEffects = 0;
    int diamondEffects = 0;
    int incomePctEffects = 0;

private:
    // Money and diamond changes count up only while the HUD is shown; the income readout always.
    void JoinAnnouncements();
    void OnMoneyChanged();
    void OnDiamondsChanged();

    struct Row {
        engine::Handle<engine::RectTransform>* container;
        std::deque<engine::Handle<engine::Image>>* queue;
    };
    void RefreshServerCount(Row row, bool hired, bool enqueue, EGender gender);
    engine::Image* NewAvatar(Row row, EGender gender, bool reuse);
    void ClearRow(Row row);
    void RefreshRowProgress(engine::Image* fill, engine::TweenHandle& tween, float time);
    // One count-up: from -> to over _scaleTime on real time, the panel at 1.3 while it runs.
    void CountUp(engine::RectTransform* panel, int from, int to, std::function<void(int)> write);
    void CountUpFloat(engine::RectTransform* panel, float from, float to, std::function<void(float)> write);
    void StartPulse(engine::Button* button, engine::TweenHandle& tween);
    void PlayFly(int prefabKey, engine::Image* icon, std::function<void()> act);
    void FinishFoodBuff();

    glm::vec2 _bottomDefPos{0.0f};
    glm::vec3 _offlineBtnDefPos{0.0f};
    bool _checkFurRedPoint = false;
    bool _checkNpcRedPoint = false;
    bool _checkFoodRedPoint = false;
    engine::TweenHandle _furTweener;
    engine::TweenHandle _npcUpTweener;
    engine::TweenHandle _menuUpTweener;
    engine::TweenHandle _chefTweener;
    engine::TweenHandle _waiterTweener;
    engine::TweenHandle _cashierTweener;
    engine::TweenHandle _preIncomeTweener;
    engine::TweenHandle _preIncomeClose;
    engine::TweenHandle _singleProTw;
    engine::TweenHandle _tvTweener;
    engine::TweenHandle _incomeProgTweener;
};
