#pragma once

#include <functional>

#include "data/EFoodType.h"
#include "simulation/EGender.h"

namespace engine {
class RectTransform;
}

// The restaurant's calls to the HUD (screens/UIGame). Without a HUD it counts as hidden, a call
// does nothing and the money fly effect lands at once.
class HudPort {
public:
    virtual ~HudPort() = default;

    // The HUD's scene object is active.
    virtual bool Active() const { return false; }
    virtual void Open();
    virtual void Hide() {}
    virtual void RefreshLevelProgress(float) {}
    virtual void RefreshPreIncomeInfo(EFoodType, float, bool) {}
    virtual void PlayMoneyTextEffect() {}
    // The action runs when the coins land (may be empty).
    virtual void PlayMoneyEffect(std::function<void()> act) {
        if (act) act();
    }
    virtual void RefreshRedPoint() {}
    // The hint of delivery boxes standing.
    virtual void CheckBoxHint() {}
    // Shows or hides the upgrade and map buttons (and places hired staff not yet there).
    virtual void CheckBtnActive() {}
    // The furniture-upgrade button, and its rectangle for the tutorial's mask.
    virtual void SetFurBtnActive(bool) {}
    virtual engine::RectTransform* FurBtn() { return nullptr; }
    virtual void HighlightShopBtn(bool) {}
    virtual void ClearGuestSprite() {}
    virtual void RefreshChefServerCount(bool, EGender) {}
    virtual void RefreshWaiterServerCount(bool, EGender) {}
    virtual void RefreshCashierServerCount(bool, EGender) {}
    virtual void SetBtnInter(bool) {}
    // The level-progress panel, for the tutorial's mask.
    virtual engine::RectTransform* LevelProgressPanel() { return nullptr; }

    // The panels of the timed income buff: seconds left and the action when it ends.
    virtual void ShowTVBuffPanel(float, std::function<void()>) {}
    virtual void ShowIncomeProgressPanel(float, float, std::function<void()>) {}
    virtual void CloseTVBuffPanel() {}
    virtual void CloseIncomeProgressPanel() {}
    virtual void RefreshIncomeBuff() {}
};
