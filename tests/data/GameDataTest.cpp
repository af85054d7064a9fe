/*
 * Checks how the game's economy changes in memory and how those changes reach the player's saved
 * record. GameData does the arithmetic and its limits, while after Init it works on the very
 * containers UserData holds, so a change made through one is seen through the other. The tests
 * change amounts and lists through GameData, then look at both sides and, where saving matters, at
 * the file. Set-up has a fixed order: tables, store, restaurant, then Init. Without Init a
 * GameData keeps its changes to itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "engine/system/FileIO.h"
#include "screens/UIMain.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

class Economy : public DataFixture {
protected:
    // The scene's row goes into the tables before the store and the restaurant are started, and
    // Init comes last, once there is a record to share containers with.
    void SetUp() override {
        DataFixture::SetUp();
        SceneData first;
        first.id = "1";
        first.name = "scene1";
        tables_->sceneDataDic.insert_or_assign("scene1", first);
        MakeStore().initDB();
        EnterRestaurant("scene1");
        data_ = GameData::Instance();
        data_->Init();
        // A plain pointer to the record that UserData::inst() owns. It is taken after initDB and
        // would be left behind if a test replaced the record.
        record_ = UserData::inst().get();
    }
    // The HUD, shown or hidden.
    UIGame* MakeHud(bool active) {
        // GameData finds the HUD through UIMain, so the screen has to be hooked up there. A hidden
        // HUD still exists and is reachable; only its object is inactive.
        auto* main = engine::SceneObject::Create("UIMain")->AddComponent<UIMain>();
        auto* hudObject = engine::SceneObject::Create("UIGame");
        main->_uiGame = hudObject->AddComponent<UIGame>();
        hudObject->SetActive(active);
        return main->_uiGame.Get();
    }
    // Replaces the restaurant's whole target table, so a second call would not add to the first
    // one's rows.
    void AddTargets(const std::vector<UpTarget>& rows) {
        SceneUpTarget table;
        table.sceneName = "scene1";
        table.TargetData = rows;
        tables_->upTargetDic.insert_or_assign("scene1", table);
    }

    GameData* data_ = nullptr;
    UserData* record_ = nullptr;
};

// The first three checks compare the handles and not the contents: both sides must point to one
// container, since equal copies would drift apart at the first change.
TEST_F(Economy, SetUpSharesThePlayerStateContainersAndUnlocksTheFirstRestaurant) {
    EXPECT_EQ(data_->_moneyDic, record_->moneyDic());
    EXPECT_EQ(data_->_unlockCardDic, record_->unlockCardDic());
    EXPECT_EQ(data_->_upgradeDic, record_->upgradeDicNew());
    EXPECT_EQ(*data_->_unlockSceneList, std::vector<std::string>{"scene1"});
    EXPECT_EQ(data_->_diamond, 10);

    // A player with restaurants keeps them as they are.
    record_->SetUnlockSceneList(std::make_shared<TextList>(TextList{"scene2", "scene3"}));
    // Init runs a second time on a record that already has a list, and must not put scene1 back
    // in.
    data_->Init();
    EXPECT_EQ(*data_->_unlockSceneList, (std::vector<std::string>{"scene2", "scene3"}));
}

TEST_F(Economy, AmountsStopAtZeroAndAtTheTopOfTheRange) {
    EXPECT_EQ(data_->Money(), 0);
    EXPECT_EQ(data_->CurScore(), 0);
    EXPECT_EQ(data_->CardNum(), 0);
    EXPECT_TRUE(data_->_moneyDic->empty());  // reading made no entry

    // Taking from a restaurant without an entry stops at 0, yet unlike reading it does create the
    // entry.
    data_->RefreshMoney(-50);
    EXPECT_EQ(data_->Money(), 0);
    EXPECT_TRUE(data_->_moneyDic->contains("scene1"));
    data_->RefreshMoney(30);
    data_->RefreshMoney(-50);
    EXPECT_EQ(data_->Money(), 0);
    // The balance is 0 here, so this brings it to 5 below the top. Adding 100 would overflow an
    // int and has to stop at the top instead.
    data_->RefreshMoney(kMax - 5);
    data_->RefreshMoney(100);
    EXPECT_EQ(data_->Money(), kMax);
    EXPECT_EQ(*record_->moneyDic()->get("scene1"), kMax);

    // Ten diamonds are already there from the start, so adding the largest int goes past the range
    // and is capped.
    data_->RefreshDiamond(kMax);
    EXPECT_EQ(data_->_diamond, kMax);
    EXPECT_EQ(record_->diamond(), kMax);
    data_->RefreshDiamond(-kMax);
    data_->RefreshDiamond(-1);
    EXPECT_EQ(data_->_diamond, 0);
    data_->RefreshCoupon(kMax);
    data_->RefreshCoupon(kMax);
    EXPECT_EQ(record_->coupon(), kMax);
    data_->RefreshLevelScore(kMax);
    data_->RefreshLevelScore(1);
    EXPECT_EQ(data_->CurScore(), kMax);
    // The smallest int has no positive counterpart, so it can't be handled by negating it. Added
    // to the full score it gives -1, which is held at 0.
    data_->RefreshLevelScore(std::numeric_limits<int>::min());
    EXPECT_EQ(data_->CurScore(), 0);

    // Called one by one: g++ 12 under ASan misreports a loop over member-function pointers.
    data_->RefreshSceneKey(-3);
    data_->RefreshGuestCount(-3);
    data_->RefreshRewardAdsCount(-3);
    data_->RefreshInterAdsCount(-3);
    data_->RefreshOfflineMoney(-3);
    EXPECT_EQ(data_->_keyCount, 0);
    EXPECT_EQ(record_->guestCount(), 0);
    EXPECT_EQ(record_->sceneOfflineMoney(), 0);
}

TEST_F(Economy, CardAndFurnitureListsHoldNoDuplicates) {
    data_->SaveUnlockCard(7);
    data_->SaveUnlockCard(3);
    data_->SaveUnlockCard(7);
    // Cards were saved as 7, 3, 7 and come back sorted, as purchased furniture does below.
    EXPECT_EQ(*record_->unlockCardDic()->get("scene1"), (std::vector<int>{3, 7}));
    EXPECT_EQ(data_->CardNum(), 2);
    data_->SavePurchasedFurniture(9);
    data_->SavePurchasedFurniture(1);
    EXPECT_EQ(*data_->_purchasedFurnitureDic->get("scene1"), (std::vector<int>{1, 9}));
    data_->SaveUnlockFurniture("scene1", 7);
    data_->SaveUnlockFurniture("scene1", 3);
    data_->SaveUnlockFurniture("scene1", 7);
    // Unlocked furniture drops duplicates too but keeps the order of saving, 7 before 3.
    EXPECT_EQ(*record_->unlockFurnitureDic()->get("scene1"), (std::vector<int>{7, 3}));
    data_->SaveNewScene("scene2");
    data_->SaveNewScene("scene2");
    EXPECT_EQ(*record_->unlockSceneList(), (std::vector<std::string>{"scene1", "scene2"}));

    data_->SaveInteractData("scene1", 12, 1);
    data_->SaveInteractData("scene1", 12, 2);
    data_->SaveInteractData("scene1", 12, 3);
    data_->SaveInteractData("scene1", 12, 2);
    // The mark is cleared so that the check below sees only what the reordering does to it.
    record_->SetNeedsave(false);
    // The list is 1, 2, 3 because the second 2 was dropped. Choosing 3 moves it to the front and
    // leaves the others in their order.
    data_->ChangeCurInteractOrder("scene1", 12, 3);
    EXPECT_EQ(*record_->interactDic()->get("scene1")->get(12), (std::vector<int>{3, 1, 2}));
    EXPECT_FALSE(record_->needsave());
    data_->ChangeCurInteractOrder("scene9", 12, 3);
    EXPECT_TRUE(Logged(engine::LogType::Error, "ChangeCurInteractOrder"));
}

TEST_F(Economy, TheKeyListChangesWithoutMarkingTheRecord) {
    // Saving first makes the file match the memory and clears the mark, so any later difference
    // comes from the key list.
    ASSERT_TRUE(UserData::saveuserData());
    const auto file = SaveFolder() / "db_userdata.dat";
    const auto before = engine::FileIO::ReadBytes(file).value;
    data_->SaveSceneKeyList("scene2");
    EXPECT_EQ(*record_->sceneKeyList(), std::vector<std::string>{"scene2"});
    EXPECT_FALSE(record_->needsave());
    // Saving an unmarked record reports success without writing, so the true here says nothing
    // about the new key being on disk.
    EXPECT_TRUE(UserData::saveuserData());
    EXPECT_EQ(engine::FileIO::ReadBytes(file).value, before);
    // The next change that marks the record takes it along.
    data_->RefreshCoupon(1);
    EXPECT_TRUE(UserData::saveuserData());
    EXPECT_NE(tbl_db::read("userdata").find(R"("sceneKeyList":["scene2"])"), std::string::npos);
}

TEST_F(Economy, OfflineMoneyBecomesRealMoneyAndTheHudCountsIt) {
    UIGame* hud = MakeHud(true);
    data_->RefreshMoney(5);
    data_->RefreshOfflineMoney(120);
    data_->OfflineMoneyToReal();
    // 5 plus the 120 waiting offline. The HUD counts two effects, one for each change of real
    // money; filling the offline amount shows none.
    EXPECT_EQ(data_->Money(), 125);
    EXPECT_EQ(data_->_sceneOfflineMoney, 0);
    EXPECT_EQ(record_->sceneOfflineMoney(), 0);
    EXPECT_EQ(hud->moneyEffects, 2);
    data_->RefreshDiamond(1);
    EXPECT_EQ(hud->diamondEffects, 1);

    hud->gameObject()->SetActive(false);
    data_->RefreshMoney(1);
    EXPECT_EQ(hud->moneyEffects, 2);
}

TEST_F(Economy, DiamondPricesUseTheExchangeRateOfTheCurrentCardCount) {
    EXPECT_FALSE(data_->ExchangeDia(10));
    EXPECT_TRUE(Logged(engine::LogType::Error, "no score targets"));

    // The fields are texts: the card count comes first and the exchange rate last. With no card
    // the rate is 100 money for a diamond, and with one card it is 0.
    AddTargets({{"0", "100", "100"}, {"1", "200", "0"}});
    struct Case {
        int money;
        int diamonds;
    };
    // A started hundred costs a whole diamond: 1 and 100 both cost 1, while 101 costs 2.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{100, 1}, Case{101, 2}, Case{kMax, 21474836}}) {
        EXPECT_EQ(data_->ExchangeDia(c.money), c.diamonds) << c.money;
    }
    // An exchange rate of 0 gives no price instead of a division by zero.
    data_->SaveUnlockCard(1);
    // An error was already logged by the first call above, so the log is emptied to count only the
    // one for the zero rate.
    logs_.clear();
    EXPECT_FALSE(data_->ExchangeDia(10));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
    // No row for the card count.
    data_->SaveUnlockCard(2);
    EXPECT_FALSE(data_->ExchangeDia(10));
}

TEST_F(Economy, BuffAndValueTypesComeFromTheirNames) {
    struct Case {
        const char* name;
        EBuffType type;
    };
    // A known name is also found inside a longer one, as in x_incomePct_2. When eatingPct and
    // incomePct are both present, eatingPct decides. Upper and lower case matter, so LuckyCat is
    // no match.
    const Case cases[] = {
        {"advertising", EBuffType::IncomePct},
        {"luckyCat", EBuffType::IncomeNum},
        {"bigEater", EBuffType::TwoMenuPct},
        {"eatingPct_incomePct", EBuffType::EatSpeedPct},
        {"x_incomePct_2", EBuffType::IncomePct},
        {"chefTraining", EBuffType::CookingSpeedPct},
        {"cashierTraining", EBuffType::CashSpeedPct},
        {"waiterTraining", EBuffType::WaiterSpeedPct},
        {"LuckyCat", EBuffType::None},
        {"", EBuffType::None},
    };
    for (const auto& c : cases) EXPECT_EQ(GameData::GetBuffType(c.name), c.type) << c.name;
    EXPECT_EQ(GameData::GetUpValueType("pct"), EValueType::Pct);
    EXPECT_EQ(GameData::GetUpValueType("num"), EValueType::Num);
    EXPECT_EQ(GameData::GetUpValueType("Pct"), EValueType::None);
}

TEST_F(Economy, TheOlderUpgradeStoreAnswersLevelOneWithoutAnEntry) {
    EXPECT_EQ(data_->GetUpgradeLevel("scene1", EUpgradeOption::Income, 0, true), 1);
    auto entry = std::make_shared<UpgradeBase>();
    // The last argument of GetUpgradeLevel picks the number: true reads the first value, 4, and
    // false the third, 6.
    entry->SetData(4, 10, 6, 2);
    data_->SaveUpgradeOption("scene1", EUpgradeOption::Income, 0, entry);
    EXPECT_EQ(data_->GetUpgradeLevel("scene1", EUpgradeOption::Income, 0, true), 4);
    EXPECT_EQ(data_->GetUpgradeLevel("scene1", EUpgradeOption::Income, 0, false), 6);
    EXPECT_EQ(data_->GetUpgradeLevel("scene1", EUpgradeOption::Menu, 0, false), 1);
    // Compares addresses: the record must hold this very entry, so a later change to it is part of
    // the next save.
    EXPECT_EQ(record_->upgradeDicNew()->get("scene1")->get(EUpgradeOption::Income)->get(0)->get(), entry.get());
}

TEST_F(Economy, PlayTimeCountsOneStepPerSecondOfFixedSteps) {
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) data_->FixedUpdate();
    };
    steps(10);
    EXPECT_EQ(data_->_totalGameTime, 0.0);  // not counting before set-up

    data_->_startTimer = true;
    steps(50);  // fifty steps of 0.02 s stay just below a second
    EXPECT_EQ(record_->gameTimeBy5Min(), 0);
    steps(1);
    EXPECT_EQ(record_->gameTimeBy5Min(), 1);
    // Step 101 in all. The second count also needs its 51st step, so 50 more are not enough.
    steps(50);
    EXPECT_EQ(record_->gameTimeBy5Min(), 1);
    steps(1);
    EXPECT_EQ(record_->gameTimeBy5Min(), 2);
    // The ten steps made before the timer was started are left out: 50 + 1 + 50 + 1 = 102.
    EXPECT_NEAR(record_->totalGameTime(), 102 * 0.02, 1e-6);

    record_->SetGameTimeBy5Min(299);
    steps(51);
    EXPECT_EQ(record_->gameTimeBy5Min(), 0);  // the five-minute report restarts the count

    // After days of play the count neither drifts nor stops.
    data_->_totalGameTime = data_->_saveTime = 10'000'000.0;
    // Both times were set to the same value, so a new second begins here. At ten million,
    // single-precision numbers lie 1 apart and adding 0.02 would change nothing; the total has to
    // be kept in double precision.
    steps(51);
    EXPECT_EQ(record_->gameTimeBy5Min(), 1);
    EXPECT_NEAR(record_->totalGameTime(), 10'000'000.0 + 51 * 0.02, 1e-6);
}

TEST_F(Economy, BeforeSetUpChangesStayOutOfThePlayerState) {
    record_->moneyDic()->insert_or_assign("scene1", 40);
    // This GameData never gets Init, so it has containers of its own: it sees 5 and not 45, and
    // the record keeps its 40.
    GameData* fresh = engine::SceneObject::Create("other")->AddComponent<GameData>();
    fresh->RefreshMoney(5);
    EXPECT_EQ(fresh->Money(), 5);
    EXPECT_EQ(*record_->moneyDic()->get("scene1"), 40);
}

}  // namespace
