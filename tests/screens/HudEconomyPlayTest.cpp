// The first restaurant served by hand with the real HUD on screen: once each payment has been
// counted up, the HUD's money, diamonds, coupons and level bar read what the economy holds.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ToolClass.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "support/RestaurantFixture.h"

namespace {

class HudEconomyPlayTest : public RestaurantFixture {
protected:
    UIGame* Hud() const {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiGame.Get() : nullptr;
    }
    // Frames go by with the ledger watching; nobody acts.
    void Settle(double seconds) {
        int frames = 0;
        const int limit = static_cast<int>(seconds * 60.0);
        Play([&] { return ++frames > limit; }, limit + 2, "settling");
    }
    // What differs between the HUD and the economy, empty when they agree.
    std::string Mismatches(const UIGame* hud, int target) {
        std::ostringstream out;
        const GameData* economy = Economy();
        if (hud->_moneyText->text() != ToolClass::ValueConvert(economy->Money()))
            out << " money " << hud->_moneyText->text() << " vs " << economy->Money() << ";";
        if (hud->_diamondText->text() != ToolClass::ValueConvert(economy->_diamond))
            out << " diamonds " << hud->_diamondText->text() << " vs " << economy->_diamond << ";";
        if (hud->_couponText->text() != std::to_string(economy->_coupon))
            out << " coupons " << hud->_couponText->text() << " vs " << economy->_coupon << ";";
        const int score = economy->CurScore();
        if (score < target) {
            ++levelChecks;
            const float ratio = static_cast<float>(score) / static_cast<float>(target);
            if (std::fabs(hud->levelProgress - ratio) > 1e-5f)
                out << " level bar value " << hud->levelProgress << " vs " << score << "/" << target << ";";
            if (std::fabs(hud->_levelProgressFill->fillAmount() - ratio) > 1e-4f)
                out << " level bar fill " << hud->_levelProgressFill->fillAmount() << " vs " << ratio << ";";
            const std::string percent = std::to_string(static_cast<long long>(ratio * 100.0f)) + "%";
            if (hud->_levelProgressText->text() != percent)
                out << " level text " << hud->_levelProgressText->text() << " vs " << percent << ";";
        }
        if (hud->_moneyImagePanel->localScale().x != 1.0f) out << " money panel still raised;";
        if (hud->_levelProgressPanel->localScale().x != 1.0f) out << " level panel still raised;";
        return out.str();
    }
    int levelChecks = 0;
};

TEST_F(HudEconomyPlayTest, AfterEveryPaymentTheHudReadsTheEconomy) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata, EFoodType::EggBacon}));
    UIGame* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->gameObject()->activeSelf());
    // The pieces' cards drawn as well, as five draws leave them: the level bar fills toward the
    // next draw (with fewer cards it stays empty).
    for (int id = 1; id <= 5; ++id) Economy()->SaveUnlockCard(id);
    ASSERT_GE(Economy()->CardNum(), 5);
    const std::optional<int> target = Common::GetTargetByCardNum(Economy()->CardNum());
    ASSERT_TRUE(target && *target > 0) << "five cards have a score target";
    Settle(1.0);
    EXPECT_EQ(Mismatches(hud, *target), "") << "on opening";

    // Without a cashier every payment is the player's own turn at the checkout, so between two
    // turns nothing else is paid.
    std::vector<std::string> faults;
    int checked = 0;
    const double end = gameTime() + 360.0;
    while (gameTime() < end && checked < 10) {
        const int before = ledger.payments;
        const int levelCalls = hud->levelProgressCalls;
        PlayerTurn();
        if (ledger.payments == before) continue;
        ++checked;
        if (Economy()->CurScore() < *target) {
            EXPECT_GT(hud->levelProgressCalls, levelCalls) << "payment " << checked << " refreshed the level bar";
        }
        // The count-up (0.5 s), the coin fly (1 s) and the count it starts on landing.
        Settle(1.7);
        const std::string mismatches = Mismatches(hud, *target);
        if (!mismatches.empty()) faults.push_back("payment " + std::to_string(checked) + ":" + mismatches);
        EXPECT_EQ(Economy()->Money(), ledger.startMoney + ledger.paid) << "payment " << checked;
        // The score is spent after each check, as a draw spends it: every payment fills the bar
        // from empty and none reaches the target, so the card draw stays out of this run.
        Economy()->RefreshLevelScore(-Economy()->CurScore());
    }
    EXPECT_GE(checked, 4) << "payments seen";
    EXPECT_GE(levelChecks, 8) << "payments checked while the level bar was filling";
    std::ostringstream report;
    for (const auto& f : faults) report << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << report.str();
    EXPECT_TRUE(ledger.faults.empty());
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
