/*
 * Checks the figures Common derives from three sources: the configuration tables, the player's
 * records and the running buffs. The fixture fills the tables by hand, opens the store, enters
 * scene1 and initialises GameData; the tests then add data through Record, Buff and Place and read
 * the outcome back through Common. Dish, staff and guest rules combine a base figure with
 * percentages in different ways, so the order of adding, multiplying and dividing matters to the
 * expected numbers. Buffs run out when a test moves the device clock, and reading an income can
 * itself remove one that is over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "screens/UIMain.h"
#include "support/DataFixture.h"

namespace {

Card MakeCard(const char* id, const char* name, const char* type, const char* level) {
    Card card;
    card.id = id;
    card.name = name;
    card.type = type;
    card.LEVEL = level;
    return card;
}

// Two restaurants of tables; the player plays scene1 with Steak (base price 10, base time 10 s).
class Rules : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // scene2 is inserted before scene1, so GetFirstSceneName cannot pass by just taking the
        // first entry inserted.
        SceneData second;
        second.id = "2";
        second.name = "scene2";
        SceneData first;
        first.id = "1";
        first.name = "scene1";
        tables_->sceneDataDic.insert_or_assign("scene2", second);
        tables_->sceneDataDic.insert_or_assign("scene1", first);

        SceneCard cards;
        cards.sceneName = "scene1";
        cards.cardData = {MakeCard("1001", "Table1", "1", "2"),  MakeCard("1002", "Oven", "1", "1"),
                          MakeCard("2001", "Cook1", "2", "2"),   MakeCard("3001", "Steak", "3", "1"),
                          MakeCard("4001", "diamond", "4", "3"), MakeCard("5001", "luckyCat", "5", "02")};
        tables_->cardDic.insert_or_assign("scene1", cards);
        SceneCard other;
        other.sceneName = "scene2";
        other.cardData = {MakeCard("1", "Sofa", "1", "1")};
        tables_->cardDic.insert_or_assign("scene2", other);

        // Time and income are lists whose first field is the base value. The last field of a level
        // row is the amount that level adds to the price, such as the 2 that the preview of level
        // 2 uses.
        HierarchyFoodLevel steak;
        steak.id = "1";
        steak.name = "Steak";
        steak.time = "10,8,6";
        steak.income = "10,12";
        steak.levelData = {{"1", "100", "", "", "num", "5"}, {"2", "200", "", "", "num", "2"}};
        SceneFoodLevel foods;
        foods.sceneName = "scene1";
        foods.foodData = {steak};
        tables_->foodLevelDic.insert_or_assign("scene1", foods);

        SceneUpTarget targets;
        for (int n = 1; n <= 12; ++n) targets.TargetData.push_back({std::to_string(n), std::to_string(n * 100), "10"});
        tables_->upTargetDic.insert_or_assign("scene1", targets);

        MakeStore().initDB();
        EnterRestaurant("scene1");
        GameData::Instance()->Init();
        user_ = UserData::inst().get();
    }

    // Writes the player's record straight into scene1's map, without payment or checks; a second
    // call with the same name replaces the first record, which the tests use to change a value.
    void Record(const char* name, EUpDataType kind, int level, float value) {
        user_->upDataDic()["scene1"].insert_or_assign(
            name, std::make_shared<UpDataBase>(name, kind, level, EValueType::Pct, value));
    }
    // The flag after the value is true for a negative duration and marks a buff without an end;
    // with 90 it is false and the buff counts from the present time.
    void Buff(const char* name, EBuffType type, float value, float duration = -1.0f) {
        user_->buffDataDic()["scene1"].insert_or_assign(
            name, std::make_shared<BuffDataBase>(name, type, value, duration < 0, DateTime::Now(), duration));
    }
    void Place(int id) { GameData::Instance()->SaveUnlockFurniture("scene1", id); }

    UserData* user_ = nullptr;
};

TEST_F(Rules, DishIncomeTakesFurnitureBuffsAndTheFlatBonus) {
    Record("Steak", EUpDataType::Food, 1, 5.0f);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 15);

    // Furniture values are in tenths of a per cent: 200 is 20 %, so placing the table turns 15
    // into 15 * 1.2 = 18, and 150 gives 15 %. Fractions are cut off, not rounded.
    Record("Table1", EUpDataType::Fur, 1, 200.0f);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 15);  // obtained, not placed
    Place(1001);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 18);
    Record("Table1", EUpDataType::Fur, 1, 150.0f);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 17);  // 15 * 1.15 = 17.25

    // The upgrade screen's preview: (5 + 2 + 10) * 1.15 = 19.55, a gain of 2.
    EXPECT_EQ(Common::GetNextLevelFoodPrice(EFoodType::Steak, 2), 19);

    Buff("luckyCat", EBuffType::IncomeNum, 3.0f);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 20);  // the 3 is not multiplied
    // Percentages are added up before they multiply: 15 from the table and 10 from the buff make
    // 25 %.
    Buff("incomePct1", EBuffType::IncomePct, 10.0f);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 21);  // 3 + 15 * 1.25 = 21.75
}

TEST_F(Rules, TheAdvertisingBonusCountsWhileItRunsAndIsEndedWhenFound) {
    Record("Steak", EUpDataType::Food, 1, 5.0f);
    Buff("advertising", EBuffType::IncomePct, 100.0f, 90.0f);
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 30);
    engine::DeviceClock::SetFixedTime(kStart + std::chrono::seconds(90));
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 30);  // the last second still counts
    EXPECT_TRUE(BuffDataBase::HasBuff_TV());

    engine::DeviceClock::SetFixedTime(kStart + std::chrono::seconds(91));
    // Neither HasBuff_TV nor GetTotalBuffData ends a buff that has run out, so both still report
    // it a second past its end. GetFoodIncome is the call that drops it, which is why these two
    // checks must come first.
    EXPECT_TRUE(BuffDataBase::HasBuff_TV());
    EXPECT_EQ(BuffDataBase::GetTotalBuffData(EBuffType::IncomePct), 100.0f);  // until a reader ends it
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::Steak), 15);
    EXPECT_FALSE(BuffDataBase::HasBuff_TV());

    // The preview removes a run-out buff itself and refreshes the HUD's bonus text.
    auto* main = engine::SceneObject::Create("UIMain")->AddComponent<UIMain>();
    main->_uiGame = engine::SceneObject::Create("UIGame")->AddComponent<UIGame>();
    Buff("advertising", EBuffType::IncomePct, 100.0f, 90.0f);
    // The second buff starts at 91 s on the clock and runs until 181 s, so at 300 it is over. With
    // its bonus gone the preview is 10 + 5 + 2 = 17.
    engine::DeviceClock::SetFixedTime(kStart + std::chrono::seconds(300));
    EXPECT_EQ(Common::GetNextLevelFoodPrice(EFoodType::Steak, 2), 17);
    EXPECT_FALSE(BuffDataBase::HasBuff_TV());
    EXPECT_EQ(main->_uiGame->incomePctEffects, 1);
}

TEST_F(Rules, StaffTimesFollowTheirRecordAndTheirRoleBuffs) {
    struct Case {
        const char* what;
        std::optional<float> value;
        float expected;
    };
    Record("Cook1", EUpDataType::Npc, 2, 20.0f);
    Record("Cashier1", EUpDataType::Npc, 1, 25.0f);
    Record("Waiter1", EUpDataType::Npc, 1, 25.0f);
    Record("Waiter2", EUpDataType::Npc, 1, 50.0f);
    EXPECT_FLOAT_EQ(*Common::GetChefSpeed("Cook1", "Steak"), 8.0f);  // the first field of "10,8,6"
    Buff("chefTraining", EBuffType::CookingSpeedPct, 10.0f);
    // The calls run while this table is built, so they see the first training buff but not the
    // second. The buff is added to the record's own bonus: 20 + 10 = 30 %, and 10 * 0.7 = 7 for
    // the chef, while the cashier stays at 25 %.
    const Case cases[] = {
        {"chef", Common::GetChefSpeed("Cook1", "Steak"), 7.0f},
        {"best chef", Common::GetBestChefSpeed("Steak"), 7.0f},
        {"cashier", Common::GetCashierSpeed("Cashier1"), 9.0f},
        {"waiter order", Common::GetWaiterOrderSpeed("Waiter1"), 9.0f},
        {"waiter walk", Common::GetWaiterMoveSpeed("Waiter2"), 3.0f},
        {"cook bonus", Common::GetNpcBuffValue("Cook1"), 30.0f},
        {"cashier bonus", Common::GetNpcBuffValue("Cashier1"), 25.0f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.value) << c.what;
        EXPECT_NEAR(*c.value, c.expected, 1e-5f) << c.what;
    }
    Buff("chefTraining2", EBuffType::CookingSpeedPct, 5.0f);
    EXPECT_FLOAT_EQ(*Common::GetNpcBuffValue("Cook1"), 35.0f);

    // Reductions of 100 % or more are not clamped.
    Record("Cashier1", EUpDataType::Npc, 1, 100.0f);
    EXPECT_FLOAT_EQ(*Common::GetCashierSpeed("Cashier1"), 0.0f);
    Record("Waiter1", EUpDataType::Npc, 1, 150.0f);
    EXPECT_LT(*Common::GetWaiterOrderSpeed("Waiter1"), 0.0f);
}

TEST_F(Rules, TheBestChefIsTheHighestLevelChefOnly) {
    EXPECT_FLOAT_EQ(*Common::GetBestChefSpeed("Steak"), 10.0f);  // no chef: the base time
    Record("Cashier1", EUpDataType::Npc, 9, 90.0f);              // not a chef, whatever its level
    Record("Cook1", EUpDataType::Npc, 2, 20.0f);
    Record("Cook2", EUpDataType::Npc, 3, 30.0f);
    Record("Cook3", EUpDataType::Npc, 3, 50.0f);  // equal level: the earlier one stays
    // The other records would give other figures: 8 for Cook1, 5 for Cook3 and 1 for the cashier,
    // so 7 = 10 * (1 - 0.3) points to Cook2.
    EXPECT_FLOAT_EQ(*Common::GetBestChefSpeed("Steak"), 7.0f);
}

TEST_F(Rules, GuestsEatFasterWithEatingBuffs) {
    EXPECT_FLOAT_EQ(Common::GetGuestEatSpeed(), 12.0f);
    Buff("eatingPct1", EBuffType::EatSpeedPct, 50.0f);
    // Eating divides where the staff rules subtract: 12 / 1.5 = 8, whereas taking off 50 % would
    // give 6.
    EXPECT_FLOAT_EQ(Common::GetGuestEatSpeed(), 8.0f);
    BuffDataBase::RemoveBuffData(*user_->buffDataDic().get("scene1")->get("eatingPct1")->get());
    EXPECT_FLOAT_EQ(Common::GetGuestEatSpeed(), 12.0f);  // an empty buff map
}

TEST_F(Rules, TheScoreTargetFollowsTheCardCountUntilTheLastMilestone) {
    for (int id = 1; id <= 7; ++id) GameData::Instance()->SaveUnlockCard(id);
    EXPECT_EQ(Common::GetTargetByCardNum(7), 700);
    for (int id = 8; id <= 12; ++id) GameData::Instance()->SaveUnlockCard(id);
    // All twelve milestones are reached, so the argument no longer counts: 3 gives the last row's
    // 1200 rather than the 300 of row 3.
    EXPECT_EQ(Common::GetTargetByCardNum(3), 1200);
    EXPECT_EQ(Common::GetTargetByCardNum(40), 1200);
}

TEST_F(Rules, AMissingRecordOrRowGivesNoValueWithOneError) {
    Record("Cook1", EUpDataType::Npc, 1, 10.0f);
    logs_.clear();
    // The call under test is an argument, so it has run and logged before the body counts.
    // Clearing the log afterwards makes the count of one hold for each call alone.
    const auto noValue = [&](const char* what, bool empty) {
        EXPECT_TRUE(empty) << what;
        EXPECT_EQ(CountLogs(engine::LogType::Error), 1) << what;
        logs_.clear();
    };
    noValue("income", !Common::GetFoodIncome(EFoodType::Roast));
    noValue("preview", !Common::GetNextLevelFoodPrice(EFoodType::Steak, 2));
    Record("Steak", EUpDataType::Food, 1, 5.0f);
    noValue("preview level", !Common::GetNextLevelFoodPrice(EFoodType::Steak, 9));
    noValue("chef record", !Common::GetChefSpeed("Cook9", "Steak"));
    noValue("dish row", !Common::GetChefSpeed("Cook1", "Roast"));
    noValue("cashier", !Common::GetCashierSpeed("Cashier1"));
    noValue("bonus", !Common::GetNpcBuffValue("Waiter7"));
    tables_->upTargetDic.clear();
    noValue("targets", !Common::GetTargetByCardNum(1));
}

TEST_F(Rules, RestaurantsAreFoundFromTheTablesAndTheGameFlow) {
    EXPECT_EQ(Common::GetCurSceneName(), "scene1");
    GameManager::Instance()->levelIndex() = 4;
    EXPECT_EQ(Common::GetCurLevel(), 4);
    EXPECT_EQ(Common::GetFirstSceneName(), "scene1");
    // Emptying the table proves the name was kept, and brings the number of restaurants to 0 for
    // GetMaxSceneName below.
    tables_->sceneDataDic.clear();
    EXPECT_EQ(Common::GetFirstSceneName(), "scene1");  // kept once found

    // Both rows carry sceneId "0", the number looked for when no restaurant is left; scene7 is
    // inserted first and is the one returned.
    SceneBuildLevel build;
    build.sceneName = "scene7";
    build.sceneId = "0";
    tables_->buildLevelDic.insert_or_assign("scene7", build);
    build.sceneName = "scene0";
    tables_->buildLevelDic.insert_or_assign("scene0", build);
    EXPECT_EQ(Common::GetMaxSceneName(), "scene7");  // no restaurants left: number "0"

    // Without a house there is no current restaurant: the level reads 0 even though levelIndex was
    // set to 4 above, and the two calls log two errors between them.
    GameManager::Instance()->houseHandle().Reset();
    logs_.clear();
    EXPECT_EQ(Common::GetCurSceneName(), "");
    EXPECT_EQ(Common::GetCurLevel(), 0);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 2);
    EXPECT_TRUE(Logged(engine::LogType::Error, "当前场景为空"));
}

TEST_F(Rules, CardListsByTypeAndLevel) {
    auto names = [](const std::vector<Card>& cards) {
        std::vector<std::string> out;
        for (const auto& c : cards) out.push_back(c.name);
        return out;
    };
    // The lists go by the card's type: 1 for furniture, 2 for staff, 3 for dishes. The cards of
    // types 4 and 5 are in none of these but count among the six.
    EXPECT_EQ(names(Common::GetSceneFurList()), (std::vector<std::string>{"Table1", "Oven"}));
    EXPECT_EQ(names(Common::GetSceneNpcList()), std::vector<std::string>{"Cook1"});
    EXPECT_EQ(names(Common::GetSceneFoodList()), std::vector<std::string>{"Steak"});
    EXPECT_EQ(Common::GetSceneCardList().size(), 6u);
    EXPECT_EQ(Common::GetSceneCardNum("scene2"), 1);
    EXPECT_EQ(RunState::Current().sceneFurDataDic.get("scene2")->size(), 1u);  // every restaurant is rebuilt

    const auto levels = Common::GetLevelCardDic();
    std::vector<int> keys;
    for (const auto& [level, cards] : levels) keys.push_back(level);
    // Keys come in rising order, not in the order of the cards, whose first one, Table1, has level
    // 2.
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(names(*levels.get(2)), (std::vector<std::string>{"Table1", "Cook1"}));  // "02" falls in none

    EXPECT_EQ(Common::GetCardByName("Oven")->id, "1002");
    EXPECT_EQ(Common::GetCardById("3001")->name, "Steak");
    EXPECT_FALSE(Common::GetCardById("oven"));
}

TEST_F(Rules, StaffRecordsAreCountedByTheRoleInTheirName) {
    EXPECT_FALSE(Common::HasUpNpc());
    EXPECT_FALSE(Common::HasChef());
    EXPECT_EQ(Common::GetChefCount(), 0);
    Record("Cook1", EUpDataType::Npc, 1, 0.0f);
    Record("Cook2", EUpDataType::Npc, 1, 0.0f);
    Record("Waiter1", EUpDataType::Npc, 1, 0.0f);
    // Its name starts with Cook but it is furniture, so it must not raise the chef count above 2.
    Record("CookTable", EUpDataType::Fur, 1, 0.0f);
    EXPECT_TRUE(Common::HasChef());
    EXPECT_EQ(Common::GetChefCount(), 2);
    EXPECT_FALSE(Common::HasCashier());
    EXPECT_EQ(Common::GetWaiterCount(), 1);
    EXPECT_TRUE(Common::HasUpFur());
    EXPECT_FALSE(Common::HasUpFood());
    EXPECT_TRUE(UpDataBase::Unlock_Npc());
}

}  // namespace

namespace {

// A dish's row is the row of its exact name: "sweetfood10" standing first does not answer for
// "sweetfood1", whose name it contains, nor the other way round.
TEST_F(Rules, ADishIsFoundByItsExactNameNotByAPrefix) {
    HierarchyFoodLevel ten;
    ten.id = "10";
    ten.name = "sweetfood10";
    ten.time = "30";
    ten.income = "90";
    ten.levelData = {{"1", "100", "", "", "num", "40"}};
    HierarchyFoodLevel one = ten;
    one.id = "11";
    one.name = "sweetfood1";
    one.income = "7";
    one.levelData = {{"1", "100", "", "", "num", "2"}};
    SceneFoodLevel foods;
    foods.sceneName = "scene1";
    foods.foodData = {ten, one};
    tables_->foodLevelDic.insert_or_assign("scene1", foods);
    EXPECT_EQ(Common::GetFoodPrice(EFoodType::sweetfood1), 7);
    Record("sweetfood10", EUpDataType::Food, 1, 40.0f);
    EXPECT_FALSE(Common::GetFoodIncome(EFoodType::sweetfood1)) << "no record of its own";
    Record("sweetfood1", EUpDataType::Food, 1, 2.0f);
    // 7 + 2 = 9. Mixing in the other dish would show at once: its base price would give 92, its
    // record 47.
    EXPECT_EQ(Common::GetFoodIncome(EFoodType::sweetfood1), 9);
}

}  // namespace
