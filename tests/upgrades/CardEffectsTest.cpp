// Taking cards: each kind's change, a record never losing level, a card without its row, and one
// save holding all of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "DrawFixture.h"
#include "data/BuffDataBase.h"
#include "data/UpDataBase.h"
#include "upgrades/CardDraw.h"
#include "upgrades/CardEffects.h"
#include "upgrades/UIDrawCard.h"

namespace {

// Passes cards to CardEffects::Take and checks what they leave in the player's data for scene1:
// upgrade records, owned furniture, diamonds, buffs, keys and the list of drawn ids. Take returns
// one outcome per card in the order given, and the tests compare those outcomes with the data.
// Some first put an upgraded record in place or remove table rows, to see what a card does then.
// Others read the saved state back, or run the table check of UIDrawCard before and after damaging
// the loaded tables.
class CardEffectsTest : public DrawFixture {
protected:
    // The scene may have no list of drawn cards, so the pointer is tested before the search; no
    // list counts as not drawn.
    static bool Drawn(int id) {
        const auto* list = GameData::Instance()->_unlockCardDic->get("scene1");
        return list && std::find(list->begin(), list->end(), id) != list->end();
    }
    // Looks up the scene first and the buff name second, giving null if either is absent. The raw
    // pointer does not own the buff, so look it up again after each Take instead of keeping it.
    static const BuffDataBase* Buff(const std::string& name) {
        const BuffMap* buffs = UserData::inst()->buffDataDic().get("scene1");
        const auto* found = buffs ? buffs->get(name) : nullptr;
        return found ? found->get() : nullptr;
    }
};

TEST_F(CardEffectsTest, EachKindOfCardChangesWhatItNames) {
    GameData* data = GameData::Instance();
    // Read before Take, since the check further down is on the difference.
    const int diamonds = data->_diamond;
    const std::vector<CardEffects::Outcome> out = CardEffects::Take(
        {TableCard("1001"), TableCard("1021"), TableCard("1011"), TableCard("1004"), TableCard("1009"),
         TableCard("1012"), TableCard("2012"), CardDraw::SceneKeyCard(), CardDraw::CommonDiamond()});
    // The checks below index the outcomes by position, up to out[8], so the size has to be
    // asserted first.
    ASSERT_EQ(out.size(), 9u);

    // Furniture: a level-1 record, the piece obtained, a box to come.
    auto fur = UpDataBase::GetUpData("Huapen1");
    ASSERT_TRUE(fur);
    EXPECT_EQ(fur->_dataType, EUpDataType::Fur);
    EXPECT_EQ(fur->_level, 1);
    EXPECT_GT(fur->_buffData, 0.0f);
    const auto* owned = data->_purchasedFurnitureDic->get("scene1");
    ASSERT_TRUE(owned);
    EXPECT_NE(std::find(owned->begin(), owned->end(), 1001), owned->end());
    EXPECT_TRUE(out[0].newFurniture);
    // Staff and dish records at level 1.
    auto cook = UpDataBase::GetUpData("Cook1");
    ASSERT_TRUE(cook);
    EXPECT_EQ(cook->_dataType, EUpDataType::Npc);
    EXPECT_EQ(out[1].newStaff, "Cook1");
    auto dish = UpDataBase::GetUpData("EggBacon");
    ASSERT_TRUE(dish);
    EXPECT_EQ(dish->_dataType, EUpDataType::Food);
    EXPECT_TRUE(out[2].newDish);
    // Diamonds from the table card (20) and the filler (10).
    EXPECT_EQ(data->_diamond, diamonds + 30);
    // A permanent buff, the timed one (90 s unless configured), the lucky cat's.
    ASSERT_TRUE(Buff("incomePct1"));
    // The card's number becomes the buff's value, and a duration of -1 goes with a permanent buff,
    // unlike the 90 seconds of the timed one.
    EXPECT_FLOAT_EQ(Buff("incomePct1")->_buffData, 5.0f);
    EXPECT_FLOAT_EQ(Buff("incomePct1")->_buffDuration, -1.0f);
    ASSERT_TRUE(Buff("advertising"));
    EXPECT_FLOAT_EQ(Buff("advertising")->_buffDuration, 90.0f);
    EXPECT_FALSE(Buff("advertising")->_isPermanent);
    ASSERT_TRUE(Buff("luckyCat"));
    EXPECT_EQ(Buff("luckyCat")->_buffType, EBuffType::IncomeNum);
    EXPECT_TRUE(out[6].luckyCat);
    // The key: counted and marked, but never recorded as a drawn card.
    EXPECT_EQ(data->_keyCount, 1);
    EXPECT_NE(std::find(data->_sceneKeyList->begin(), data->_sceneKeyList->end(), "scene1"),
              data->_sceneKeyList->end());
    // Positions 7 and 8 are the key and the filler, which are not cards of the table.
    EXPECT_FALSE(out[7].recorded);
    EXPECT_FALSE(out[8].recorded);
    for (int id : {1001, 1021, 1011, 1004, 1009, 1012, 2012}) EXPECT_TRUE(Drawn(id)) << id;
    // Nine cards taken less the key and the filler leaves seven recorded.
    EXPECT_EQ(data->CardNum(), 7);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(CardEffectsTest, BuffsOfOneNameAddUpAndTheTimedOneIsReplaced) {
    Card buff = TableCard("1009");
    CardEffects::Take({buff});
    buff.id = "1017";  // another table card of the same name
    CardEffects::Take({buff});
    // Two cards of 5 each give 10: the same name adds to the existing buff even though the ids
    // differ.
    EXPECT_FLOAT_EQ(Buff("incomePct1")->_buffData, 10.0f);
    Card advert = TableCard("1012");
    CardEffects::Take({advert});
    advert.num = "50";
    CardEffects::Take({advert});
    // The value is the second card's 50, not a sum with the first card's number.
    EXPECT_FLOAT_EQ(Buff("advertising")->_buffData, 50.0f);
}

TEST_F(CardEffectsTest, ARecordThatExistsNeverLosesLevel) {
    struct Case {
        const char* id;
        const char* name;
        EUpDataType kind;
    };
    // The three cases run on the same player data. Each has its own record name, so one cannot
    // disturb the next.
    for (const Case& c : {Case{"1001", "Huapen1", EUpDataType::Fur}, Case{"1021", "Cook1", EUpDataType::Npc},
                          Case{"1011", "EggBacon", EUpDataType::Food}}) {
        SCOPED_TRACE(c.name);
        // Level 4 and 19 differ from what a level 1 card would write, so an overwritten record
        // would show in the checks below.
        auto upgraded = std::make_shared<UpDataBase>(c.name, c.kind, 4, EValueType::Pct, 19.0f);
        UserData::inst()->upDataDic()["scene1"].insert_or_assign(c.name, upgraded);
        // Furniture is kept in two places, the record and the list of owned pieces. Both are
        // filled here, as they would be for a piece the player already has.
        if (c.kind == EUpDataType::Fur) GameData::Instance()->SavePurchasedFurniture(1001);
        const auto out = CardEffects::Take({TableCard(c.id)});
        auto record = UpDataBase::GetUpData(c.name);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->_level, 4);
        EXPECT_FLOAT_EQ(record->_buffData, 19.0f);
        // Nothing new arrives for it: no second box, no second staff member, no new dish.
        EXPECT_FALSE(out[0].newFurniture);
        EXPECT_TRUE(out[0].newStaff.empty());
        EXPECT_FALSE(out[0].newDish);
    }
}

TEST_F(CardEffectsTest, ACardWithoutItsRowIsTakenWithoutItsChange) {
    // The staff table loses Cook1's row, the dish table EggBacon's level 1, the furniture table
    // its level 1 rows.
    SceneHireLevel* hire = tables_->hireLevelDic.get("scene1");
    // These edits change the loaded tables themselves, so they must come before Take looks for the
    // rows.
    std::erase_if(hire->HireData, [](const HierarchyHireLevel& r) { return r.name == "Cook1"; });
    SceneFoodLevel* food = tables_->foodLevelDic.get("scene1");
    for (auto& row : food->foodData)
        if (row.name == "EggBacon") row.levelData.erase(row.levelData.begin());
    SceneBuildLevel* build = tables_->buildLevelDic.get("scene1");
    std::erase_if(build->BuildData, [](const HierarchyBuildLevel& r) { return r.LEVEL == "1"; });
    // At least three, not exactly: removing every level 1 furniture row can leave more cards than
    // 1001 without one.
    ASSERT_EQ(CardEffects::CheckRows("scene1").size() >= 3u, true);

    const auto out = CardEffects::Take({TableCard("1021"), TableCard("1011"), TableCard("1001"), TableCard("1004")});
    for (int i = 0; i < 3; ++i) {
        // A card can be recorded without being applied: its id goes on the drawn list although its
        // change could not be made.
        EXPECT_FALSE(out[i].applied) << i;
        EXPECT_TRUE(out[i].recorded) << i;
    }
    // The fourth card gives diamonds and needs none of the removed rows, so the failures before it
    // must not stop the rest of the batch.
    EXPECT_TRUE(out[3].applied);
    EXPECT_FALSE(UpDataBase::GetUpData("Cook1"));
    EXPECT_FALSE(UpDataBase::GetUpData("EggBacon"));
    EXPECT_FALSE(UpDataBase::GetUpData("Huapen1"));
    EXPECT_EQ(GameData::Instance()->CardNum(), 4);
    // One error for each of the three cards that lost their row.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 3);
}

TEST_F(CardEffectsTest, OneSaveHoldsEveryTakenCardAndClearsTheOpenDraw) {
    // The open draw is saved first. Finding the mark cleared in the later save then shows that
    // taking the cards cleared it, not that it was never set.
    UserData::inst()->SetLaunchDrawCard(true);
    ASSERT_TRUE(UserData::saveuserData());
    CardEffects::Take({TableCard("1001"), TableCard("1021"), TableCard("1004")});
    // Take has to save by itself; the test makes no save call after it, and nothing may be left
    // pending.
    EXPECT_FALSE(UserData::inst()->needsave());
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->launchDrawCard());
    const auto* drawn = saved->unlockCardDic()->get("scene1");
    ASSERT_TRUE(drawn);
    // The cards were taken as 1001, 1021, 1004, while the saved list is in ascending order.
    EXPECT_EQ(*drawn, (std::vector<int>{1001, 1004, 1021}));
    const UpDataMap* records = saved->upDataDic().get("scene1");
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->contains("Huapen1"));
    EXPECT_TRUE(records->contains("Cook1"));
    // A newly made UserData supplies the starting diamonds, and card 1004 adds its 20.
    EXPECT_EQ(saved->diamond(), UserData().diamond() + 20);
}

}  // namespace

namespace {

TEST_F(CardEffectsTest, TheLoadedTablesAreCheckedForWhatTheDrawNeeds) {
    // Run on the intact tables first: with no errors logged here, those found after the second
    // call come from the edits in between.
    UIDrawCard::CheckTables();
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0) << "the bundled tables are sound";

    SceneCard* cards = tables_->cardDic.get("scene1");
    ASSERT_TRUE(cards);
    // 1005 belongs to the second tutorial draw, and dropping each card of level 3 removes that
    // level as a whole. One edit therefore causes two different messages.
    std::erase_if(cards->cardData, [](const Card& c) { return c.id == "1005" || c.LEVEL == "3"; });
    std::erase_if(tables_->foodLevelDic.get("scene1")->foodData,
                  [](const HierarchyFoodLevel& r) { return r.name == "Cutlet"; });
    UIDrawCard::CheckTables();
    EXPECT_TRUE(Logged(engine::LogType::Error, "tutorial card 1005 is not in level 1"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "level 3 is missing"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "\"Cutlet\" has no level-1 row"));
}

}  // namespace
