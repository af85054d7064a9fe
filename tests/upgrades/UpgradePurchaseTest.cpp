/*
 * Exercises buying one upgrade level, from the quote a screen would show to the records written to
 * the saved data. The fixture starts each test with a level-1 dish and no diamonds, and Shown()
 * prices that live record. The tests then change the balance, the record or the restaurant before
 * they pass the earlier quote to Buy, or the earlier request to Grant. So the quote has to be
 * taken before the change, or there would be nothing stale to refuse. Outcomes are read from the
 * live record and from the saved copy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DrawFixture.h"
#include "data/UpgradeLevels.h"
#include "upgrades/UpgradePurchase.h"

namespace {

using State = UpgradePay::State;

// The first restaurant's free dish at level 1: level 2 costs 10 and adds 1 to its price.
class UpgradePurchaseTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        economy_ = GameData::Instance();
        // RefreshDiamond adds its argument to the balance, so the negated balance brings it to
        // exactly 0.
        economy_->RefreshDiamond(-economy_->_diamond);
        UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Insalata", EUpDataType::Food, 1, EValueType::Num, 0.0f));
    }
    // Prices the live record afresh on each call, so a kept Quote goes stale as soon as the
    // balance or the record changes. When no rows are found, Rule gets a null pointer.
    UpgradePay::Quote Shown(bool adverts = false) const {
        const auto record = UpDataBase::GetUpData("Insalata");
        const auto rows = UpgradeLevels::Of(*record, "scene1");
        return UpgradePay::Rule(*record, rows ? &*rows : nullptr, UpgradePay::Current(adverts));
    }
    // Yields 0 when the save, the restaurant's map or the record is absent, so a missing save
    // fails the comparison with a level instead of dereferencing null.
    static int SavedLevel() {
        const std::shared_ptr<UserData> saved = Saved();
        const UpDataMap* records = saved ? saved->upDataDic().get("scene1") : nullptr;
        const auto* record = records ? records->get("Insalata") : nullptr;
        return record && *record ? (*record)->_level : 0;
    }
    GameData* economy_ = nullptr;
};

TEST_F(UpgradePurchaseTest, MoneyOrDiamondsPayTheLevelAndBothAreSavedAtOnce) {
    economy_->RefreshMoney(10);
    UpgradePay::Quote shown = Shown();
    ASSERT_EQ(shown.state, State::Money);
    UpgradePurchase::Result bought = UpgradePurchase::Buy("Insalata", shown, false);
    EXPECT_TRUE(bought.levelled && bought.saved);
    EXPECT_EQ(economy_->Money(), 0);
    EXPECT_EQ(UpDataBase::GetUpData("Insalata")->_level, 2);
    EXPECT_FLOAT_EQ(UpDataBase::GetUpData("Insalata")->_buffData, 1.0f);
    EXPECT_EQ(SavedLevel(), 2);
    // The fallback of -1 keeps a missing entry from passing as the expected balance of 0.
    EXPECT_EQ(Saved()->moneyDic()->get("scene1") ? *Saved()->moneyDic()->get("scene1") : -1, 0);

    // Five cards drawn: 13 money at a rate of 2 is 7 diamonds.
    for (int id = 1; id <= 5; ++id) economy_->SaveUnlockCard(id);
    // The first purchase left no money, so the offer has to turn to diamonds. Exactly 7 are given,
    // and the purchase must bring them back to 0.
    economy_->RefreshDiamond(7);
    shown = Shown();
    ASSERT_EQ(shown.state, State::Diamond);
    ASSERT_EQ(shown.diamondPrice, 7);
    bought = UpgradePurchase::Buy("Insalata", shown, false);
    EXPECT_TRUE(bought.levelled);
    EXPECT_EQ(economy_->_diamond, 0);
    EXPECT_EQ(SavedLevel(), 3);
    EXPECT_EQ(Saved()->diamond(), 0);
}

TEST_F(UpgradePurchaseTest, ABalanceThatDroppedSinceShowingSellsNothingAndOffersAgain) {
    economy_->RefreshMoney(10);
    const UpgradePay::Quote shown = Shown(true);
    // 10 - 5 leaves 5, less than the price of 10, while the quote in hand still says Money. Buy
    // has to price again, and with adverts allowed the new offer is Advert.
    economy_->RefreshMoney(-5);
    const UpgradePurchase::Result pressed = UpgradePurchase::Buy("Insalata", shown, true);
    EXPECT_FALSE(pressed.levelled);
    EXPECT_TRUE(pressed.press.recomputed);
    EXPECT_EQ(pressed.press.quote.state, State::Advert);
    EXPECT_EQ(economy_->Money(), 5);
    EXPECT_EQ(UpDataBase::GetUpData("Insalata")->_level, 1);
    EXPECT_FALSE(UpgradePurchase::Buy("NoSuchDish", shown, true).levelled);
}

struct GrantCase {
    const char* name;
    // Runs between asking for the advert and its reward.
    std::function<void(GameData&)> meanwhile;
    bool granted;
    int level;  // the record's level afterwards, in the first restaurant
};

class UpgradeGrant : public UpgradePurchaseTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(UpgradeGrant, AnAdvertRewardLevelsOnlyTheRecordItWasAskedFor) {
    const GrantCase& c = GetParam();
    const UpgradePay::Quote shown = Shown(true);
    ASSERT_EQ(shown.state, State::Advert);
    const UpgradePurchase::Request request = UpgradePurchase::RequestFor(*UpDataBase::GetUpData("Insalata"), shown);
    c.meanwhile(*economy_);
    // Read after the change, because the case that buys with money adds 10 and spends 10 inside
    // it.
    const int money = economy_->Money();
    EXPECT_EQ(UpgradePurchase::Grant(request), c.granted);
    // One case leaves another restaurant current, so the first is entered again before its record
    // is read.
    EnterRestaurant("scene1");
    EXPECT_EQ(UpDataBase::GetUpData("Insalata")->_level, c.level);
    EXPECT_EQ(economy_->Money(), money) << "an advert costs nothing";
    EXPECT_EQ(SavedLevel(), c.granted ? c.level : SavedLevel());
}

const GrantCase kGrants[] = {
    {"Unchanged", [](GameData&) {}, true, 2},
    {"BoughtWithMoneyMeanwhile",
     [](GameData& economy) {
         // Pays for level 2 exactly. The request was made at level 1, so its reward must be
         // refused and the level stay 2, not rise to 3.
         economy.RefreshMoney(10);
         const auto record = UpDataBase::GetUpData("Insalata");
         const auto rows = UpgradeLevels::Of(*record, "scene1");
         UpgradePurchase::Buy("Insalata", UpgradePay::Rule(*record, &*rows, UpgradePay::Current(false)), false);
     },
     false, 2},
    {"AfterARestaurantSwitch",
     [](GameData&) {
         // The second restaurant gets a record of the same name and level, so only the restaurant
         // tells the two apart.
         House* other = engine::SceneObject::Create("scene2")->AddComponent<House>();
         GameManager::Instance()->houseHandle() = other;
         UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Insalata", EUpDataType::Food, 1, EValueType::Num, 0));
     },
     false, 1},
    {"AtItsMaximum",
     [](GameData&) {
         // Replaces the level-1 record the request was made from.
         UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Insalata", EUpDataType::Food, 99, EValueType::Num, 0));
     },
     false, 99},
};
// The case name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeGrant, ::testing::ValuesIn(kGrants),
                         [](const ::testing::TestParamInfo<GrantCase>& i) { return std::string(i.param.name); });

}  // namespace
