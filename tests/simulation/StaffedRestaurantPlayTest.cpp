// The first restaurant run by its staff for ten minutes of game time: a chef, a waiter and a
// cashier hired as staff cards hire them, the player standing by. Then the restaurant is left
// (everything recycled as a scene switch does) and nothing of the old staff keeps running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "simulation/Cashier.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Chef.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/Waiter.h"
#include "support/RestaurantFixture.h"

namespace {

const std::vector<int> kFirstFive = {1, 2, 3, 4, 5};
const std::vector<EFoodType> kDishes = {EFoodType::Insalata, EFoodType::EggBacon};
constexpr double kPlaySeconds = 600.0;
// Longer than any one job takes (a dish, an order, a payment, each about 12 s or less).
constexpr double kStuckSeconds = 60.0;

class StaffedRestaurantPlayTest : public RestaurantFixture {
protected:
    // What the staff did, watched every frame.
    struct Member {
        engine::Handle<NPCBase> npc;
        double busySince = -1.0;
        bool wasBusy = false;
        int jobs = 0;
    };
    std::vector<Member> staff;
    std::map<EFoodType, int> cooked;
    std::map<std::uint64_t, bool> chefHeld;
    std::vector<std::string> staffFaults;

    static bool Busy(const NPCBase* npc) {
        if (const auto* chef = dynamic_cast<const Chef*>(npc)) return chef->_isCooking;
        if (const auto* waiter = dynamic_cast<const Waiter*>(npc)) return waiter->_isServe;
        if (const auto* cashier = dynamic_cast<const Cashier*>(npc)) return cashier->_isProgress;
        return false;
    }

    void WatchStaff() {
        const double now = gameTime();
        for (Member& m : staff) {
            NPCBase* npc = m.npc.Get();
            if (!npc) {
                if (staffFaults.empty()) staffFaults.push_back("a staff member went away");
                continue;
            }
            const bool busy = Busy(npc);
            if (busy && !m.wasBusy) m.busySince = now;
            if (!busy && m.wasBusy) ++m.jobs;
            m.wasBusy = busy;
            if (busy && now - m.busySince > kStuckSeconds && staffFaults.size() < 5)
                staffFaults.push_back(npc->_npcName + " busy with one job since " + std::to_string(m.busySince) + " s");
            if (auto* chef = dynamic_cast<Chef*>(npc)) {
                const bool holds = static_cast<bool>(chef->_curFood);
                bool& held = chefHeld[engine::Handle<Chef>(chef).Key()];
                if (holds && !held) ++cooked[chef->_curFood->_foodType];
                held = holds;
            }
        }
    }

    std::string Faults() const {
        std::ostringstream out;
        for (const auto& fault : ledger.faults) out << "\n  " << fault;
        for (const auto& fault : staffFaults) out << "\n  " << fault;
        return out.str();
    }

    template <class T>
    static std::vector<T*> All(const std::vector<engine::Handle<NPCBase>>& list) {
        std::vector<T*> out;
        for (const auto& handle : list)
            if (auto* member = dynamic_cast<T*>(handle.Get())) out.push_back(member);
        return out;
    }
};

struct Crew {
    const char* name;
    std::vector<const char*> hired;
    int chefs, waiters;
};

void PrintTo(const Crew& c, std::ostream* out) { *out << c.name; }

class StaffedRestaurantCrewPlayTest : public StaffedRestaurantPlayTest, public ::testing::WithParamInterface<Crew> {};

TEST_P(StaffedRestaurantCrewPlayTest, TheStaffRunTheRestaurantAndStopWithIt) {
    const Crew& crew = GetParam();
    ASSERT_TRUE(OpenRestaurant(kFirstFive, kDishes));
    ledger.dropStaleTickets = true;
    for (const char* name : crew.hired) ASSERT_TRUE(HireStaff(name));
    NPCManager* roster = NPCManager::Instance();
    const std::vector<Chef*> chefs = All<Chef>(roster->_sceneChefs);
    const std::vector<Waiter*> waiters = All<Waiter>(roster->_sceneWaiters);
    const std::vector<Cashier*> cashiers = All<Cashier>(roster->_sceneCashiers);
    ASSERT_EQ(static_cast<int>(chefs.size()), crew.chefs);
    ASSERT_EQ(static_cast<int>(waiters.size()), crew.waiters);
    ASSERT_EQ(cashiers.size(), 1u);
    for (const auto& handle : roster->_sceneNpcs) {
        NPCBase* npc = handle.Get();
        EXPECT_TRUE(npc->isWorking && npc->_isUnlock) << npc->_npcName << " works from its placing on";
        EXPECT_EQ(npc->_isVip, !dynamic_cast<Cashier*>(npc)) << npc->_npcName << ": chefs and waiters wear skin 2";
        staff.push_back({handle});
    }

    const double end = gameTime() + kPlaySeconds;
    while (gameTime() < end)
        Play(
            [&] {
                WatchStaff();
                return false;
            },
            600, "the staff at work");
    Watch();

    EXPECT_TRUE(ledger.faults.empty() && staffFaults.empty()) << Faults();
    EXPECT_TRUE(StuckGuests(kStuckSeconds).empty()) << ::testing::PrintToString(StuckGuests(kStuckSeconds));
    EXPECT_GE(ledger.payments, 15);
    // Each kind does its share of the work, and everyone works some (the first of a kind in the
    // roster looks first, so a second one works when the first is busy).
    std::map<std::string, int> jobsByKind;
    for (const Member& m : staff) {
        EXPECT_GE(m.jobs, 1) << m.npc->_npcName << " never worked";
        jobsByKind[m.npc->_npcName.substr(0, 4)] += m.jobs;
    }
    for (const auto& [kind, jobs] : jobsByKind) EXPECT_GE(jobs, 15) << kind;

    // Every guest who sat down long enough ago has paid, once; the money is the payments.
    std::map<EFoodType, int> ordered;
    std::map<EFoodType, int> served;
    for (std::size_t i = 0; i < ledger.visits.size(); ++i) {
        const Visit& v = ledger.visits[i];
        if (v.ordered >= 0) ++ordered[v.dish];
        if (v.served >= 0) ++served[v.dish];
        if (v.seated >= 0 && v.seated < end - 120.0) {
            EXPECT_GE(v.paid, 0.0) << "guest " << i << " sat at " << v.seated;
        }
    }
    EXPECT_EQ(Economy()->Money() - ledger.startMoney, ledger.paid);
    // No order is cooked twice: never more dishes of a kind than orders of it, and every dish
    // made is served or still on its way (a dish still being made is on its way but not made).
    for (EFoodType dish : kDishes) {
        SCOPED_TRACE(EFoodTypeName(dish));
        int making = 0;
        for (const Chef* chef : chefs) making += chef->_isCooking && !chef->_curFood && chef->_cookFoodType == dish;
        EXPECT_LE(cooked[dish], ordered[dish]);
        EXPECT_EQ(cooked[dish], served[dish] + DishesInFlight(dish) - making);
    }
    EXPECT_EQ(Errors(), 0) << ErrorText();

    // Leave the restaurant while the staff are at work: a dish being made and an order being
    // taken, a payment too if one is.
    ASSERT_TRUE(Play(
        [&] {
            const bool cooking = std::any_of(chefs.begin(), chefs.end(), [](const Chef* c) { return c->_isCooking; });
            const bool ordering =
                std::any_of(waiters.begin(), waiters.end(), [](const Waiter* w) { return w->_orderTween.IsActive(); });
            return cooking && ordering;
        },
        60 * 300, "a chef cooking while a waiter takes an order"));
    ledger.watching = false;
    GameManager::Instance()->ClearSceneCache();

    EXPECT_TRUE(roster->_sceneNpcs.empty());
    for (const Member& m : staff) {
        NPCBase* npc = m.npc.Get();
        ASSERT_NE(npc, nullptr);
        SCOPED_TRACE(npc->gameObject()->name());
        EXPECT_FALSE(npc->IsInvoking()) << "a delayed call of the old restaurant";
        EXPECT_FALSE(npc->_progressTweener.IsActive());
        EXPECT_FALSE(npc->gameObject()->activeSelf()) << "back in the pool";
    }
    for (const Chef* chef : chefs) {
        EXPECT_FALSE(chef->moveCookTween.IsActive() || chef->movePlaceTween.IsActive());
        EXPECT_FALSE(chef->CookingRunning());
    }
    for (const Waiter* waiter : waiters) EXPECT_FALSE(waiter->_orderTween.IsActive());
    for (const Cashier* cashier : cashiers) EXPECT_FALSE(cashier->_checkOutTween.IsActive());
    EXPECT_TRUE(MenuController::Instance()->_claimedTickets.empty());

    // Nothing of the old staff acts afterwards: no order, no dish, no payment.
    const int money = Economy()->Money();
    StepSeconds(20.0);
    EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 0);
    EXPECT_TRUE(FoodController::Instance()->_foodStationList.empty());
    EXPECT_EQ(Economy()->Money(), money) << "a payment taken by the old restaurant's cashier";
}

const Crew kCrews[] = {
    {"OneOfEach", {"Cook1", "Waiter1", "Cashier1"}, 1, 1},
    {"TwoChefsTwoWaiters", {"Cook1", "Cook2", "Waiter1", "Waiter2", "Cashier1"}, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Crews, StaffedRestaurantCrewPlayTest, ::testing::ValuesIn(kCrews),
                         [](const ::testing::TestParamInfo<Crew>& tested) { return std::string(tested.param.name); });

}  // namespace
