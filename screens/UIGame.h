#pragma once

#include <functional>

#include "core/BaseUI.h"
#include "data/EFoodType.h"
#include "engine/input/Joystick.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"
#include "simulation/EGender.h"

// The in-game HUD. For now it keeps what the restaurant tells it (the level bar's value, the
// income pop-up, the three service queues, the button switch) and counts the calls, so play can
// be followed; the texts, icons and animations come with the HUD's own screens.
class UIGame : public BaseUI {
public:
    // The level-progress panel the tutorial's mask targets.
    engine::Handle<engine::RectTransform> _levelProgressPanel;
    // The on-screen stick the player walks with.
    engine::Handle<engine::Joystick> _joystick;
    // Length of the bar and text animations, seconds.
    float _scaleTime = 0.5f;
    // Delay of the money fly effect before its action, seconds.
    float _moneyEffectDelay = 1.0f;

    // The HUD's bottom and middle panels; the cooking list hides them while it is open.
    engine::Handle<engine::RectTransform> _bottomPanel;
    engine::Handle<engine::RectTransform> _middlePanel;

    // Each showing asks the restaurant for the level bar.
    void OnShow(const std::any& tuple) override;

    void RefreshLevelProgress(float ratio);
    void PlayMoneyTextEffect() { ++moneyEffects; }
    void PlayDiamondTextEffect() { ++diamondEffects; }
    void PlayIncomePctTextEffect() { ++incomePctEffects; }
    void RefreshIncomeBuff() { PlayIncomePctTextEffect(); }
    // The action runs when the effect lands.
    void PlayMoneyEffect(std::function<void()> act);
    void RefreshPreIncomeInfo(EFoodType food, float money, bool isDouble);
    void RefreshRedPoint() { ++redPointRefreshes; }
    // Which upgrade and map buttons show.
    void CheckBtnActive() { ++btnActiveChecks; }
    void HighlightShopBtn(bool) {}
    void CheckBoxHint();
    void ClearGuestSprite();
    // One guest icon more (enqueue) or less; without staff of that kind the queue is emptied.
    void RefreshChefServerCount(bool enqueue, EGender gender);
    void RefreshWaiterServerCount(bool enqueue, EGender gender);
    void RefreshCashierServerCount(bool enqueue, EGender gender);
    // True lets the HUD's buttons work; false blocks them.
    void SetBtnInter(bool state) { buttonsInteractive = state; }

    // What the HUD was last told.
    float levelProgress = 0.0f;
    int levelProgressCalls = 0;
    int moneyEffects = 0;
    int diamondEffects = 0;
    int incomePctEffects = 0;
    int moneyFlyEffects = 0;
    int redPointRefreshes = 0;
    int btnActiveChecks = 0;
    EFoodType lastIncomeFood = EFoodType::None;
    float lastIncome = 0.0f;
    bool lastIncomeDouble = false;
    int incomeInfos = 0;
    bool boxHintShown = false;
    int boxHintCount = 0;
    int chefQueue = 0;
    int waiterQueue = 0;
    int cashierQueue = 0;
    bool buttonsInteractive = true;
};
