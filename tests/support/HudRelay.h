/*
 * Forwards HUD calls one for one to whatever Next() returns, with no condition, record or default
 * answer of its own. A derived fake overrides the calls it studies and, if play should go on as
 * usual, calls the HudRelay version from its override so that the HUD underneath still acts.
 * Queries take the same path as commands, so the caller gets the answers of the HUD below.
 */
#pragma once

#include "simulation/ports/HudPort.h"
#include "support/PortRelay.h"

namespace test {

// A HUD fake that passes every call on to the HUD underneath (the real one in a play test, the
// base without one); a test derives from it and records the calls it looks at.
class HudRelay : public HudPort, public PortRelay<HudPort> {
public:
    bool Active() const override { return Next().Active(); }
    void Open() override { Next().Open(); }
    void Hide() override { Next().Hide(); }
    void RefreshLevelProgress(float ratio) override { Next().RefreshLevelProgress(ratio); }
    void RefreshPreIncomeInfo(EFoodType food, float money, bool isDouble) override {
        Next().RefreshPreIncomeInfo(food, money, isDouble);
    }
    void PlayMoneyTextEffect() override { Next().PlayMoneyTextEffect(); }
    // The callback is moved down and no copy stays here, so an override that wants to wrap or
    // inspect act must do so before passing it on.
    void PlayMoneyEffect(std::function<void()> act) override { Next().PlayMoneyEffect(std::move(act)); }
    void RefreshRedPoint() override { Next().RefreshRedPoint(); }
    void CheckBoxHint() override { Next().CheckBoxHint(); }
    void CheckBtnActive() override { Next().CheckBtnActive(); }
    void SetFurBtnActive(bool on) override { Next().SetFurBtnActive(on); }
    // The pointer comes straight from the HUD underneath; the relay neither owns nor checks it.
    engine::RectTransform* FurBtn() override { return Next().FurBtn(); }
    void HighlightShopBtn(bool on) override { Next().HighlightShopBtn(on); }
    void ClearGuestSprite() override { Next().ClearGuestSprite(); }
    void RefreshChefServerCount(bool enqueue, EGender gender) override {
        Next().RefreshChefServerCount(enqueue, gender);
    }
    void RefreshWaiterServerCount(bool enqueue, EGender gender) override {
        Next().RefreshWaiterServerCount(enqueue, gender);
    }
    void RefreshCashierServerCount(bool enqueue, EGender gender) override {
        Next().RefreshCashierServerCount(enqueue, gender);
    }
    void SetBtnInter(bool state) override { Next().SetBtnInter(state); }
    engine::RectTransform* LevelProgressPanel() override { return Next().LevelProgressPanel(); }
    // Whether and when end runs is left to the HUD underneath; the relay never calls it.
    void ShowTVBuffPanel(float left, std::function<void()> end) override {
        Next().ShowTVBuffPanel(left, std::move(end));
    }
    void ShowIncomeProgressPanel(float fraction, float left, std::function<void()> end) override {
        Next().ShowIncomeProgressPanel(fraction, left, std::move(end));
    }
    void CloseTVBuffPanel() override { Next().CloseTVBuffPanel(); }
    void CloseIncomeProgressPanel() override { Next().CloseIncomeProgressPanel(); }
    void RefreshIncomeBuff() override { Next().RefreshIncomeBuff(); }
};

}  // namespace test
