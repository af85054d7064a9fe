// The selection rules of the card draw on small tables made here, with a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/system/Random.h"
#include "support/GameFixture.h"
#include "upgrades/CardDraw.h"

namespace {

// Builds small card tables in memory and checks what CardDraw makes of them: the kind of draw, the
// cards offered, the fillers and the problems its table check reports. C makes one card,
// FirstRestaurant assembles a whole state from such cards, and the tests alter that state, or a
// tiny one of their own, before calling Build, NormalCards or CheckLevels. The fixture reseeds the
// engine's random generator before each test, so random picks repeat from run to run. Where the
// order of a draw is random, the tests check membership and distinctness instead of exact ids.
Card C(int id, int level, const char* type = "1", const char* rare = "2", const char* father = "") {
    Card card;
    card.id = std::to_string(id);
    card.name = "card" + card.id;
    card.type = type;
    card.rare = rare;
    card.father = father;
    card.num = "1";
    card.icon = card.name;
    card.LEVEL = std::to_string(level);
    return card;
}

// Keeps the order of the cards, so comparing two results also compares positions.
std::vector<std::string> Ids(const std::vector<Card>& cards) {
    std::vector<std::string> ids;
    for (const Card& card : cards) ids.push_back(card.id);
    return ids;
}

// Both ends are included: Range(1, 5) gives 1, 2, 3, 4, 5. A start above the end gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// The first restaurant's shape: level 0 holds the first five pieces, level 1 the tutorial ids and
// a few more, level 2 and 3 more cards.
CardDraw::State FirstRestaurant() {
    CardDraw::State s;
    for (int i = 1; i <= 5; ++i) s.levels[0].push_back(C(i, 0, "1", "1"));
    // Tests rely on these positions: the first entry, 1001, is erased by some, the first two get
    // another rarity in one, and index 6 is 1021.
    for (int id : {1001, 1002, 1003, 1005, 1009, 1011, 1021}) s.levels[1].push_back(C(id, 1));
    s.levels[1][6].type = "2";  // 1021, a staff card
    for (int id = 2001; id <= 2006; ++id) s.levels[2].push_back(C(id, 2));
    for (int id = 3001; id <= 3006; ++id) s.levels[3].push_back(C(id, 3));
    // Adds up to 24, the cards in the four levels. The key draw compares the number drawn with
    // this count, so a card added above must be added here too.
    s.sceneCardNum = 5 + 7 + 6 + 6;
    s.firstScene = true;
    s.drawn = Range(1, 5);
    s.placed = Range(1, 5);
    return s;
}

class CardDrawTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Seeded after the base set-up, so random numbers used there cannot shift the picks of a
        // test.
        engine::Random::InitState(4242);
    }
};

TEST_F(CardDrawTest, TutorialDrawsAreTheFixedListsInOrder) {
    struct Case {
        const char* name;
        int drawnCount;
        bool first, second, third;
        CardDraw::Kind kind;
        std::vector<std::string> ids;
    };
    // Each tutorial draw needs its count (5, 6 or 9) and the flags of the draws before it. The
    // last two rows are near misses at six cards: one has the second draw already done, the other
    // lacks the first flag, and both must give a normal draw of three.
    const Case cases[] = {
        {"first at 5", 5, false, false, false, CardDraw::Kind::FirstGuide, {"1001"}},
        {"second at 6", 6, true, false, false, CardDraw::Kind::SecondGuide, {"1021", "1011", "1005"}},
        {"third at 9", 9, true, true, false, CardDraw::Kind::ThirdGuide, {"1009", "1002", "1003"}},
        {"second done at 6", 6, true, true, false, CardDraw::Kind::Normal, {}},
        {"first key absent but at 6", 6, false, true, true, CardDraw::Kind::Normal, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardDraw::State s = FirstRestaurant();
        s.drawn = Range(1, 5);
        // Cards beyond the first five: ones no tutorial draw uses.
        for (int i = 5; i < c.drawnCount; ++i) s.drawn.push_back(2001 + i - 5);
        s.firstGuideDone = c.first;
        s.secondGuideDone = c.second;
        s.thirdGuideDone = c.third;
        const CardDraw::Draw draw = CardDraw::Build(s);
        EXPECT_EQ(draw.kind, c.kind);
        // An empty list marks a normal draw, whose cards are random, so only their number is
        // checked.
        if (!c.ids.empty())
            EXPECT_EQ(Ids(draw.cards), c.ids);
        else
            EXPECT_EQ(draw.cards.size(), 3u);
    }
    // Only in the first restaurant.
    CardDraw::State other = FirstRestaurant();
    // Five cards drawn with the first draw not done gives the fixed list in the table above; here
    // the cleared scene flag must prevent it.
    other.firstScene = false;
    other.firstGuideDone = false;
    EXPECT_EQ(CardDraw::Build(other).kind, CardDraw::Kind::Normal);
}

TEST_F(CardDrawTest, AnIncompleteTutorialListFallsBackToTheNormalDraw) {
    CardDraw::State s = FirstRestaurant();
    // Five cards are drawn, so Build would want the one-card list of 1001. With that card gone
    // from the table it must still offer three cards, and log the problem exactly once.
    s.levels[1].erase(s.levels[1].begin());  // 1001 gone
    s.firstGuideDone = false;
    const CardDraw::Draw draw = CardDraw::Build(s);
    EXPECT_EQ(draw.kind, CardDraw::Kind::Normal);
    EXPECT_EQ(draw.cards.size(), 3u);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 1);
}

TEST_F(CardDrawTest, TheKeyDrawComesAtOrPastTheTableCount) {
    struct Case {
        int drawn;
        int tableCount;
        bool keyOwned;
        CardDraw::Kind kind;
    };
    // A shortened table (fewer configured than drawn) still reaches the key.
    const Case cases[] = {{24, 24, false, CardDraw::Kind::SceneKey},
                          {24, 20, false, CardDraw::Kind::SceneKey},
                          {23, 24, false, CardDraw::Kind::Normal},
                          {24, 24, true, CardDraw::Kind::Normal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawn) + " of " + std::to_string(c.tableCount));
        CardDraw::State s = FirstRestaurant();
        s.firstScene = false;
        s.drawn.clear();
        // Levels are visited in ascending order, so a count of 23 leaves just 3006 undrawn. The
        // padding from 90000 on uses ids no card has, and is needed only for a count above the 24
        // table cards.
        for (const auto& [level, cards] : s.levels)
            for (const Card& card : cards)
                if (static_cast<int>(s.drawn.size()) < c.drawn) s.drawn.push_back(std::stoi(card.id));
        while (static_cast<int>(s.drawn.size()) < c.drawn) s.drawn.push_back(90000 + static_cast<int>(s.drawn.size()));
        s.sceneCardNum = c.tableCount;
        s.keyOwned = c.keyOwned;
        const CardDraw::Draw draw = CardDraw::Build(s);
        EXPECT_EQ(draw.kind, c.kind);
        if (c.kind == CardDraw::Kind::SceneKey) {
            // The size must be asserted before the first card is read, since an empty draw would
            // make that access invalid.
            ASSERT_EQ(draw.cards.size(), 1u);
            EXPECT_EQ(draw.cards[0].name, "sceneKey");
            EXPECT_TRUE(CardDraw::IsSynthetic(draw.cards[0]));
        }
    }
}

TEST_F(CardDrawTest, TheNormalRuleWithItsPoolsAndFillers) {
    struct Case {
        const char* name;
        // Builds the state from the first restaurant's shape.
        void (*shape)(CardDraw::State&);
        // Expected ids where the order is fixed; checked as a set where it is random.
        std::vector<std::string> exact;
        // The ids a card may have; each of the three drawn must be in it, whatever the order.
        std::set<std::string> from;
    };
    // The shapes capture nothing, which lets them convert to the plain function pointer in Case.
    // They change a state that already has cards 1 to 5 drawn and placed.
    const Case cases[] = {
        {"below level 0: all from level 1 (next pool)",
         [](CardDraw::State& s) {
             s.drawn = {1, 2};
         },
         {},
         {"1001", "1002", "1003", "1005", "1009", "1011", "1021"}},
        {"at level 0's size: the staff card of level 1 is the free card",
         [](CardDraw::State&) {},
         {"1021"},
         {"1001", "1002", "1003", "1005", "1009", "1011", "1021"}},
        {"levels 0 and 1 drawn: level 2",
         [](CardDraw::State& s) {
             // Brings the drawn count to 5 + 7 = 12, the size of levels 0 and 1 together.
             for (const Card& c : s.levels[1]) s.drawn.push_back(std::stoi(c.id));
         },
         {},
         {"2001", "2002", "2003", "2004", "2005", "2006"}},
        {"three older leftovers: all three from them",
         [](CardDraw::State& s) {
             // Level 1 drawn but three cards; level 2 drawn whole -> q = 3, leftovers of level 1.
             for (const Card& c : s.levels[1])
                 if (c.id != "1001" && c.id != "1002" && c.id != "1003") s.drawn.push_back(std::stoi(c.id));
             for (const Card& c : s.levels[2]) s.drawn.push_back(std::stoi(c.id));
             // Three level 3 cards make up for the three left open in level 1: 5 + 4 + 6 + 3 = 18,
             // the size of levels 0 to 2 (5 + 7 + 6). The count thus points past level 2 while
             // 1001 to 1003 are still undrawn.
             for (int id = 3001; id <= 3003; ++id) s.drawn.push_back(id);
         },
         {},
         {"1001", "1002", "1003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardDraw::State s = FirstRestaurant();
        s.firstScene = false;
        c.shape(s);
        const std::vector<Card> draw = CardDraw::NormalCards(s, 3);
        ASSERT_EQ(draw.size(), 3u);
        // Only the leading positions listed in exact are compared. For the staff card case that is
        // the first card; the other two are covered by the set check.
        for (std::size_t i = 0; i < c.exact.size(); ++i) EXPECT_EQ(draw[i].id, c.exact[i]);
        std::set<std::string> seen;
        for (const Card& card : draw) {
            EXPECT_TRUE(c.from.count(card.id)) << card.id;
            EXPECT_TRUE(seen.insert(card.id).second) << "shown twice: " << card.id;
        }
    }
}

TEST_F(CardDrawTest, ATableThatRunsOutEndsInFillers) {
    CardDraw::State s = FirstRestaurant();
    s.firstScene = false;
    // Every card drawn: one common filler and two rare ones.
    for (const auto& [level, cards] : s.levels)
        for (const Card& card : cards) s.drawn.push_back(std::stoi(card.id));
    // Calling NormalCards directly leaves out Build's choice of kind, which would otherwise turn
    // to the key once the count is reached.
    std::vector<Card> draw = CardDraw::NormalCards(s, 3);
    ASSERT_EQ(draw.size(), 3u);
    EXPECT_EQ(draw[0].num, "10");
    EXPECT_EQ(draw[0].rare, "1");
    // The first position gets the common filler, and both extra positions get the rare one.
    for (int i : {1, 2}) {
        EXPECT_EQ(draw[i].num, "50");
        EXPECT_EQ(draw[i].rare, "3");
        EXPECT_TRUE(CardDraw::IsSynthetic(draw[i]));
    }

    // Two open cards left, both of the next level, rarity 1 then 2: those two in table order and
    // one rare filler; neither is shown twice.
    CardDraw::State two;
    two.levels[0] = {C(1, 0, "1", "1")};
    two.levels[1] = {C(10, 1, "1", "1"), C(11, 1, "1", "2")};
    two.drawn = {};
    two.sceneCardNum = 3;
    draw = CardDraw::NormalCards(two, 3);
    ASSERT_EQ(draw.size(), 3u);
    // The order is fixed although draws are random: card 10 has rarity 1, which an extra position
    // never takes, so it can only stand first. Card 11 follows, and the third place has no open
    // card left.
    EXPECT_EQ(Ids(draw), (std::vector<std::string>{"10", "11", CardDraw::kSyntheticId}));
    EXPECT_EQ(draw[2].rare, "3");
}

TEST_F(CardDrawTest, AFatherNotPlacedKeepsItsCardBack) {
    CardDraw::State s;
    s.levels[0] = {C(1, 0, "1", "1")};
    // Card 10 names 99 as its father, and placed is empty. That leaves exactly 11, 12 and 13 for
    // the three positions.
    s.levels[1] = {C(10, 1, "1", "2", "99"), C(11, 1, "1", "2"), C(12, 1, "1", "2"), C(13, 1, "1", "2")};
    s.drawn = {1};
    s.sceneCardNum = 5;
    // One draw could miss card 10 by chance, so the absence is checked over twenty. The test adds
    // nothing to drawn between rounds.
    for (int round = 0; round < 20; ++round) {
        for (const Card& card : CardDraw::NormalCards(s, 3)) EXPECT_NE(card.id, "10");
    }
    s.placed = {99};
    bool offered = false;
    // With 99 placed, four cards compete for three positions and a single draw may leave 10 out.
    // The loop stops at the first draw that offers it, and fails only after forty without it.
    for (int round = 0; round < 40 && !offered; ++round)
        for (const Card& card : CardDraw::NormalCards(s, 3)) offered = offered || card.id == "10";
    EXPECT_TRUE(offered);
}

TEST_F(CardDrawTest, TheSameSeedGivesTheSameDrawAndExtrasAreNeverTheLowestRarity) {
    CardDraw::State s = FirstRestaurant();
    s.firstScene = false;
    // Two level 1 cards get rarity 1, so there is something the extra positions have to avoid.
    s.levels[1][0].rare = "1";
    s.levels[1][1].rare = "1";
    engine::Random::InitState(7);
    const std::vector<std::string> a = Ids(CardDraw::NormalCards(s, 3));
    // The first call used up random numbers, so the generator must be put back to the same seed
    // before the second.
    engine::Random::InitState(7);
    EXPECT_EQ(Ids(CardDraw::NormalCards(s, 3)), a);

    // Over many seeds and card counts: three cards, no card twice, the extra cards above rarity 1,
    // only open cards.
    for (int seed = 1; seed <= 60; ++seed) {
        engine::Random::InitState(seed);
        CardDraw::State t = s;
        // Adds seed % 5 ids, so zero to four: seed 7 adds 1001 and 1002, seed 10 adds none. The
        // fourth, 1004, lengthens the drawn list without being a card of this table.
        for (int id = 1001; id < 1001 + seed % 5; ++id) t.drawn.push_back(id);
        const std::vector<Card> draw = CardDraw::NormalCards(t, 3);
        ASSERT_EQ(draw.size(), 3u);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < draw.size(); ++i) {
            // Fillers share one synthetic id and may appear more than once, so they are left out
            // of the distinctness and open checks.
            if (!CardDraw::IsSynthetic(draw[i])) {
                EXPECT_TRUE(seen.insert(draw[i].id).second) << "seed " << seed;
                EXPECT_TRUE(CardDraw::IsOpen(t, draw[i])) << "seed " << seed;
            }
            // The first position may hold a rarity 1 card; the rule binds only the two after it.
            if (i > 0) {
                EXPECT_NE(draw[i].rare, "1") << "seed " << seed << " position " << i;
            }
        }
    }
}

TEST_F(CardDrawTest, TheTableCheckNamesWhatIsWrong) {
    std::map<int, std::vector<Card>> levels = FirstRestaurant().levels;
    // The untouched table must give no problems, so those found below come from the edits that
    // follow.
    EXPECT_TRUE(CardDraw::CheckLevels(levels, true).empty());

    levels.erase(2);                     // a gap
    levels[1].erase(levels[1].begin());  // tutorial id 1001 gone
    levels[3].push_back(C(3001, 3));     // a repeated id
    levels[3].push_back(C(0, 3));
    // C only takes whole numbers as ids, so the bad text has to be written in afterwards.
    levels[3].back().id = "x7";                      // not an integer
    levels[3].push_back(C(3100, 3, "1", "2", "y"));  // a father that is not an integer
    const std::vector<std::string> problems = CardDraw::CheckLevels(levels, true);
    // Looks for a fragment in any of the messages, so their order and the rest of their wording
    // can change.
    const auto mentions = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("level 2 is missing"));
    EXPECT_TRUE(mentions("tutorial card 1001"));
    EXPECT_TRUE(mentions("3001 is used twice"));
    EXPECT_TRUE(mentions("\"x7\""));
    EXPECT_TRUE(mentions("father \"y\""));
    // Only the first restaurant needs the tutorial ids.
    const std::vector<std::string> other = CardDraw::CheckLevels(levels, false);
    // Card 1001 is still gone from these levels; only the flag differs, and no message may mention
    // the tutorial.
    EXPECT_FALSE(std::any_of(other.begin(), other.end(),
                             [](const std::string& p) { return p.find("tutorial") != std::string::npos; }));
}

TEST_F(CardDrawTest, AMissingLevelCountsAsEmpty) {
    CardDraw::State s;
    s.levels[0] = {C(1, 0, "1", "1")};
    // No level 1; level 2 has cards. Walking: q counts the present levels.
    s.levels[2] = {C(20, 2), C(21, 2), C(22, 2), C(23, 2)};
    // One card drawn equals the size of level 0, so the draw moves on. The next level present is
    // 2, and its four cards are enough for three positions without a filler.
    s.drawn = {1};
    s.sceneCardNum = 5;
    const std::vector<Card> draw = CardDraw::NormalCards(s, 3);
    ASSERT_EQ(draw.size(), 3u);
    for (const Card& card : draw) EXPECT_EQ(card.LEVEL, "2");
}

}  // namespace
