// The first restaurant played by hand for ten minutes of game time: guests come 4 s apart, walk
// to their seats, order, the player cooks each dish at its stations, serves it, the guest eats,
// queues and pays at the checkout. The ledger of the fixture watches every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "simulation/Guest.h"
#include "support/RestaurantFixture.h"

namespace {

// The first five pieces: a table with its two seats, the chopping board and the checkout desk.
const std::vector<int> kFirstFive = {1, 2, 3, 4, 5};

struct Case {
    const char* name;
    double seconds;
    std::vector<RestaurantFixture::Buff> buffs;
    // Eating time the buffs give, and whether big eaters come.
    double eatSeconds;
    bool bigEaters;
    int minPayments;
};

const Case kCases[] = {
    {"NoBuffs", 300.0, {}, 12.0, false, 10},
    {"EatSpeedAndBigEater",
     600.0,
     {{"eatingPct1", static_cast<int>(EBuffType::EatSpeedPct), 10.0f},
      {BuffDataBase::kBigEater, static_cast<int>(EBuffType::TwoMenuPct), 50.0f}},
     12.0 / 1.1,
     true,
     20},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RestaurantPlayTest : public RestaurantFixture, public ::testing::WithParamInterface<Case> {
protected:
    std::string Faults() const {
        std::ostringstream out;
        for (const auto& fault : ledger.faults) out << "\n  " << fault;
        return out.str();
    }
    std::string Turns() const {
        std::ostringstream out;
        for (int t = 0; t <= static_cast<int>(Turn::Failed); ++t) {
            auto found = turns.find(t);
            out << " " << TurnName(static_cast<Turn>(t)) << "=" << (found == turns.end() ? 0 : found->second);
        }
        return out.str();
    }
};

TEST_P(RestaurantPlayTest, PlayedByHandTheMoneyIsThePayments) {
    const Case& c = GetParam();
    ASSERT_TRUE(OpenRestaurant(kFirstFive, {EFoodType::Insalata, EFoodType::EggBacon}, c.buffs));
    ASSERT_EQ(ledger.seats, 2) << "one table, two seats";
    EXPECT_NEAR(Common::GetGuestEatSpeed(), c.eatSeconds, 1e-4);

    const double end = gameTime() + c.seconds;
    int failuresInARow = 0;
    while (gameTime() < end) {
        if (PlayerTurn() == Turn::Failed) {
            ASSERT_LT(++failuresInARow, 20) << "the player keeps failing: " << lastFailure << Faults();
        } else {
            failuresInARow = 0;
        }
    }
    Watch();

    EXPECT_TRUE(ledger.faults.empty()) << Faults();
    EXPECT_EQ(turns[static_cast<int>(Turn::Failed)], 0) << "last failure: " << lastFailure << ";" << Turns();
    EXPECT_GE(ledger.payments, c.minPayments) << Turns();
    EXPECT_EQ(Economy()->Money() - ledger.startMoney, ledger.paid);
    EXPECT_EQ(Economy()->CurScore() - ledger.startScore, ledger.paid);
    EXPECT_LE(ledger.maxGuests, ledger.seats + 1);
    if (c.bigEaters)
        EXPECT_GE(ledger.bigEaterPayments, 1) << "the first order after the buff always doubles";
    else
        EXPECT_EQ(ledger.bigEaterPayments, 0);
    EXPECT_TRUE(StuckGuests(60.0).empty()) << ::testing::PrintToString(StuckGuests(60.0));

    // Every guest's road.
    ASSERT_GE(ledger.visits.size(), 2u);
    EXPECT_NEAR(ledger.visits[1].created - ledger.visits[0].created, 4.0, 0.05) << "two free seats, 4 s apart";
    std::vector<EFoodType> dishes;
    for (std::size_t i = 0; i < ledger.visits.size(); ++i) {
        const Visit& v = ledger.visits[i];
        SCOPED_TRACE("guest " + std::to_string(i));
        EXPECT_TRUE(v.walkedOnMesh) << "walked to the seat on its agent";
        EXPECT_TRUE(v.satAtSeat) << "sat at the seat's SitPos";
        if (v.paid >= 0) {
            EXPECT_GT(v.amount, 0);
            EXPECT_LT(v.paid - v.created, 180.0) << "a road of reasonable length";
            dishes.push_back(v.dish);
            // Back to the pool once it has walked out.
            if (v.paid < gameTime() - 30.0) {
                EXPECT_GE(v.left, v.paid) << "walked back into the pool";
            }
        }
    }
    // Both dishes were ordered and paid for.
    for (EFoodType dish : {EFoodType::Insalata, EFoodType::EggBacon})
        EXPECT_NE(std::count(dishes.begin(), dishes.end(), dish), 0) << EFoodTypeName(dish) << " was never paid for";
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

INSTANTIATE_TEST_SUITE_P(Buffs, RestaurantPlayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

}  // namespace

namespace {

// The full first restaurant played by hand for a game hour: the player keeps finding its way
// between the seats, the counter and the checkout, so the payments never dry up.
class LongRestaurantPlayTest : public RestaurantFixture {};

TEST_F(LongRestaurantPlayTest, AnHourOfPlayKeepsBeingPaid) {
    stepAroundWhenHeld = true;
    ASSERT_TRUE(OpenRestaurant(FullFirstRestaurant(), {EFoodType::Insalata, EFoodType::EggBacon}));
    constexpr double kWindow = 600.0;
    std::vector<int> perWindow;
    int failuresInARow = 0;
    for (int w = 0; w < 6; ++w) {
        const int before = ledger.payments;
        const double end = gameTime() + kWindow;
        while (gameTime() < end) {
            if (PlayerTurn() == Turn::Failed) {
                ASSERT_LT(++failuresInARow, 20) << "the player keeps failing: " << lastFailure;
            } else {
                failuresInARow = 0;
            }
        }
        perWindow.push_back(ledger.payments - before);
    }
    Watch();
    for (std::size_t w = 0; w < perWindow.size(); ++w)
        EXPECT_GE(perWindow[w], 5) << "ten minutes from " << w * 10 << " min; " << ::testing::PrintToString(perWindow);
    // The ledger's timing rules (guests 4 s apart, up from the seat as soon as eaten) hold while
    // the checkout line has room; with seventeen seats it fills, so only the money is held here.
    EXPECT_EQ(Economy()->Money() - ledger.startMoney, ledger.paid);
    // One player for seventeen seats: a guest may wait a while, never for good.
    EXPECT_TRUE(StuckGuests(300.0).empty()) << ::testing::PrintToString(StuckGuests(300.0)) << " windows "
                                           << ::testing::PrintToString(perWindow) << " last failure " << lastFailure
                                           << " failed " << turns[static_cast<int>(Turn::Failed)];
}

}  // namespace
