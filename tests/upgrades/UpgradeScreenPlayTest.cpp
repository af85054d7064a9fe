// The upgrade screen played by taps: opened from the HUD, a piece of furniture bought with money,
// a dish with diamonds and a chef through the advert; the restaurant then pays and cooks by the
// new levels.
#include <gtest/gtest.h>

#include <string>

#include "data/Common.h"
#include "data/GameData.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/system/StoredSettings.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeStandIns.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"
#include "simulation/NoviceController.h"
#include "support/RestaurantFixture.h"
#include "upgrades/CardEffects.h"
#include "upgrades/CurSelectFur.h"
#include "upgrades/FoodOSA.h"
#include "upgrades/FurnitureItemOSA.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/UIItemUpgrate.h"
#include "upgrades/UpgradePayViews.h"

namespace {

constexpr const char* kFurUpBtn = "PageFurniture/Detail/Content/UpBtn";

class UpgradeScreenPlayTest : public RestaurantFixture {
protected:
    // The first restaurant with its five pieces placed and their cards drawn, one more card drawn
    // (the HUD shows its furniture button from the sixth), a chef hired and the balances empty.
    void SetUp() override {
        RestaurantFixture::SetUp();
        ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
        for (const char* key : {"FirstCardGuide", "SecondCardGuide", "ThirdCardGuide", "ShowDrawCardGuide"})
            engine::StoredSettings::SetInt(key, 1);
        // Drawn as the card draw takes them: each piece gets its level-1 record.
        std::vector<Card> cards;
        for (int id = 1; id <= 6; ++id) cards.push_back(*Common::GetCardById(std::to_string(id)));
        CardEffects::Take(cards);
        ASSERT_TRUE(HireStaff("Cook1"));
        Economy()->RefreshDiamond(-Economy()->_diamond);
        Grant(-Economy()->Money());
        Hud()->CheckBtnActive();
    }
    static UIGame* Hud() { return UIGame::Registered(); }
    static UIItemUpgrate* Screen() { return UIItemUpgrate::Registered(); }
    static ItemUpPageOSA* Pages() { return Screen() ? Screen()->_pageOSA.Get() : nullptr; }
    // Money that is no guest's payment, told to the ledger.
    void Grant(int money) {
        Economy()->RefreshMoney(money);
        ledger.lastMoney = Economy()->Money();
    }
    static bool HudRedPoint(const char* button) {
        engine::SceneObject* b = Hud()->_bottomPanel->gameObject()->FindChild(button);
        engine::SceneObject* point = b ? b->FindChild("Image_redPoint") : nullptr;
        return point && point->activeSelf();
    }
    static int Level(const std::string& name) {
        const auto record = UpDataBase::GetUpData(name);
        return record ? record->_level : 0;
    }
    static bool Shown(const char* path) {
        engine::SceneObject* node = engine::SceneObject::Find(path);
        return node && node->activeInHierarchy();
    }
};

TEST_F(UpgradeScreenPlayTest, MoneyDiamondsAndAnAdvertBuyLevelsThatTheRestaurantThenUses) {
    Grant(1000);
    Hud()->RefreshRedPoint();
    EXPECT_TRUE(HudRedPoint("FurBtn")) << "a piece can be paid";

    ASSERT_TRUE(Tap("BottomPanel/FurBtn"));
    UIItemUpgrate* screen = Screen();
    ASSERT_TRUE(screen && screen->gameObject()->activeSelf());
    EXPECT_FALSE(PlayerCanMove()) << "the screen holds the player";
    ASSERT_TRUE(screen->_tableOSA);
    EXPECT_EQ(screen->_tableOSA->TabCount(), 3) << "staff exists at the first opening";
    FurnitureOSA* furniture = Pages()->furnitureOSA.Get();
    ASSERT_TRUE(furniture);
    EXPECT_EQ(furniture->Data.size(), 5u) << "the five placed pieces of the completed level";
    EXPECT_EQ(screen->_tableOSA->_curUnlockCount->text(), "5");

    // The cheapest piece payable carries the red point and the selection.
    FurnitureItemOSA* cheapest = furniture->leastMoneyItem.Get();
    ASSERT_TRUE(cheapest);
    EXPECT_TRUE(cheapest->_redPointImage->gameObject()->activeSelf());
    ASSERT_TRUE(Tap("PageFurniture/Grid/Content/Caiban"));
    CurSelectFur* panel = furniture->curSelectShowFur.Get();
    ASSERT_EQ(panel->_curUpData->_name, "Caiban");
    const UpgradePay::Quote offer = panel->_payViews->quote();
    ASSERT_EQ(offer.state, UpgradePay::State::Money);
    ASSERT_TRUE(Tap(kFurUpBtn));
    EXPECT_EQ(Level("Caiban"), 2);
    EXPECT_EQ(Economy()->Money(), 1000 - offer.price);
    auto* caiban = engine::SceneObject::Find("PageFurniture/Grid/Content/Caiban")->GetComponent<FurnitureItemOSA>();
    ASSERT_TRUE(caiban);
    EXPECT_EQ(caiban->_levelImageList[1]->sprite(), caiban->_colorStarSprite) << "two stars lit";
    EXPECT_EQ(caiban->_levelImageList[2]->sprite(), caiban->_grayStarSprite);

    // Diamonds for the dish: no money left, the diamond price exactly.
    Grant(-Economy()->Money());
    Hud()->RefreshRedPoint();
    EXPECT_FALSE(HudRedPoint("FurBtn")) << "nothing can be paid";
    ASSERT_TRUE(Tap("TabFood"));
    EXPECT_EQ(screen->curIndex, 1);
    const int dishIncome = Common::GetFoodIncome(EFoodType::Insalata).value_or(0);
    const auto diamondPrice = UpgradePay::DiamondPrice(10);
    ASSERT_TRUE(diamondPrice);
    Economy()->RefreshDiamond(*diamondPrice);
    Pages()->RefreshPage(EUpgratePageType::Food);
    Hud()->RefreshRedPoint();
    EXPECT_TRUE(HudRedPoint("MenuUpgradeBtn")) << "the dish can be paid with diamonds";
    ASSERT_TRUE(Tap("PageFood/Grid/Content/Insalata/Unlock/UpBtn"));
    EXPECT_EQ(Level("Insalata"), 2);
    EXPECT_EQ(Economy()->_diamond, 0);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Insalata).value_or(0), dishIncome + 1);

    // The chef through the advert, with nothing to pay.
    ASSERT_TRUE(UpgradePayViews::AdvertsAllowed());
    ASSERT_TRUE(Tap("TabNpc"));
    const float stationTime = Common::GetChefSpeed("Cook1", "Insalata").value_or(0.0f);
    ASSERT_TRUE(Play([] { return platform::NativeStandIns::ads().rewardedReady(); }, 600, "an advert loaded"));
    ASSERT_TRUE(Tap("PageNpc/Grid/Content/Cook1/Unlock/UpBtn"));
    ASSERT_TRUE(Play([] { return Level("Cook1") == 2; }, 60 * 20, "the advert's reward"));
    EXPECT_LT(Common::GetChefSpeed("Cook1", "Insalata").value_or(0.0f), stationTime);
    EXPECT_EQ(Economy()->Money(), 0);

    ASSERT_TRUE(Tap("UIItemUpgrate/Frame/CloseBtn"));
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    EXPECT_TRUE(PlayerCanMove());

    // The next guest pays the new income, as the ledger counts it; the staff run the room.
    ledger.dropStaleTickets = true;
    for (const char* name : {"Waiter1", "Cashier1"}) ASSERT_TRUE(HireStaff(name));
    const int payments = ledger.payments;
    ASSERT_TRUE(Play([&] { return ledger.payments > payments; }, 60 * 300, "a payment"));
    EXPECT_TRUE(ledger.faults.empty()) << ledger.faults.front();
    EXPECT_EQ(ledger.visits.back().amount % (dishIncome + 1), 0);
    EXPECT_EQ(Economy()->Money(), ledger.paid);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
