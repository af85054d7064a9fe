// The HUD's service rows while the first restaurant is run by a hired chef, waiter and cashier:
// each row shows one avatar per entry of what it stands for: orders the chefs have not finished
// (in the order book or being cooked), dishes made and not yet served (on the counter or in a
// waiter's hands), guests queued at the checkout who have reached their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Chef.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/Guest.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/Waiter.h"
#include "support/RestaurantFixture.h"

namespace {

class HudServiceRowsPlayTest : public RestaurantFixture {
protected:
    static bool Contains(const std::vector<engine::Handle<Guest>>& list, const engine::Handle<Guest>& guest) {
        return guest && std::find(list.begin(), list.end(), guest) != list.end();
    }
    static int Avatars(const engine::Handle<engine::RectTransform>& row) {
        int n = 0;
        if (row)
            for (const auto& child : row->gameObject()->children()) n += child->activeSelf() && !child->IsDestroying();
        return n;
    }
    struct Row {
        const char* name;
        int shown = 0, listed = 0;
        double since = -1.0;  // when the row and its list last started to differ
        int seenMost = 0;
    };
};

TEST_F(HudServiceRowsPlayTest, EachRowFollowsItsListWhileTheStaffWork) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata, EFoodType::EggBacon}));
    ledger.dropStaleTickets = true;
    for (const char* name : {"Cook1", "Waiter1", "Cashier1"}) ASSERT_TRUE(HireStaff(name));
    UIGame* hud = UIMain::inst()->_uiGame.Get();
    ASSERT_NE(hud, nullptr);
    hud->CheckBtnActive();  // as taking a staff card does
    EXPECT_TRUE(hud->_chefHintPanel->gameObject()->activeSelf());
    EXPECT_TRUE(hud->_waiterHintPanel->gameObject()->activeSelf());
    EXPECT_TRUE(hud->_cashierHintPanel->gameObject()->activeSelf());

    Row rows[3] = {{"chef"}, {"waiter"}, {"cashier"}};
    std::vector<std::string> faults;
    // A row may lag its list for a moment (an avatar comes and goes with the event that
    // changes the list), never for a whole second.
    constexpr double kLag = 1.0;
    const double end = gameTime() + 240.0;
    while (gameTime() < end) {
        Play(
            [&] {
                FoodController* counter = FoodController::Instance();
                CheckOutManager* checkout = CheckOutManager::Instance();
                NPCManager* roster = NPCManager::Instance();
                int cooking = 0, carried = 0;
                for (const auto& handle : roster->_sceneChefs)
                    if (const auto* chef = dynamic_cast<const Chef*>(handle.Get()))
                        cooking += chef->_curFood.Get() || chef->_isCooking;
                for (const auto& handle : roster->_sceneWaiters)
                    if (const auto* waiter = dynamic_cast<const Waiter*>(handle.Get())) carried += bool(waiter->_curFood.Get());
                if (const PlayerTrigger* hands = Hands()) carried += bool(hands->_food.Get());
                rows[0].shown = Avatars(hud->_chefServerHumans);
                rows[0].listed = Tickets() + cooking;
                rows[1].shown = Avatars(hud->_waiterServerHumans);
                rows[1].listed = carried + (counter ? static_cast<int>(counter->_foodStationList.size()) : 0);
                rows[2].shown = Avatars(hud->_cashierServerHumans);
                rows[2].listed = 0;
                if (checkout)
                    for (const auto& guest : checkout->_guestQueue)
                        rows[2].listed += Contains(checkout->_shownGuests, guest);
                const double now = gameTime();
                for (Row& r : rows) {
                    r.seenMost = std::max(r.seenMost, r.shown);
                    if (r.shown == r.listed) {
                        r.since = -1.0;
                    } else if (r.since < 0.0) {
                        r.since = now;
                    } else if (now - r.since > kLag && faults.size() < 6) {
                        std::ostringstream out;
                        out << r.name << " row shows " << r.shown << " for " << r.listed << " since " << r.since << " s";
                        faults.push_back(out.str());
                        r.since = now;
                    }
                }
                return false;
            },
            600, "the staff at work");
    }
    std::ostringstream report;
    for (const auto& f : faults) report << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << report.str();
    for (const Row& r : rows) EXPECT_GE(r.seenMost, 1) << "the " << r.name << " row showed someone";
    EXPECT_GE(ledger.payments, 5);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
