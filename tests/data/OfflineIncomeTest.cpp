// The offline rule: what the time away earns at login, what the other restaurants earn while one
// is played, the multiplied money of the offline screen, and the two credits as actions (checked,
// applied, saved once).
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>

#include "data/OfflineIncome.h"
#include "support/DataFixture.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// The claim is the rate times the minutes away, with the minutes cut at the cap: 10000 minutes at
// 10 pay 180 * 10 = 1800, and the claim reports 180 minutes. Both limits are inclusive, so 15
// minutes and level 2 already pay.
TEST(OfflineRule, TheLoginClaimPaysTheRateForTheMinutesWithinTheLimits) {
    const OfflineIncome::Limits limits;  // 15 to 180 minutes, level 2
    struct Case {
        const char* what;
        int away;
        int rate;
        int level;
        int money;  // 0: nothing owed
        int minutes;
    };
    const Case cases[] = {
        {"below the minimum", 14, 10, 5, 0, 0},
        {"at the minimum", 15, 10, 5, 150, 15},
        {"two hours", 120, 10, 5, 1200, 120},
        {"at the cap", 180, 10, 5, 1800, 180},
        {"past the cap pays the cap", 10000, 10, 5, 1800, 180},
        {"below the level", 120, 10, 1, 0, 0},
        {"at the level", 120, 10, 2, 1200, 120},
        {"no dishes earn nothing", 120, 0, 5, 0, 0},
        {"a clock gone back", 0, 10, 5, 0, 0},
        {"a huge rate saturates", 180, kMax / 2, 5, kMax, 180},
    };
    for (const Case& c : cases) {
        const auto claim = OfflineIncome::LoginClaim(c.away, c.rate, c.level, limits);
        // An expected amount of 0 stands for no claim at all. The row ends here because there is
        // nothing to dereference.
        if (c.money == 0) {
            EXPECT_FALSE(claim) << c.what;
            continue;
        }
        ASSERT_TRUE(claim) << c.what;
        EXPECT_EQ(claim->money, c.money) << c.what;
        EXPECT_EQ(claim->minutes, c.minutes) << c.what;
    }
    // The cap is also below the 15-minute minimum here, but 120 minutes away pass the minimum, so
    // it is the cap that leaves nothing to pay.
    OfflineIncome::Limits noCap;
    noCap.maxMinute = 0;
    EXPECT_FALSE(OfflineIncome::LoginClaim(120, 10, 5, noCap)) << "a cap of 0 minutes pays nothing";
}

TEST(OfflineRule, MinutesAwayAreWholeAndAClockGoneBackIsNone) {
    const DateTime start = *DateTime::FromParts(2024, 3, 5, 6, 0, 0);
    EXPECT_EQ(OfflineIncome::MinutesBetween(start, *start.AddSeconds(2 * 3600)), 120);
    // Started minutes don't count: 59 seconds are none.
    EXPECT_EQ(OfflineIncome::MinutesBetween(start, *start.AddSeconds(59)), 0);
    EXPECT_EQ(OfflineIncome::MinutesBetween(start, *start.AddSeconds(-3600)), 0);
    EXPECT_EQ(OfflineIncome::MinutesBetween(DateTime(), *DateTime::FromParts(9999, 1, 1)), kMax)
        << "held at the int range";
}

// Seconds are divided by the gap and the rest is dropped: 100 / 15 gives 6 minutes. 100000 seconds
// would give 6666 and are held at 10.
TEST(OfflineRule, TheOtherRestaurantsEarnAMinutePerGapUpToTheirCap) {
    const OfflineIncome::Limits limits;  // a minute per 15 s, at most 10
    EXPECT_EQ(OfflineIncome::OtherSceneMinutes(14, limits), 0);
    EXPECT_EQ(OfflineIncome::OtherSceneMinutes(15, limits), 1);
    EXPECT_EQ(OfflineIncome::OtherSceneMinutes(100, limits), 6);
    EXPECT_EQ(OfflineIncome::OtherSceneMinutes(100000, limits), 10);
    EXPECT_EQ(OfflineIncome::OtherSceneMinutes(-60, limits), 0) << "a clock gone back";
    OfflineIncome::Limits noGap;
    noGap.calGapSeconds = 0;
    EXPECT_EQ(OfflineIncome::OtherSceneMinutes(600, noGap), 0) << "no division by zero";
}

// The percentage applies to the whole amount and fractions are cut: 7 at 150 percent is 10.5 and
// gives 10. A result below the original is replaced by it, so 1000 at 50 percent stays 1000, and
// the top row is capped at the int range.
TEST(OfflineRule, TheMultipliedMoneyNeverTakesMoneyAway) {
    struct Case {
        int money;
        float percent;
        int multiplied;
    };
    const Case cases[] = {
        {1000, 300.0f, 3000},  {7, 300.0f, 21}, {7, 150.0f, 10},      {1000, 50.0f, 1000},
        {1000, -200.0f, 1000}, {0, 300.0f, 0},  {kMax, 300.0f, kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfflineIncome::Multiplied(c.money, c.percent), c.multiplied) << c.money << " at " << c.percent;
}

class OfflineCredit : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // All three restaurants get the same menu, so differences between them come only from the
        // dishes and cards a test gives them.
        for (const char* scene : {"scene1", "scene2", "scene3"}) {
            HierarchyFoodLevel steak;
            steak.name = "Steak";
            steak.income = "10,12";
            HierarchyFoodLevel soup;
            soup.name = "Soup";
            soup.income = "4";
            SceneFoodLevel foods;
            foods.sceneName = scene;
            foods.foodData = {steak, soup};
            tables_->foodLevelDic.insert_or_assign(scene, foods);
        }
        MakeStore().initDB();
        EnterRestaurant("scene1");
        tables_->firstSceneName = "scene1";
        data_ = GameData::Instance();
        data_->Init();
    }
    // Writes the unlocked dish straight into the player's record, without the purchase a player
    // would make. Calling it again with the same name replaces the upgrade.
    void Dish(const std::string& scene, const char* name, float upgrade) {
        UserData::inst()->upDataDic()[scene].insert_or_assign(
            name, std::make_shared<UpDataBase>(name, EUpDataType::Food, 1, EValueType::Num, upgrade));
    }
    // Gives the restaurant cards 1 to count. The list is emptied first, so the count is the new
    // total and not an addition; LevelOf reads that total as the level.
    void Cards(const std::string& scene, int count) {
        auto& list = (*data_->_unlockCardDic)[scene];
        list.clear();
        for (int id = 1; id <= count; ++id) list.push_back(id);
    }
    GameData* data_ = nullptr;
};

TEST_F(OfflineCredit, ARestaurantsRateIsOneOfEachUnlockedDishAMinute) {
    EXPECT_EQ(OfflineIncome::RatePerMinute("scene1"), 0) << "no dish unlocked";
    Dish("scene1", "Steak", 5.0f);
    // Steak's income reads "10,12", and the first number counts here: 10 plus the upgrade of 5
    // makes 15. Soup then adds its 4.
    EXPECT_EQ(OfflineIncome::RatePerMinute("scene1"), 15);
    Dish("scene1", "Soup", 0.0f);
    EXPECT_EQ(OfflineIncome::RatePerMinute("scene1"), 19);
    // The upgrade of 100 must not count by itself: Pie has no row in the restaurant's food table,
    // so the rate stays at 19.
    Dish("scene1", "Pie", 100.0f);
    EXPECT_EQ(OfflineIncome::RatePerMinute("scene1"), 19) << "a dish without a row earns nothing";
    EXPECT_EQ(OfflineIncome::RatePerMinute("scene9"), 0);
    Cards("scene1", 3);
    EXPECT_EQ(OfflineIncome::LevelOf("scene1"), 3);
    EXPECT_EQ(OfflineIncome::LevelOf("scene2"), 0);
}

// The credit adds the money and moves the stored offline time to the end of the stretch in one
// save. That moved time is what later shows that the stretch has been paid.
TEST_F(OfflineCredit, TheLoginCreditIsSavedWithItsEndAndTakenOnce) {
    const DateTime start = data_->OfflineTime();
    // 7200 seconds are the 120 minutes of the claim below.
    const DateTime end = *start.AddSeconds(7200);
    const int before = data_->Money();
    ASSERT_TRUE(OfflineIncome::CreditLogin({1200, 120}, start, end));
    EXPECT_EQ(data_->Money(), before + 1200);
    EXPECT_EQ(data_->OfflineTime(), end);
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->moneyDic()->get("scene1"), before + 1200);
    EXPECT_EQ(saved->offlineTime(), end) << "the end goes to disk with the money";

    // The stored time is now end and no longer matches start, so the same claim is refused and the
    // balance stays as it was.
    EXPECT_FALSE(OfflineIncome::CreditLogin({1200, 120}, start, end)) << "the same stretch again";
    EXPECT_EQ(data_->Money(), before + 1200);

    // In the street nothing is credited and the stretch stays for the next start.
    GameManager::Instance()->houseHandle().Reset();
    // The claim starts at the right time, so only the missing restaurant can refuse it. The time
    // must not move either, or the hour would be lost unpaid.
    EXPECT_FALSE(OfflineIncome::CreditLogin({500, 60}, end, *end.AddSeconds(3600)));
    EXPECT_EQ(data_->OfflineTime(), end);
    // The restaurant is named because none is loaded now for Money() to refer to.
    EXPECT_EQ(data_->MoneyOf("scene1"), before + 1200);
}

TEST_F(OfflineCredit, TheOtherRestaurantsShareFillsTheGoldPig) {
    // The other two restaurants have to be unlocked first; set-up unlocks only the first one.
    for (const char* scene : {"scene2", "scene3"}) data_->SaveNewScene(scene);
    Dish("scene1", "Steak", 0.0f);  // the restaurant played earns by its guests, not here
    Dish("scene2", "Steak", 0.0f);  // 10 a minute
    Dish("scene3", "Soup", 0.0f);   // 4 a minute, but below the level
    Cards("scene1", 5);
    Cards("scene2", 5);
    Cards("scene3", 1);
    const OfflineIncome::Limits limits;
    // 10 seconds are less than the 15-second gap, so no minute is earned.
    EXPECT_EQ(OfflineIncome::CreditOtherScenes("scene1", 10, limits), 0) << "under one gap";
    EXPECT_EQ(data_->SceneOfflineMoney(), 0);

    // 90 / 15 gives 6 minutes at 10 each. The restaurant being played is passed in to be left out,
    // and scene3 with one card is below level 2.
    EXPECT_EQ(OfflineIncome::CreditOtherScenes("scene1", 90, limits), 60);  // 6 minutes of scene2
    EXPECT_EQ(data_->SceneOfflineMoney(), 60);
    // The time is kept in seconds: 6 minutes are 360.
    EXPECT_EQ(data_->SceneOfflineTime(), 360);
    Cards("scene3", 2);
    // An hour would be 240 minutes but is held at 10. With its second card scene3 now counts too:
    // 10 * (10 + 4) = 140.
    EXPECT_EQ(OfflineIncome::CreditOtherScenes("scene1", 3600, limits), 140);  // 10 minutes of both
    EXPECT_EQ(data_->SceneOfflineMoney(), 200);
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->sceneOfflineMoney(), 200);
    // 360 + 600 seconds. The 10 minutes count once, not once for each restaurant that earned in
    // them.
    EXPECT_EQ(saved->sceneOfflineTime(), 960);
}

TEST_F(OfflineCredit, TheMultipliedPartCostsOneCouponAndNeedsARestaurant) {
    const int before = data_->Money();
    // Without a coupon the call is refused and no money is added.
    EXPECT_FALSE(OfflineIncome::MultiplyForCoupon(2000)) << "no coupon";
    EXPECT_EQ(data_->Money(), before);
    data_->RefreshCoupon(1);
    ASSERT_TRUE(OfflineIncome::MultiplyForCoupon(2000));
    EXPECT_EQ(data_->Money(), before + 2000);
    EXPECT_EQ(data_->_coupon, 0);
    // The test doesn't save by itself, so finding both changes on disk shows that the spent coupon
    // and the money were written by the credit.
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coupon(), 0);
    EXPECT_EQ(*saved->moneyDic()->get("scene1"), before + 2000);
}

// Money paid or credited in the street goes to a named restaurant or nowhere.
TEST_F(OfflineCredit, MoneyWithNoRestaurantLoadedIsNotFiledUnderNoName) {
    data_->RefreshOfflineMoney(70);
    GameManager::Instance()->houseHandle().Reset();
    data_->RefreshMoney(500);
    data_->OfflineMoneyToReal();
    // A lookup that finds nothing gives null, so this shows that no entry was made under an empty
    // name, neither by the 500 nor by the offline money.
    EXPECT_EQ(data_->_moneyDic->get(""), nullptr);
    EXPECT_EQ(data_->SceneOfflineMoney(), 70) << "the pig stays full";
    EXPECT_TRUE(Logged(engine::LogType::Error, "GameData.RefreshMoney: no restaurant is loaded; 500 not filed"));
    // With the restaurant named in the call, money can be filed even while none is loaded.
    data_->RefreshMoneyOf("scene2", 500);
    EXPECT_EQ(data_->MoneyOf("scene2"), 500);
}

}  // namespace
