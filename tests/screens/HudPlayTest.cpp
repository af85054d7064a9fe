// The HUD while the first restaurant is played by hand: a guest's payment counts the money up
// on the HUD, the money fly lands, and the service rows follow the staff that is hired.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ToolClass.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "screens/UIMain.h"
#include "simulation/CheckOutManager.h"
#include "support/RestaurantFixture.h"

namespace {

class HudPlayTest : public RestaurantFixture {
protected:
    UIGame* Hud() const {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiGame.Get() : nullptr;
    }
    static int Avatars(const engine::Handle<engine::RectTransform>& row) {
        int n = 0;
        if (row)
            for (const auto& child : row->gameObject()->children()) n += child->activeSelf() && !child->IsDestroying();
        return n;
    }
    static engine::SceneObject* Fly() {
        for (const auto& child : UIMain::inst()->gameObject()->children())
            if (child->name().find("MoneyEffect") != std::string::npos && !child->IsDestroying()) return child.get();
        return nullptr;
    }
    // Turns until the ledger counts that many payments.
    ::testing::AssertionResult PlayUntilPayments(int payments, double seconds) {
        const double end = gameTime() + seconds;
        while (ledger.payments < payments) {
            if (gameTime() > end) return ::testing::AssertionFailure() << "only " << ledger.payments << " payments";
            PlayerTurn();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(HudPlayTest, APaymentCountsUpOnTheHudTheFlyLandsAndTheRowsFollowTheStaff) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata, EFoodType::EggBacon}));
    UIGame* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->gameObject()->activeSelf()) << "the restaurant opened its HUD";
    EXPECT_EQ(hud->_moneyText->text(), ToolClass::ValueConvert(Economy()->Money()));

    ASSERT_TRUE(PlayUntilPayments(1, 240.0));
    // The guest has just paid at the checkout, served by the player (no cashier): the coins fly.
    engine::SceneObject* fly = Fly();
    ASSERT_NE(fly, nullptr) << "the money fly is made under the registry";
    const engine::Handle<engine::SceneObject> flyHandle(fly);
    StepFrames(3);
    EXPECT_FLOAT_EQ(hud->_moneyImagePanel->localScale().x, 1.3f) << "the counter is raised while it counts";
    StepSeconds(0.6);
    EXPECT_EQ(hud->_moneyText->text(), ToolClass::ValueConvert(Economy()->Money())) << "counted up to the money";
    EXPECT_GT(Economy()->Money(), ledger.startMoney);
    EXPECT_FLOAT_EQ(hud->_moneyImagePanel->localScale().x, 1.0f);
    EXPECT_TRUE(StepUntil([&] { return !flyHandle.Get(); }, 90, "the money fly landed and went"));
    EXPECT_TRUE(hud->_preIncomePanel->gameObject()->activeSelf()) << "the income pop-up showed the payment";

    // No staff is hired: orders, dishes and the checkout queue show no avatars.
    EXPECT_FALSE(hud->_chefHintPanel->gameObject()->activeSelf());
    EXPECT_FALSE(hud->_cashierHintPanel->gameObject()->activeSelf());
    EXPECT_EQ(Avatars(hud->_chefServerHumans) + Avatars(hud->_waiterServerHumans) + Avatars(hud->_cashierServerHumans), 0);
    EXPECT_TRUE(hud->_cashierQueue.empty());
    EXPECT_EQ(Errors(), 0) << ErrorText();

    // A cashier is hired (as taking its card does): the checkout row shows and follows the
    // queue. No cashier can be placed in this restaurant, so the guests wait there.
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Cashier1", EUpDataType::Npc, 1, EValueType::Pct, 0.0f));
    hud->CheckBtnActive();
    EXPECT_TRUE(hud->_cashierHintPanel->gameObject()->activeSelf());
    CheckOutManager* checkout = CheckOutManager::Instance();
    int seen = 0;
    for (double end = gameTime() + 90.0; gameTime() < end;) {
        PlayerTurn();
        const int avatars = Avatars(hud->_cashierServerHumans);
        EXPECT_LE(avatars, static_cast<int>(checkout->_guestQueue.size())) << "an avatar per queued guest at most";
        EXPECT_EQ(avatars, static_cast<int>(hud->_cashierQueue.size()));
        seen = std::max(seen, avatars);
    }
    EXPECT_GE(seen, 1) << "a guest at the checkout showed in the row";

    // The cashier goes again: the player takes the payments, and the row is cleared with its queue.
    UserData::inst()->upDataDic().get(Common::GetCurSceneName())->erase("Cashier1");
    hud->CheckBtnActive();
    const int paid = ledger.payments;
    ASSERT_TRUE(PlayUntilPayments(paid + 1, 120.0));
    StepFrames(2);
    EXPECT_TRUE(hud->_cashierQueue.empty());
    EXPECT_EQ(Avatars(hud->_cashierServerHumans), 0);
    StepSeconds(0.6);
    EXPECT_EQ(hud->_moneyText->text(), ToolClass::ValueConvert(Economy()->Money()));
}

}  // namespace
