// The test panel's card grants, through the card draw's own CardEffects: what each card type
// changes, furniture placed at once with no box, the undrawn cards in table order, the refusals
// (an unknown id, a drawn one, the street) and a card whose level row is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/BuffDataBase.h"
#include "data/UpDataBase.h"
#include "devtools/UIEditorTool.h"
#include "upgrades/DrawFixture.h"

namespace {

// Grants cards through UIEditorTool by typed id or typed count, then compares two things: the
// returned CardGrant, with its toast and one outcome per granted card, and the records the grant
// left in the game data under scene1. A refusal shows as an empty outcome list. Grants pile up
// within a test, so the order of the cases matters wherever totals or remaining cards are checked.
class PanelCardGrantTest : public DrawFixture {
protected:
    // A null list counts as not holding the id, so a restaurant with no list yet reads as false
    // instead of being dereferenced.
    static bool In(const std::vector<int>* list, int id) {
        return list && std::find(list->begin(), list->end(), id) != list->end();
    }
    static bool Drawn(int id) { return In(GameData::Instance()->_unlockCardDic->get("scene1"), id); }
    static bool Placed(int id) { return In(GameData::Instance()->_unlockFurnitureDic->get("scene1"), id); }
    // Returns a borrowed pointer, or null when the restaurant has no buffs or none of that name.
    // Callers assert on it before reading a field.
    static const BuffDataBase* Buff(const std::string& name) {
        const BuffMap* buffs = UserData::inst()->buffDataDic().get("scene1");
        const auto* found = buffs ? buffs->get(name) : nullptr;
        return found ? found->get() : nullptr;
    }
};

TEST_F(PanelCardGrantTest, EachCardTypeIsGrantedAsTheDrawWouldWithFurniturePlacedAtOnce) {
    struct Case {
        const char* id;
        const char* what;
        std::function<void(const CardEffects::Outcome&)> check;
    };
    GameData* data = GameData::Instance();
    const std::vector<Case> cases = {
        {"1001", "furniture: a record, obtained and placed, no box",
         [&](const CardEffects::Outcome& out) {
             ASSERT_TRUE(UpDataBase::GetUpData("Huapen1"));
             EXPECT_EQ(UpDataBase::GetUpData("Huapen1")->_dataType, EUpDataType::Fur);
             EXPECT_TRUE(In(data->_purchasedFurnitureDic->get("scene1"), 1001));
             EXPECT_TRUE(Placed(1001));
             // The two fields are alternatives: a boxed piece would set newFurniture, while here
             // placeNow carries the id of the piece to put up straight away.
             EXPECT_FALSE(out.newFurniture);
             EXPECT_EQ(out.placeNow, 1001);
         }},
        {"1021", "staff: a level-1 record and a member to place",
         [&](const CardEffects::Outcome& out) {
             ASSERT_TRUE(UpDataBase::GetUpData("Cook1"));
             EXPECT_EQ(UpDataBase::GetUpData("Cook1")->_level, 1);
             EXPECT_EQ(out.newStaff, "Cook1");
         }},
        {"1011", "dish: a level-1 record",
         [&](const CardEffects::Outcome& out) {
             ASSERT_TRUE(UpDataBase::GetUpData("EggBacon"));
             EXPECT_TRUE(out.newDish);
         }},
        {"1004", "diamonds",
         [&](const CardEffects::Outcome& out) {
             // A default-built UserData supplies the starting diamonds, so the expected total is
             // that start plus 20. This holds only while no earlier case in the list changes the
             // diamonds.
             EXPECT_EQ(data->_diamond, UserData().diamond() + 20);
             EXPECT_TRUE(out.diamonds);
         }},
        {"1009", "a permanent buff",
         [&](const CardEffects::Outcome& out) {
             ASSERT_TRUE(Buff("incomePct1"));
             EXPECT_TRUE(Buff("incomePct1")->_isPermanent);
             EXPECT_TRUE(out.buff);
         }},
        {"1012", "the timed buff",
         [&](const CardEffects::Outcome& out) {
             ASSERT_TRUE(Buff("advertising"));
             EXPECT_FALSE(Buff("advertising")->_isPermanent);
             EXPECT_TRUE(out.timedBuff);
         }},
        {"2012", "the lucky cat", [&](const CardEffects::Outcome& out) { EXPECT_TRUE(out.luckyCat); }},
        // Unlike the draw, the panel does not mark the restaurant's key as obtained.
        {"5006", "the key: counted, the restaurant not marked",
         [&](const CardEffects::Outcome& out) {
             EXPECT_TRUE(out.sceneKey);
             // An absolute count: it stays right as long as this is the one key card in the list.
             EXPECT_EQ(data->_keyCount, 1);
             EXPECT_TRUE(data->_sceneKeyList->empty());
         }},
    };
    // Set before the grants so that the check after the loop can tell whether one of them closed
    // the draw.
    UserData::inst()->SetLaunchDrawCard(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + ": " + c.what);
        const UIEditorTool::CardGrant grant = UIEditorTool::GrantById(c.id);
        EXPECT_TRUE(grant.toast.empty());
        // Must stop the test on failure, because outcomes[0] is read right below.
        ASSERT_EQ(grant.outcomes.size(), 1u);
        EXPECT_TRUE(grant.outcomes[0].applied);
        EXPECT_TRUE(grant.outcomes[0].recorded);
        EXPECT_EQ(grant.outcomes[0].buttons, CardEffects::Buttons::CheckAll) << "no tutorial step";
        EXPECT_TRUE(Drawn(std::stoi(c.id)));
        c.check(grant.outcomes[0]);
        EXPECT_FALSE(UserData::inst()->needsave()) << "saved";
    }
    EXPECT_TRUE(UserData::inst()->launchDrawCard()) << "an open draw stays open";
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(PanelCardGrantTest, RefusalsGrantNothing) {
    // Draws 1001 first, so that the last case below meets a card already drawn.
    ASSERT_TRUE(UIEditorTool::GrantById("1001").toast.empty());
    const int drawn = GameData::Instance()->CardNum();
    struct Case {
        const char* typed;
        const char* toast;
    };
    // The id is matched as typed: " 1004" is refused although 1004 is a real card. Parsing it with
    // std::stoi would skip the space and let it through.
    for (const Case& c : {Case{"9999", UIEditorTool::kNoSuchCard}, Case{" 1004", UIEditorTool::kNoSuchCard},
                          Case{"", UIEditorTool::kNoSuchCard}, Case{"1001", UIEditorTool::kCardDrawn}}) {
        SCOPED_TRACE(c.typed);
        const UIEditorTool::CardGrant grant = UIEditorTool::GrantById(c.typed);
        EXPECT_EQ(grant.toast, c.toast);
        EXPECT_TRUE(grant.outcomes.empty());
    }
    // The street: nothing, and no restaurant's name asked for.
    RunState::Current().house.Reset();
    // 1004 is a valid card and still undrawn here, since only its form with a space was tried
    // above. The empty result therefore comes from the street alone.
    EXPECT_TRUE(UIEditorTool::GrantById("1004").outcomes.empty());
    EXPECT_TRUE(UIEditorTool::GrantUndrawn("5").outcomes.empty());
    // The count was taken with CardNum() inside the restaurant. With the house reset, the list is
    // read by its key instead.
    EXPECT_EQ(GameData::Instance()->_unlockCardDic->get("scene1")->size(), static_cast<std::size_t>(drawn));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(PanelCardGrantTest, UndrawnCardsAreGrantedInTableOrderUpToWhatRemains) {
    const std::vector<Card> all = Common::GetSceneCardList();
    // Guards the indexes up to 2 and the subtraction of 3 below, which would wrap around to a huge
    // unsigned number on a shorter list.
    ASSERT_GT(all.size(), 6u);
    // Draws the second card up front, leaving a gap in the table order that the request for two
    // has to step over.
    ASSERT_TRUE(UIEditorTool::GrantById(all[1].id).toast.empty());
    struct Case {
        const char* typed;
        std::size_t granted;
    };
    // Not a number, nothing asked for, two, then more than remain, then none left.
    const std::size_t rest = all.size() - 3;
    // The cases share one game state and must run in this order. With 10 cards, one is drawn up
    // front, "2" grants indexes 0 and 2, "100000" grants the remaining 7, and the final "1" finds
    // nothing left.
    for (const Case& c :
         {Case{"two", 0}, Case{"0", 0}, Case{"-4", 0}, Case{"2", 2}, Case{"100000", rest}, Case{"1", 0}}) {
        SCOPED_TRACE(c.typed);
        const UIEditorTool::CardGrant grant = UIEditorTool::GrantUndrawn(c.typed);
        ASSERT_EQ(grant.outcomes.size(), c.granted);
        if (std::string(c.typed) == "2") {
            EXPECT_EQ(grant.outcomes[0].card.id, all[0].id) << "table order";
            EXPECT_EQ(grant.outcomes[1].card.id, all[2].id) << "the drawn one skipped";
        }
    }
    // The total equals the table size, so no card was left out and none was recorded twice.
    EXPECT_EQ(GameData::Instance()->CardNum(), static_cast<int>(all.size()));
    EXPECT_TRUE(UIEditorTool::UndrawnCards().empty());
}

TEST_F(PanelCardGrantTest, ACardWithoutItsLevelRowFollowsTheDrawsRule) {
    SceneHireLevel* hire = tables_->hireLevelDic.get("scene1");
    // Takes away the level row of the staff member that card 1021 hires. The card itself stays in
    // the table, so the id is still accepted and the failure comes later, when its change is
    // applied.
    std::erase_if(hire->HireData, [](const HierarchyHireLevel& r) { return r.name == "Cook1"; });
    const UIEditorTool::CardGrant grant = UIEditorTool::GrantById("1021");
    // One outcome, not none: a missing row is no refusal. The card ends up drawn without its staff
    // record, and exactly one error is logged.
    ASSERT_EQ(grant.outcomes.size(), 1u);
    EXPECT_FALSE(grant.outcomes[0].applied);
    EXPECT_TRUE(grant.outcomes[0].recorded) << "recorded without its change, as the draw does";
    EXPECT_FALSE(UpDataBase::GetUpData("Cook1"));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
}

}  // namespace
