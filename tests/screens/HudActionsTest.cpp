// The HUD as the records reach it: it hears their announcements from its loading on, and the
// gold pig's button collects the offline money as one saved action, then flies the money and
// counts the counter up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HudFixture.h"
#include "data/GameData.h"
#include "data/RunState.h"

namespace {

class HudActions : public HudFixture {};

// Loaded inactive with its scene, the HUD has not woken yet; the income readout still follows.
TEST_F(HudActions, AHudNotYetShownHearsTheIncomeButCountsNoMoney) {
    ASSERT_FALSE(hud_->gameObject()->activeSelf());
    RunState::Current().announcements.incomeChanged();
    EXPECT_EQ(hud_->incomePctEffects, 1);
    economy_->RefreshMoney(10);
    EXPECT_EQ(hud_->moneyEffects, 0);
}

TEST_F(HudActions, ThePigsButtonSavesTheCollectionBeforeTheMoneyFlies) {
    economy_->Init();
    economy_->RefreshMoney(100);
    economy_->RefreshOfflineMoney(40);
    economy_->RefreshOfflineTime(300);
    hud_->OnOpen();
    ASSERT_TRUE(hud_->_offlineBtn);
    hud_->RefreshOfflineMoney();
    EXPECT_EQ(hud_->_offlineText->text(), UIGame::MoneyText(40));
    const int countUps = hud_->moneyEffects;

    hud_->_offlineBtn->Press();
    EXPECT_EQ(economy_->Money(), 140);
    EXPECT_EQ(economy_->SceneOfflineMoney(), 0);
    EXPECT_EQ(hud_->_offlineText->text(), UIGame::MoneyText(0));
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    ASSERT_NE(saved->moneyDic()->get("scene1"), nullptr);
    EXPECT_EQ(*saved->moneyDic()->get("scene1"), 140) << "on disk before any effect has run";
    EXPECT_EQ(saved->sceneOfflineMoney(), 0);
    EXPECT_EQ(hud_->moneyEffects, countUps + 1) << "the money's own count-up";

    Seconds(1.2f);
    EXPECT_EQ(hud_->moneyEffects, countUps + 2) << "and the one when the flying money lands";

    // An empty pig does nothing.
    hud_->_offlineBtn->Press();
    EXPECT_EQ(economy_->Money(), 140);
    Seconds(1.2f);
    EXPECT_EQ(hud_->moneyEffects, countUps + 2);
}

}  // namespace
