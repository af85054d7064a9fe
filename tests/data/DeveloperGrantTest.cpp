// A developer's grant of money, diamonds or coupons: which typed texts grant what, the refusal in
// the street, and the one save that holds it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/DeveloperGrant.h"
#include "data/RunState.h"
#include "support/DataFixture.h"

namespace {

// Gives each test a fresh store with the restaurant scene1 loaded, the state in which a grant is
// allowed.
class DeveloperGrantTest : public DataFixture {
protected:
    // The order counts: the record is opened first, then the restaurant is entered and named as
    // the first scene, and only then does GameData initialise itself from that state.
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        EnterRestaurant("scene1");
        RunState::Current().firstSceneName = "scene1";
        GameData::Instance()->Init();
    }
    // Reads the balance that a grant of this kind changes, so one loop can check all three kinds.
    // A new kind needs a case here, or it would read as 0.
    static int Value(DeveloperGrant::Kind kind) {
        const GameData* data = GameData::Instance();
        switch (kind) {
            case DeveloperGrant::Kind::Money: return data->Money();
            case DeveloperGrant::Kind::Diamonds: return data->_diamond;
            case DeveloperGrant::Kind::Coupons: return data->_coupon;
        }
        return 0;
    }
};

TEST_F(DeveloperGrantTest, TypedAmountsAreWholeDecimalNumbersAndTheEconomySaturates) {
    using Kind = DeveloperGrant::Kind;
    struct Case {
        const char* typed;
        int start;
        bool granted;
        int after;
    };
    // The same for each kind: one rule reads the typed text.
    const std::vector<Case> cases = {
        {"250", 100, true, 350},
        {" 250 ", 100, true, 350},
        {"+7", 0, true, 7},
        {"-30", 100, true, 70},
        {"-500", 100, true, 0},            // floored at 0
        {"2147483647", 5, true, INT_MAX},  // saturates
        {"2147483648", 5, false, 5},       // beyond the int range: nothing
        {"99999999999999999999", 5, false, 5},
        {"1,000", 5, false, 5},  // no locale's grouping
        {"1.5", 5, false, 5},
        {"1e3", 5, false, 5},
        {"0x10", 5, false, 5},
        {"", 5, false, 5},
        {"abc", 5, false, 5},
        {"+-3", 5, false, 5},
    };
    for (const Kind kind : {Kind::Money, Kind::Diamonds, Kind::Coupons}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(static_cast<int>(kind)) + ", typed \"" + c.typed + "\"");
            GameData* data = GameData::Instance();
            // RefreshMoney takes a difference, not a balance. After the "250" case the money is
            // 350, so a start of 100 passes -250. Diamonds and coupons are plain fields and are
            // set directly.
            if (kind == Kind::Money) data->RefreshMoney(c.start - data->Money());
            if (kind == Kind::Diamonds) data->_diamond = c.start;
            if (kind == Kind::Coupons) data->_coupon = c.start;
            const DeveloperGrant::Outcome out = DeveloperGrant::Grant(kind, c.typed);
            EXPECT_EQ(out.granted, c.granted);
            EXPECT_EQ(Value(kind), c.after);
            if (out.granted) {
                // The outcome carries the balances on both sides of the grant after the limits are
                // applied: "-500" on 100 reports 100 and 0, not -400.
                EXPECT_EQ(out.before, c.start);
                EXPECT_EQ(out.after, c.after);
            } else {
                // A refused text must come with a reason, and the balance check above has already
                // shown that nothing moved.
                EXPECT_FALSE(out.refusal.empty());
            }
        }
    }
}

TEST_F(DeveloperGrantTest, NothingIsGrantedInTheStreet) {
    GameData* data = GameData::Instance();
    // Set while scene1 is still loaded, because money belongs to a restaurant.
    data->RefreshMoney(40);
    const int diamonds = data->_diamond;
    const int coupons = data->_coupon;
    // The street: no restaurant is loaded.
    RunState::Current().house.Reset();
    for (const auto kind :
         {DeveloperGrant::Kind::Money, DeveloperGrant::Kind::Diamonds, DeveloperGrant::Kind::Coupons}) {
        // Diamonds and coupons are refused as well, though they are not kept per restaurant.
        const DeveloperGrant::Outcome out = DeveloperGrant::Grant(kind, "100");
        EXPECT_FALSE(out.granted);
        EXPECT_EQ(out.refusal, "no restaurant is loaded");
    }
    // Money is read by naming scene1, as there is no current restaurant to take it from.
    EXPECT_EQ(data->MoneyOf("scene1"), 40);
    EXPECT_EQ(data->_diamond, diamonds);
    EXPECT_EQ(data->_coupon, coupons);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0) << "the street asks no restaurant's name";
}

TEST_F(DeveloperGrantTest, OneGrantIsOneSaveOnDisk) {
    ASSERT_TRUE(DeveloperGrant::Grant(DeveloperGrant::Kind::Money, "1234").granted);
    ASSERT_TRUE(DeveloperGrant::Grant(DeveloperGrant::Kind::Coupons, "3").granted);
    // The test itself never saves, so a record with nothing left to save shows that Grant did it
    // before returning.
    EXPECT_FALSE(UserData::inst()->needsave());
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    // The lookup gives a null pointer when the scene has no entry, hence the assertion before it
    // is read.
    const int* money = saved->moneyDic()->get("scene1");
    ASSERT_TRUE(money);
    // The exact amounts count on both balances starting at 0 in the fresh record.
    EXPECT_EQ(*money, 1234);
    EXPECT_EQ(saved->coupon(), 3);
}

}  // namespace
