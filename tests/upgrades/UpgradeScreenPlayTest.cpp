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
#include "simulation/GameManager.h"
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
    // The cell's success effect plays as a copy under the UI root, for 3 s.
    const auto effects = [] {
        int n = 0;
        for (const auto& child : UIMain::inst()->gameObject()->children())
            if (child->name().find("UpEffect") != std::string::npos && !child->IsDestroying()) ++n;
        return n;
    };
    EXPECT_EQ(effects(), 1);

    // The chef through the advert, with nothing to pay.
    ASSERT_TRUE(UpgradePayViews::AdvertsAllowed());
    ASSERT_TRUE(Tap("TabNpc"));
    const float stationTime = Common::GetChefSpeed("Cook1", "Insalata").value_or(0.0f);
    ASSERT_TRUE(Play([] { return platform::NativeStandIns::ads().rewardedReady(); }, 600, "an advert loaded"));
    ASSERT_TRUE(Tap("PageNpc/Grid/Content/Cook1/Unlock/UpBtn"));
    ASSERT_TRUE(Play([] { return Level("Cook1") == 2; }, 60 * 20, "the advert's reward"));
    EXPECT_LT(Common::GetChefSpeed("Cook1", "Insalata").value_or(0.0f), stationTime);
    EXPECT_EQ(effects(), 1) << "the advert's level plays the chef cell's effect";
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

TEST_F(UpgradeScreenPlayTest, TheTutorialDialogueShowsUntilTheScreenIsClosedOnce) {
    NoviceController::Instance()->SetOpenNovice(true);
    ASSERT_TRUE(Tap("BottomPanel/FurBtn"));
    EXPECT_TRUE(Shown("UIMain/ShowLayer/UIGuide")) << "dialogue 1025";
    EXPECT_TRUE(Screen()->openGuide);
    ASSERT_TRUE(Tap("UIItemUpgrate/Frame/CloseBtn"));
    EXPECT_TRUE(engine::StoredSettings::HasKey("UpGuide"));
    EXPECT_FALSE(Shown("UIMain/ShowLayer/UIGuide"));
    EXPECT_TRUE(Hud()->_menuUpgradeBtn->gameObject()->activeSelf()) << "the dish button, as a dish record exists";
    ASSERT_TRUE(Tap("BottomPanel/FurBtn"));
    EXPECT_FALSE(Shown("UIMain/ShowLayer/UIGuide")) << "once only";
    ASSERT_TRUE(Tap("UIItemUpgrate/Frame/CloseBtn"));
}

TEST_F(UpgradeScreenPlayTest, AnAdvertRewardAfterABuyOrARestaurantSwitchChangesNothing) {
    ASSERT_TRUE(UpgradePayViews::AdvertsAllowed());
    // Long adverts: the reward comes well after what the player does meanwhile.
    platform::NativeStandIns::ads().settings().rewarded.showDuration = 20.0;
    ASSERT_TRUE(Play([] { return platform::NativeStandIns::ads().rewardedReady(); }, 600, "an advert loaded"));

    // The dish: an advert asked for, then the same level bought with money before it pays.
    ASSERT_TRUE(Tap("BottomPanel/MenuUpgradeBtn"));
    ASSERT_TRUE(Tap("PageFood/Grid/Content/Insalata/Unlock/UpBtn"));
    ASSERT_TRUE(platform::NativeStandIns::ads().showingFullScreen());
    Grant(10);
    Pages()->RefreshPage(EUpgratePageType::Food);
    ASSERT_TRUE(Tap("PageFood/Grid/Content/Insalata/Unlock/UpBtn"));
    ASSERT_EQ(Level("Insalata"), 2);
    ledger.lastMoney = Economy()->Money();
    ASSERT_TRUE(Play([] { return !platform::NativeStandIns::ads().showingFullScreen(); }, 60 * 40, "the advert ended"));
    EXPECT_EQ(Level("Insalata"), 2) << "the reward was for level 2, bought already";

    // The chef: an advert asked for, then the player goes to the second restaurant.
    ASSERT_TRUE(Play([] { return platform::NativeStandIns::ads().rewardedReady(); }, 600, "an advert loaded"));
    ASSERT_TRUE(Tap("TabNpc"));
    ASSERT_TRUE(Tap("PageNpc/Grid/Content/Cook1/Unlock/UpBtn"));
    ASSERT_TRUE(platform::NativeStandIns::ads().showingFullScreen());
    ASSERT_TRUE(Tap("UIItemUpgrate/Frame/CloseBtn"));
    Economy()->SaveNewScene("scene2");
    (*Economy()->_purchasedFurnitureDic)["scene2"] = {1, 2, 3, 4, 5};
    for (int id = 1; id <= 5; ++id) Economy()->SaveUnlockFurniture("scene2", id);
    // The other restaurant has a chef of the same name at the same level.
    UpDataMap second;
    second.insert_or_assign("Cook1", std::make_shared<UpDataBase>("Cook1", EUpDataType::Npc, 1, EValueType::Pct, 5.0f));
    User()->upDataDic().insert_or_assign("scene2", std::move(second));
    ledger.watching = false;
    GameManager::Instance()->LoadSceneByName("scene2");
    ASSERT_TRUE(StepUntil(
        [&] {
            GameManager* flow = GameManager::Instance();
            return flow->house() && !flow->switching() && Common::GetCurSceneName() == "scene2" && PlayerCanMove();
        },
        60 * 10, "in the second restaurant"));
    ASSERT_TRUE(
        StepUntil([] { return !platform::NativeStandIns::ads().showingFullScreen(); }, 60 * 40, "the advert ended"));
    const UpDataMap* first = User()->upDataDic().get("scene1");
    ASSERT_TRUE(first && first->get("Cook1"));
    EXPECT_EQ((*first->get("Cook1"))->_level, 1) << "the reward never reaches the restaurant left";
    ASSERT_TRUE(UpDataBase::GetUpData("Cook1"));
    EXPECT_EQ(UpDataBase::GetUpData("Cook1")->_level, 1) << "nor the same name in the restaurant entered";

    // The grids start again for the second restaurant: its free dish, no furniture of the first.
    Hud()->CheckBtnActive();
    Screen()->OnOpen(std::any(1));
    ASSERT_TRUE(Pages()->foodOSA);
    ASSERT_FALSE(Pages()->foodOSA->Data.empty());
    EXPECT_EQ(Pages()->foodOSA->Data.front().name, "coffee_1");
    EXPECT_EQ(Pages()->foodOSA->Data.size(), 1u);
    ASSERT_TRUE(Pages()->furnitureOSA);
    EXPECT_TRUE(Pages()->furnitureOSA->Data.empty());
    EXPECT_EQ(Pages()->furnitureOSA->_curSelectFurName, "");
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
