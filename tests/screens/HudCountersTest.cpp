// Every HUD counter counts up on real time to the value stored before it was asked, its panel
// raised while it counts and at rest after, also while the game clock stands and when a second
// change comes while the first is still counting.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HudFixture.h"
#include "core/ToolClass.h"
#include "data/BuffDataBase.h"
#include "engine/frame/Time.h"
#include "engine/ui/Text.h"

namespace {

struct CounterCase {
    const char* name;
    // Stores a change of the counted value (the amount is the step's number, 1 or 2).
    std::function<void(GameData&, int step)> store;
    std::function<void(UIGame&)> play;
    std::function<engine::RectTransform*(UIGame&)> panel;
    std::function<engine::Text*(UIGame&)> text;
    // What the text reads for the stored value.
    std::function<std::string(const GameData&)> expected;
    float timeScale;
};

class HudCounters : public HudFixture, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(HudCounters, EndAtTheStoredValueRaisedWhileCountingAtRestAfter) {
    const CounterCase& c = GetParam();
    hud_->OnOpen();
    Seconds(0.6f);  // the counts of the opening end
    engine::Time::SetTimeScale(c.timeScale);
    engine::RectTransform* panel = c.panel(*hud_);
    ASSERT_NE(panel, nullptr);

    c.store(*economy_, 1);
    c.play(*hud_);
    Frames(6);
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.3f) << "raised while it counts";
    // A second change while the first still counts: the text ends at the latest value.
    c.store(*economy_, 2);
    c.play(*hud_);
    Seconds(0.7f);
    EXPECT_EQ(c.text(*hud_)->text(), c.expected(*economy_));
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f) << "at rest once counted";
    Seconds(1.0f);
    EXPECT_EQ(c.text(*hud_)->text(), c.expected(*economy_)) << "nothing counts on afterwards";
    engine::Time::SetTimeScale(1.0f);
}

CounterCase Money(float scale) {
    return {scale == 0.0f ? "MoneyClockStopped" : "Money",
            [](GameData& e, int step) { e.RefreshMoney(step == 1 ? 12345 : 4321); },
            [](UIGame& h) { h.PlayMoneyTextEffect(); },
            [](UIGame& h) { return h._moneyImagePanel.Get(); },
            [](UIGame& h) { return h._moneyText.Get(); },
            [](const GameData& e) { return ToolClass::ValueConvert(e.Money()); },
            scale};
}

CounterCase Diamonds(float scale) {
    return {scale == 0.0f ? "DiamondsClockStopped" : "Diamonds",
            [](GameData& e, int step) { e.RefreshDiamond(step == 1 ? 40 : 2); },
            [](UIGame& h) { h.PlayDiamondTextEffect(); },
            [](UIGame& h) { return h._diamondImagePanel.Get(); },
            [](UIGame& h) { return h._diamondText.Get(); },
            [](const GameData& e) { return ToolClass::ValueConvert(e._diamond); },
            scale};
}

CounterCase Coupons(float scale) {
    return {scale == 0.0f ? "CouponsClockStopped" : "Coupons",
            [](GameData& e, int step) { e.RefreshCoupon(step == 1 ? 5 : 3); },
            [](UIGame& h) { h.PlayCouponTextEffect(); },
            [](UIGame& h) { return h._couponPanel.Get(); },
            [](UIGame& h) { return h._couponText.Get(); },
            [](const GameData& e) { return std::to_string(e._coupon); },
            scale};
}

CounterCase EatSpeed(float scale) {
    return {scale == 0.0f ? "EatSpeedClockStopped" : "EatSpeed",
            [](GameData&, int step) {
                BuffDataBase::SaveBuffData(std::make_shared<BuffDataBase>(
                    "eatingPct" + std::to_string(step), EBuffType::EatSpeedPct, step == 1 ? 10.0f : 7.5f, true, DateTime(),
                    -1.0f));
            },
            [](UIGame& h) { h.PlayEatSpeedTextEffect(); },
            [](UIGame& h) { return h._eatSpeedPanel.Get(); },
            [](UIGame& h) { return h._eatSpeedBuffText.Get(); },
            [](const GameData&) { return std::string("18%"); },
            scale};
}

INSTANTIATE_TEST_SUITE_P(Counters, HudCounters,
                         ::testing::Values(Money(1.0f), Money(0.0f), Diamonds(1.0f), Diamonds(0.0f), Coupons(1.0f),
                                           Coupons(0.0f), EatSpeed(1.0f), EatSpeed(0.0f)),
                         [](const ::testing::TestParamInfo<CounterCase>& i) { return std::string(i.param.name); });

}  // namespace
