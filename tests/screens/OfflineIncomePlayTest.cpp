// The offline income played as a person would: the app loses focus, starts again with the device
// clock two hours on, and the offline screen shows and credits what the restaurant earned; taken
// plain, then (after two more hours) multiplied for a coupon; a start without the clock moved
// credits nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/OfflineIncome.h"
#include "engine/frame/DeviceClock.h"
#include "engine/system/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/UIOfflineReward.h"
#include "support/RestaurantFixture.h"

namespace {

constexpr const char* kScreen = "UIMain/ShowLayer/UIOfflineReward";

class OfflineIncomePlayTest : public RestaurantFixture {
protected:
    void TearDown() override {
        engine::DeviceClock::ResetToReal();
        RestaurantFixture::TearDown();
    }
    bool ScreenShown() const {
        const engine::SceneObject* screen = Find(kScreen);
        return screen && screen->activeSelf();
    }
    std::string TextAt(const std::string& path) const {
        const engine::SceneObject* object = Find(std::string(kScreen) + "/" + path);
        const engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<none>");
    }
    // Away for `hours` more: the app goes to the background, the clock moves, the player starts it.
    ::testing::AssertionResult ComeBackAfter(int hours) {
        engine::Application::SimulateFocus(false);
        away_ += std::chrono::hours(hours);
        engine::DeviceClock::SetTimeOffset(away_);
        Restart(true);
        return BootToPlay();
    }
    std::chrono::milliseconds away_{0};
};

TEST_F(OfflineIncomePlayTest, TwoHoursAwayAreCreditedOnceTakenPlainOrMultipliedForACoupon) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::EggBacon}));
    // The restaurant's level is its drawn cards; two are enough for the default minimum.
    for (int id : {1, 2}) Economy()->SaveUnlockCard(id);
    const int rate = OfflineIncome::RatePerMinute("scene1");
    ASSERT_GT(rate, 0);
    const int start = Economy()->Money();

    ASSERT_TRUE(ComeBackAfter(2));
    ASSERT_TRUE(StepUntil([&] { return ScreenShown(); }, 60, "the offline screen"));
    EXPECT_EQ(Economy()->Money(), start + rate * 120) << "credited as it opens";
    EXPECT_EQ(TextAt("Panel/SingleMoneyText"), "+" + std::to_string(rate * 120));
    EXPECT_EQ(TextAt("Panel/AdsBtn/MultMoneyText"), "+" + std::to_string(rate * 360));
    EXPECT_EQ(TextAt("Panel/AdsBtn/MultHintText"), "300%");
    EXPECT_EQ(TextAt("Panel/TimeBar/TimeText"), "2h0m");
    EXPECT_FALSE(PlayerCanMove());
    ASSERT_TRUE(Tap(std::string(kScreen) + "/Panel/ReceiveBtn"));
    StepFrames(2);
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(PlayerCanMove());
    EXPECT_EQ(Economy()->Money(), start + rate * 120) << "taking adds nothing more";
    const int afterPlain = Economy()->Money();

    // Straight back without the clock moving: nothing is owed, nothing shows.
    ASSERT_TRUE(ComeBackAfter(0));
    StepFrames(30);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Economy()->Money(), afterPlain);

    // Two more hours, with a coupon: multiplied.
    Economy()->RefreshCoupon(1);
    ASSERT_TRUE(ComeBackAfter(2));
    ASSERT_TRUE(StepUntil([&] { return ScreenShown(); }, 60, "the offline screen again"));
    EXPECT_EQ(Economy()->Money(), afterPlain + rate * 120);
    ASSERT_TRUE(Find(std::string(kScreen) + "/Panel/AdsBtn/CouponRec")->activeSelf());
    ASSERT_TRUE(Tap(std::string(kScreen) + "/Panel/AdsBtn"));
    StepFrames(2);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Economy()->Money(), afterPlain + rate * 360) << "the multiplied part for the coupon";
    EXPECT_EQ(Economy()->_coupon, 0);

    // And once more without the clock moving: still nothing.
    ASSERT_TRUE(ComeBackAfter(0));
    StepFrames(30);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Economy()->Money(), afterPlain + rate * 360);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

// A device clock set back earns nothing and shows nothing.
TEST_F(OfflineIncomePlayTest, AClockSetBackEarnsNothing) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::EggBacon}));
    for (int id : {1, 2}) Economy()->SaveUnlockCard(id);
    const int start = Economy()->Money();
    ASSERT_TRUE(ComeBackAfter(-3));
    StepFrames(30);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Economy()->Money(), start);
}

}  // namespace
