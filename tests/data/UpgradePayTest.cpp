/*
 * Checks how an upgrade is offered and paid for: by money, by diamonds, by an advert, or not at
 * all. Table-driven cases feed UpgradePay::Rule a record, its level rows and a wallet, then
 * UpgradePay::AtPress a quote shown earlier together with the state at the press. The last fixture
 * fills the scene tables and checks the same rule through UpgradeLevels::Of, which finds the rows,
 * and UpgradePay::Payable. Rows are stored from level 1 on, so the row at index `level` is the
 * next level's.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/UpgradeLevels.h"
#include "data/UpgradePay.h"
#include "support/DataFixture.h"

namespace {

using State = UpgradePay::State;
using Outcome = UpgradePay::Outcome;
using Rows = std::vector<UpgradeLevels::Row>;

// Five levels; level n costs n * 100.
Rows FiveLevels() {
    Rows rows;
    for (int l = 1; l <= 5; ++l) rows.push_back({std::to_string(l), std::to_string(l * 100), std::to_string(l * 10)});
    return rows;
}

// One input for the rule and the quote expected from it. `price` and `diamondPrice` are compared
// only when there is an offer; for Hidden and Max they are not looked at.
struct RuleCase {
    const char* name;
    int level;
    int money;
    int diamonds;
    bool adverts;
    const char* exchange;  // null: no target row for the card count
    const char* nextCost;  // replaces the next row's cost; null keeps it
    int rowCount;          // the table cut to this many rows; 0: no rows found (not placed)
    bool dropNextRow;
    State state;
    int price;
    std::optional<int> diamondPrice;
};

// Level 2 is offered from level 1 at 200, or 20 diamonds at a rate of 10.
const RuleCase kRules[] = {
    {"MoneyExactlyThePrice", 1, 200, 0, true, "10", nullptr, 5, false, State::Money, 200, 20},
    {"DiamondsExactlyThePrice", 1, 199, 20, true, "10", nullptr, 5, false, State::Diamond, 200, 20},
    {"DiamondsRoundedUp", 1, 0, 7, false, "30", nullptr, 5, false, State::Diamond, 200, 7},
    {"OneDiamondShortWithAdverts", 1, 199, 19, true, "10", nullptr, 5, false, State::Advert, 200, 20},
    {"OneDiamondShortWithoutAdverts", 1, 199, 19, false, "10", nullptr, 5, false, State::NoMoney, 200, 20},
    {"NothingAndAdverts", 1, 0, 0, true, "10", nullptr, 5, false, State::Advert, 200, 20},
    {"NoTargetRow", 1, 0, 1000, false, nullptr, nullptr, 5, false, State::NoMoney, 200, std::nullopt},
    {"ZeroRate", 1, 0, 1000, false, "0", nullptr, 5, false, State::NoMoney, 200, std::nullopt},
    {"NegativeRate", 1, 0, 1000, false, "-5", nullptr, 5, false, State::NoMoney, 200, std::nullopt},
    {"UnreadableRate", 1, 0, 1000, true, "ten", nullptr, 5, false, State::Advert, 200, std::nullopt},
    {"LastButOneLevel", 4, 500, 0, false, "10", nullptr, 5, false, State::Money, 500, 50},
    {"AtTheLastRow", 5, 100000, 1000, true, "10", nullptr, 5, false, State::Max, 0, std::nullopt},
    {"AboveAShortenedTable", 5, 100000, 1000, true, "10", nullptr, 3, false, State::Max, 0, std::nullopt},
    {"AtAShortenedTablesEnd", 3, 100000, 1000, true, "10", nullptr, 3, false, State::Max, 0, std::nullopt},
    {"NotPlaced", 1, 100000, 1000, true, "10", nullptr, 0, false, State::Hidden, 0, std::nullopt},
    {"UnparsableCost", 1, 100000, 1000, true, "10", "a lot", 5, false, State::Hidden, 0, std::nullopt},
    {"NegativeCost", 1, 100000, 1000, true, "10", "-50", 5, false, State::Hidden, 0, std::nullopt},
    {"FreeLevel", 1, 0, 0, false, "10", "0", 5, false, State::Money, 0, 0},
    {"MissingNextRow", 1, 100000, 1000, true, "10", nullptr, 5, true, State::Hidden, 0, std::nullopt},
};

// One test for each row of kRules.
class UpgradePayRule : public ::testing::TestWithParam<RuleCase> {};

// The ways are tried in the order money, diamonds, advert, and the first that covers the price
// wins. Diamonds are the price divided by the rate, rounded up: 200 at 30 is 6.67, so 7 are
// needed. A missing, zero, negative or unreadable rate rules diamonds out but still leaves the
// advert.
TEST_P(UpgradePayRule, OffersTheFirstWayThatPays) {
    const RuleCase& c = GetParam();
    Rows rows = FiveLevels();
    // Cuts the ladder from its end. A count of 0 empties it, and the call below then passes null,
    // which stands for furniture that is not placed.
    rows.resize(static_cast<std::size_t>(c.rowCount));
    if (c.nextCost) rows[static_cast<std::size_t>(c.level)].cost = c.nextCost;
    // Taking out the next row leaves a gap: from level 1 the row at index 1 is then level 3. The
    // rule has to hide the offer and not sell level 3 as level 2.
    if (c.dropNextRow) rows.erase(rows.begin() + c.level);
    const UpDataBase record("Table1", EUpDataType::Fur, c.level, EValueType::Pct, 0.0f);
    UpgradePay::Wallet wallet{c.money, c.diamonds, c.adverts, std::nullopt};
    if (c.exchange) wallet.exchange = c.exchange;

    const UpgradePay::Quote quote = UpgradePay::Rule(record, c.rowCount ? &rows : nullptr, wallet);
    EXPECT_EQ(quote.state, c.state);
    // A hidden offer comes with a reason and any other state without one, Max included.
    EXPECT_EQ(quote.fault.empty(), c.state != State::Hidden) << quote.fault;
    // Hidden and Max offer no next level. Going on would also read past the rows, as level 5 of
    // five has no row at index 5.
    if (c.state == State::Hidden || c.state == State::Max) return;
    EXPECT_EQ(quote.nextLevel, c.level + 1);
    EXPECT_EQ(quote.price, c.price);
    EXPECT_EQ(quote.diamondPrice, c.diamondPrice);
    EXPECT_EQ(quote.costText, rows[static_cast<std::size_t>(c.level)].cost) << "the cost text as stored";
    EXPECT_EQ(UpgradePay::OutcomeOf(quote.state) == Outcome::NoMoneyToast, c.state == State::NoMoney);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradePayRule, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

// The wallet when the offer was shown, the wallet and level at the press, and what the press may
// do.
struct PressCase {
    const char* name;
    int shownMoney;
    int shownDiamonds;
    int nowMoney;
    int nowDiamonds;
    int nowLevel;  // the record's level at the press (1 when shown)
    Outcome outcome;
    bool recomputed;
    State nowState;
};

const PressCase kPresses[] = {
    {"MoneyStillThere", 200, 0, 200, 0, 1, Outcome::PayMoney, false, State::Money},
    {"MoneyDroppedToDiamonds", 200, 20, 199, 20, 1, Outcome::Nothing, true, State::Diamond},
    {"MoneyDroppedToNothing", 200, 0, 10, 0, 1, Outcome::Nothing, true, State::NoMoney},
    {"DiamondsStillThere", 0, 20, 0, 25, 1, Outcome::PayDiamond, false, State::Diamond},
    {"DiamondsDropped", 0, 20, 0, 19, 1, Outcome::Nothing, true, State::NoMoney},
    {"NoMoneyStays", 0, 0, 0, 0, 1, Outcome::NoMoneyToast, false, State::NoMoney},
    {"NoMoneyNowAffordable", 0, 0, 500, 0, 1, Outcome::Nothing, true, State::Money},
    {"LevelledMeanwhile", 200, 0, 1000, 0, 2, Outcome::Nothing, true, State::Money},
    {"MaxStays", 0, 0, 0, 0, 5, Outcome::MaxToast, false, State::Max},
};

// One test for each row of kPresses.
class UpgradePayPress : public ::testing::TestWithParam<PressCase> {};

// A press pays only if the offer shown still holds. Otherwise nothing is paid, `recomputed` is set
// and the press carries the new quote. More money or diamonds alone do not end an offer: one shown
// with 20 diamonds is still paid with 25.
TEST_P(UpgradePayPress, ActsOnlyOnTheOfferStillStanding) {
    const PressCase& c = GetParam();
    const Rows rows = FiveLevels();
    // Only the case at the top level was shown at level 5. LevelledMeanwhile is shown at level 1
    // for 200 and pressed at level 2, where the next level costs 300; money would cover that too,
    // but it is another offer.
    const int shownLevel = c.nowLevel == 5 ? 5 : 1;
    const UpDataBase shownRecord("Cook1", EUpDataType::Npc, shownLevel, EValueType::Pct, 0.0f);
    const UpgradePay::Quote shown =
        UpgradePay::Rule(shownRecord, &rows, {c.shownMoney, c.shownDiamonds, false, std::string("10")});
    const UpDataBase now("Cook1", EUpDataType::Npc, c.nowLevel, EValueType::Pct, 0.0f);
    const UpgradePay::Press press = UpgradePay::AtPress(shown, now, &rows, {c.nowMoney, c.nowDiamonds, false, "10"});
    EXPECT_EQ(press.outcome, c.outcome);
    EXPECT_EQ(press.recomputed, c.recomputed);
    // Checked also when nothing is paid, because the quote must then describe the present state
    // and not the one shown.
    EXPECT_EQ(press.quote.state, c.nowState);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradePayPress, ::testing::ValuesIn(kPresses),
                         [](const ::testing::TestParamInfo<PressCase>& i) { return std::string(i.param.name); });

// The tables as the lookup and the HUD's red points find them.
class UpgradeLevelTables : public DataFixture {
protected:
    // One furniture ladder, two staff ladders and one exchange row for scene1. The furniture is
    // not placed yet; tests do that themselves.
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        EnterRestaurant("scene1");
        GameData::Instance()->Init();
        SceneCard cards;
        // "Cook" is the beginning of "Cook1", so a lookup by part of a name could take the wrong
        // ladder.
        cards.cardData = {MakeCard("7", "Table1", "1"), MakeCard("8", "Cook", "2"), MakeCard("9", "Cook1", "2")};
        tables_->cardDic.insert_or_assign("scene1", cards);
        SceneBuildLevel build;
        HierarchyBuildLevel ladder;
        // The furniture ladder holds no card name. LEVEL and rare are what it shares with the
        // cards from MakeCard, so change them in both places.
        ladder.LEVEL = "1";
        ladder.rare = "1";
        for (const auto& r : FiveLevels()) ladder.levelData.push_back(BuildStep(r.level, r.cost));
        build.BuildData = {ladder};
        tables_->buildLevelDic.insert_or_assign("scene1", build);
        SceneHireLevel hire;
        hire.HireData = {Staff("Cook", "10"), Staff("Cook1", "999")};
        tables_->hireLevelDic.insert_or_assign("scene1", hire);
        SceneUpTarget targets;
        UpTarget row;
        row.cardNum = "0";
        // At this rate the 200 for level 2 comes to 20 diamonds.
        row.exchange = "10";
        targets.TargetData = {row};
        tables_->upTargetDic.insert_or_assign("scene1", targets);
    }
    static Card MakeCard(const char* id, const char* name, const char* type) {
        Card card;
        card.id = id;
        card.name = name;
        card.type = type;
        card.LEVEL = "1";
        card.rare = "1";
        return card;
    }
    static BuildLevel BuildStep(const std::string& level, const std::string& cost) {
        BuildLevel step;
        step.level = level;
        step.cost = cost;
        return step;
    }
    static HierarchyHireLevel Staff(const char* name, const char* cost) {
        HierarchyHireLevel staff;
        staff.name = name;
        // All three levels cost the same, so the price of any row tells whose ladder it came from.
        for (int l = 1; l <= 3; ++l) {
            HireLevel step;
            step.level = std::to_string(l);
            step.cost = cost;
            staff.levelData.push_back(step);
        }
        return staff;
    }
};

TEST_F(UpgradeLevelTables, StaffTablesAreFoundByExactNameSoNestedNamesKeepTheirPrices) {
    const UpDataBase cook("Cook", EUpDataType::Npc, 1, EValueType::Pct, 0.0f);
    const UpDataBase cook1("Cook1", EUpDataType::Npc, 1, EValueType::Pct, 0.0f);
    const auto a = UpgradeLevels::Of(cook, "scene1");
    const auto b = UpgradeLevels::Of(cook1, "scene1");
    ASSERT_TRUE(a && b);
    // Index 1 is the row of level 2, the next one for a record at level 1.
    EXPECT_EQ(a->at(1).cost, "10");
    EXPECT_EQ(b->at(1).cost, "999");
    std::string why;
    // Without rows the reason is written to `why`, which is how a missing staff card is told from
    // furniture that is not placed.
    EXPECT_FALSE(UpgradeLevels::Of(UpDataBase("Waiter", EUpDataType::Npc, 1, EValueType::Pct, 0), "scene1", &why));
    EXPECT_NE(why.find("no staff card"), std::string::npos) << why;
}

TEST_F(UpgradeLevelTables, FurnitureHasRowsOnlyWhilePlacedAndTheRedPointFollowsTheRule) {
    GameData* economy = GameData::Instance();
    const UpDataBase table("Table1", EUpDataType::Fur, 1, EValueType::Pct, 0.0f);
    std::string why;
    EXPECT_FALSE(UpgradeLevels::Of(table, "scene1", &why));
    EXPECT_NE(why.find("not placed"), std::string::npos) << why;
    // RefreshDiamond adds its argument, so passing the negative balance brings it to 0 and money
    // alone decides the next checks.
    economy->RefreshDiamond(-economy->_diamond);  // a new player's starting diamonds
    economy->RefreshMoney(1000);
    EXPECT_FALSE(UpgradePay::Payable(table, "scene1")) << "not placed";
    // 7 is the id of the Table1 card set up above; placing it is what gives the table its rows.
    economy->SaveUnlockFurniture("scene1", 7);
    EXPECT_TRUE(UpgradePay::Payable(table, "scene1"));
    // Takes back the 1000 added before, so that the diamonds have to pay.
    economy->RefreshMoney(-1000);
    economy->RefreshDiamond(20);
    EXPECT_TRUE(UpgradePay::Payable(table, "scene1")) << "200 at a rate of 10";
    // 19 of the 20 diamonds needed: one short is not payable.
    economy->RefreshDiamond(-1);
    EXPECT_FALSE(UpgradePay::Payable(table, "scene1"));
    EXPECT_FALSE(UpgradePay::Payable(UpDataBase("Table1", EUpDataType::Fur, 9, EValueType::Pct, 0), "scene1"))
        << "above the last row";
}

TEST_F(UpgradeLevelTables, TheCheckNamesUnpayableCostsAndGaps) {
    // Works on a copy, which has to be inserted again before the check can see the changes.
    SceneBuildLevel build = *tables_->buildLevelDic.get("scene1");
    build.BuildData[0].levelData[1].cost = "lots";
    build.BuildData[0].levelData[2].cost = "-3";
    // Index 4 is row 5. Its level should match its place in the ladder, so "7" is reported as a
    // gap.
    build.BuildData[0].levelData[4].level = "7";
    tables_->buildLevelDic.insert_or_assign("scene1", build);
    const std::vector<std::string> problems = UpgradeLevels::CheckRows("scene1");
    // One problem for each spoilt row, in the order of the rows; the two good rows add none.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("\"lots\""), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("\"-3\""), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("row 5 has level \"7\""), std::string::npos) << problems[2];
    // A scene without tables gives no problems.
    EXPECT_TRUE(UpgradeLevels::CheckRows("scene9").empty());
}

}  // namespace
