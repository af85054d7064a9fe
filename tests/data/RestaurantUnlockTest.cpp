// Buying a locked restaurant is one action: checked, paid and unlocked in memory, saved once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data/RestaurantUnlock.h"
#include "support/DataFixture.h"

namespace {

using Payment = RestaurantUnlock::Payment;

// Gives the purchase tests an open store, scene1 as the current restaurant and an initialised
// GameData. The tests change GameData in memory, call Buy, and then compare memory with what
// Saved() returns.
class RestaurantPurchase : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        EnterRestaurant("scene1");
        data_ = GameData::Instance();
        data_->Init();
    }
    static bool Unlocked(const TextList& list, const std::string& scene) {
        return std::find(list.begin(), list.end(), scene) != list.end();
    }
    // Borrowed from the GameData singleton and fetched anew for each test.
    GameData* data_ = nullptr;
};

TEST_F(RestaurantPurchase, APaymentThatCoversThePriceUnlocksAndIsOnDiskAtOnce) {
    struct Case {
        const char* what;
        Payment payment;
        int money;
        int coupons;
        int price;
        bool bought;
    };
    // The refused rows hold plenty of the other means: 1999 money fails against 2000 despite a
    // coupon, and 5000 money does not replace the missing coupon. Neither payment is topped up by,
    // or swapped for, the other.
    const Case cases[] = {
        {"money that covers it", Payment::Money, 3000, 0, 2000, true},
        {"the exact price", Payment::Money, 2000, 0, 2000, true},
        {"money short by one", Payment::Money, 1999, 1, 2000, false},
        {"a coupon", Payment::Coupon, 0, 1, 2000, true},
        {"no coupon", Payment::Coupon, 5000, 0, 2000, false},
    };
    // The cases share one player, so the state is set by hand each time; scene2 left unlocked by
    // the case before would be refused as bought already.
    for (const Case& c : cases) {
        data_->_moneyDic->insert_or_assign("scene1", c.money);
        // RefreshCoupon takes a change, not a total, hence the difference from the present count:
        // with 0 held and 1 wanted it is given +1.
        data_->RefreshCoupon(c.coupons - data_->_coupon);
        data_->_unlockSceneList->clear();
        data_->SaveNewScene("scene1");
        // Puts the starting state on disk. A refused purchase can then be checked against the
        // saved data as well, and a completed one must have been saved by Buy itself, since the
        // test does not save again.
        ASSERT_TRUE(UserData::saveuserData());

        const RestaurantUnlock::Outcome got = RestaurantUnlock::Buy("scene2", c.payment, "scene1", c.price);
        EXPECT_EQ(got.bought, c.bought) << c.what;
        const bool byMoney = c.bought && c.payment == Payment::Money;
        const bool byCoupon = c.bought && c.payment == Payment::Coupon;
        EXPECT_EQ(data_->MoneyOf("scene1"), byMoney ? c.money - c.price : c.money) << c.what;
        EXPECT_EQ(data_->_coupon, byCoupon ? c.coupons - 1 : c.coupons) << c.what;
        EXPECT_EQ(Unlocked(*data_->_unlockSceneList, "scene2"), c.bought) << c.what;

        const std::shared_ptr<UserData> saved = Saved();
        ASSERT_TRUE(saved) << c.what;
        EXPECT_EQ(Unlocked(*saved->unlockSceneList(), "scene2"), c.bought) << c.what;
        EXPECT_EQ(*saved->moneyDic()->get("scene1"), data_->MoneyOf("scene1")) << c.what;
        EXPECT_EQ(saved->coupon(), data_->_coupon) << c.what;
    }
}

// A purchase with no restaurant chosen would take the money and unlock nothing.
TEST_F(RestaurantPurchase, NoRestaurantToUnlockTakesNothing) {
    data_->_moneyDic->insert_or_assign("scene1", 3000);
    data_->RefreshCoupon(1);
    // 3000 money and one coupon would cover either payment, so the empty name alone is the reason
    // to refuse.
    EXPECT_FALSE(RestaurantUnlock::Buy("", Payment::Money, "scene1", 2000).bought);
    EXPECT_FALSE(RestaurantUnlock::Buy("", Payment::Coupon, "scene1", 2000).bought);
    EXPECT_EQ(data_->MoneyOf("scene1"), 3000);
    EXPECT_EQ(data_->_coupon, 1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "RestaurantUnlock: no restaurant to unlock; nothing paid"));
}

}  // namespace

namespace {

// The purchase also starts the level score of the paying restaurant again, in the same save, and
// refuses a restaurant bought already or one without a price.
TEST_F(RestaurantPurchase, ThePayingRestaurantsScoreIsResetInTheSameSaveAndABadOfferTakesNothing) {
    data_->_moneyDic->insert_or_assign("scene1", 5000);
    data_->RefreshLevelScoreOf("scene1", 700);
    data_->RefreshLevelScoreOf("scene3", 40);
    ASSERT_TRUE(RestaurantUnlock::Buy("scene2", Payment::Money, "scene1", 2000).bought);
    EXPECT_EQ(data_->LevelScoreOf("scene1"), 0);
    EXPECT_EQ(data_->LevelScoreOf("scene3"), 40) << "only the paying restaurant's";
    const std::shared_ptr<UserData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->curLevelScore()->get("scene1"), 0);

    struct Case {
        const char* what;
        const char* scene;
        Payment payment;
        int price;
    };
    // Both means are at hand, 3000 money left from 5000 - 2000 and one coupon, so these offers
    // fail on their own account. scene2 was unlocked by the purchase above; scene5 is still locked
    // but has a price of 0.
    const Case refused[] = {
        {"bought already", "scene2", Payment::Money, 2000},
        {"bought already, by coupon", "scene2", Payment::Coupon, 2000},
        {"no price", "scene5", Payment::Money, 0},
        {"no price, by coupon", "scene5", Payment::Coupon, 0},
    };
    data_->RefreshCoupon(1);
    for (const Case& c : refused) {
        EXPECT_FALSE(RestaurantUnlock::Buy(c.scene, c.payment, "scene1", c.price).bought) << c.what;
        EXPECT_EQ(data_->MoneyOf("scene1"), 3000) << c.what;
        EXPECT_EQ(data_->_coupon, 1) << c.what;
    }
    EXPECT_FALSE(Unlocked(*data_->_unlockSceneList, "scene5"));
}

}  // namespace
