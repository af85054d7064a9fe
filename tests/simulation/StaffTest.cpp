// The staff roster (kinds, counts, placing once) and the cashier's payment across a scene switch.
#include <gtest/gtest.h>

#include "GuestFixture.h"
#include "simulation/Cashier.h"
#include "simulation/NPCManager.h"

namespace {

// Builds a small world for staff tests: a hire table for scene1, a cashier template in the prefab
// container, one stand point and, on request, a checkout line with guests to pay. The first test
// follows the roster from the table's counts to a single placed cashier. The second hands that
// cashier two queued guests and recycles it halfway through the second payment. The roster, guest
// controller and prefab container are singletons, so the fixture fills them before
// NPCManager::Init and CheckNpcGenerate run.
class Staff : public GuestFixture {
protected:
    void SetUp() override {
        GuestFixture::SetUp();
        Record("Steak", EUpDataType::Food, 1, 5.0f);
        SceneHireLevel hire;
        hire.sceneName = "scene1";
        // Two Cook names, one Waiter and one Cash give the counts 2, 1 and 1 that the first test
        // expects after Init.
        for (const char* name : {"Cook1", "Cook2", "Waiter1", "Cash1"}) {
            HierarchyHireLevel row;
            row.name = name;
            hire.HireData.push_back(row);
        }
        tables_->hireLevelDic.insert_or_assign("scene1", hire);

        // A bare cashier template: no model, stands where it is put.
        engine::SceneObject* tmpl = engine::SceneObject::Create("CashierTemplate");
        tmpl->AddComponent<Cashier>();
        // The template stays inactive so that it does not act as a cashier itself.
        tmpl->SetActive(false);
        PrefabContainer::Instance()->_prefabDic.Set(EPrefabType::Cashier, tmpl);

        engine::SceneObject* points = engine::SceneObject::Create("StaffPoints");
        engine::SceneObject* stand = engine::SceneObject::Create("CashierPoint", points);
        stand->transform()->SetPosition({1.0f, 0.0f, 0.0f});
        GeneratePoint::Instance()->_cashierStandPoints = {engine::Handle<engine::Transform>(stand->transform())};
    }

    // The children and both line points must exist before Init is called on the manager. The
    // points lie 2.1 apart on z, the head of the line at the origin.
    CheckOutManager* Station() {
        engine::SceneObject* station = engine::SceneObject::Create("CheckOutStation");
        engine::SceneObject::Create("Sprite", station);
        engine::SceneObject* line = engine::SceneObject::Create("Points", station);
        engine::SceneObject::Create("Point", line)->transform()->SetPosition({0, 0, 0});
        engine::SceneObject::Create("Point", line)->transform()->SetPosition({0, 0, 2.1f});
        auto* manager = station->AddComponent<CheckOutManager>();
        manager->Init();
        return manager;
    }

    // Makes a guest ready to pay without playing the meal: active, with a dish set, and listed
    // with the controller by hand. It starts at z 5, beyond both points of the line.
    Guest* Eaten() {
        Guest* g = NewGuest();
        g->_isActive = true;
        g->_foodType = EFoodType::Steak;
        g->transform()->SetPosition({0.0f, 0.0f, 5.0f});
        GuestController::Instance()->_sceneGuestList.emplace_back(g);
        return g;
    }
};

TEST_F(Staff, TheTableSetsHowManyOfEachKindAndAHiredNameIsPlacedOnce) {
    NPCManager* npcs = NPCManager::Instance();
    npcs->Init();
    EXPECT_EQ(npcs->_sceneChefCount, 2);
    EXPECT_EQ(npcs->_sceneWaiterCount, 1);
    EXPECT_EQ(npcs->_sceneCashierCount, 1);
    EXPECT_EQ(NpcTypeOfName("XCookCash"), ENpcType::Chef) << "Cook is tested first";
    EXPECT_EQ(NpcTypeOfName("Dog"), ENpcType::None);

    npcs->CheckNpcGenerate();
    EXPECT_TRUE(npcs->_sceneCashiers.empty()) << "not hired";
    Record("Cash1", EUpDataType::Npc, 1, 0.0f);
    // Called twice on purpose: the second pass finds Cash1 already placed and must leave both
    // lists at one entry.
    npcs->CheckNpcGenerate();
    npcs->CheckNpcGenerate();
    ASSERT_EQ(npcs->_sceneCashiers.size(), 1u);
    ASSERT_EQ(npcs->_sceneNpcs.size(), 1u);
    NPCBase* cashier = npcs->_sceneCashiers[0].Get();
    ASSERT_NE(cashier, nullptr);
    EXPECT_EQ(cashier->_npcName, "Cash1");
    EXPECT_TRUE(cashier->_isUnlock && cashier->isWorking);
    EXPECT_NEAR(cashier->transform()->position().x, 1.0f, 1e-5f) << "placed at its stand point";
    // A name other than Cash1, so a check for duplicate names cannot explain the unchanged size.
    npcs->GenerateCashier("Cash2");
    EXPECT_EQ(npcs->_sceneCashiers.size(), 1u) << "the table allows one cashier";
}

TEST_F(Staff, ACashierTakesTheHeadsPaymentAndAScenesSwitchStopsARunningOne) {
    NPCManager* npcs = NPCManager::Instance();
    npcs->Init();
    Record("Cash1", EUpDataType::Npc, 1, 50.0f);  // 6 s a payment
    CheckOutManager* m = Station();
    npcs->CheckNpcGenerate();
    ASSERT_EQ(npcs->_sceneCashiers.size(), 1u);
    auto* cashier = static_cast<Cashier*>(npcs->_sceneCashiers[0].Get());

    Guest* a = Eaten();
    Guest* b = Eaten();
    m->GuestEnqueue(a);
    m->GuestEnqueue(b);
    ASSERT_TRUE(StepUntil([&] { return cashier->_isProgress; }, 3.0f));
    EXPECT_EQ(cashier->_curGuest.Get(), a);
    EXPECT_TRUE(a->_isCheckOut);
    // A payment takes 6 s: at 5.5 s the guest still heads the queue, and the further 1 s allowed
    // below spans the moment of paying.
    StepSeconds(5.5f);
    EXPECT_EQ(m->_guestQueue.front().Get(), a) << "not yet paid";
    ASSERT_TRUE(StepUntil([&] { return a->_curTarget == Guest::EAITarget::ExitPos; }, 1.0f));

    // The second payment is under way when the restaurant switches.
    ASSERT_TRUE(StepUntil([&] { return cashier->_curGuest.Get() == b; }, 3.0f));
    cashier->Recycle();
    EXPECT_FALSE(cashier->_isProgress);
    EXPECT_FALSE(cashier->_curGuest);
    // Longer than a whole 6 s payment, so a timer left running would have finished and sent b to
    // the exit.
    StepSeconds(8.0f);
    EXPECT_NE(b->_curTarget, Guest::EAITarget::ExitPos) << "no one pays after the cashier left";
}

}  // namespace
