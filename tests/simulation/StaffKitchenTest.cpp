// Hired chefs and waiters in the first restaurant's kitchen (the bundled scene and tables): where
// a chef works, who cooks which ticket, what a scene switch leaves running, and where a waiter
// takes a dish no one waits for.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "KitchenFixture.h"
#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "data/UpDataBase.h"
#include "simulation/Chef.h"
#include "simulation/GeneratePoint.h"
#include "simulation/NPCManager.h"
#include "simulation/RoleHangingPoint.h"
#include "simulation/SimulationHooks.h"
#include "simulation/Waiter.h"

namespace {

// Adds a staff roster to the kitchen fixture: four hireable members in the tables, the scene's
// points and an empty team. Each test then hires the people it needs.
class HiredStaff : public KitchenFixture {
protected:
    void SetUp() override {
        KitchenFixture::SetUp();
        GameManager::Instance()->_gameState = EGameState::Playing;
        SceneHireLevel hire;
        hire.sceneName = "scene1";
        // These four rows are the whole roster, so a name outside it, such as Cook3, cannot be
        // hired.
        for (const char* name : {"Cook1", "Cook2", "Waiter1", "Waiter2"}) {
            HierarchyHireLevel row;
            row.name = name;
            hire.HireData.push_back(row);
        }
        tables_->hireLevelDic.insert_or_assign("scene1", hire);
        GeneratePoint::Instance()->Init();
        NPCManager::Instance()->Init();
        // The hooks are shared and outlive a test. Some tests put in lambdas that refer to their
        // own local variables, so TearDown restores the saved set before anything can call them
        // again.
        savedHooks_ = SimulationHooks::Get();
    }
    void TearDown() override {
        SimulationHooks::Get() = savedHooks_;
        KitchenFixture::TearDown();
    }
    SimulationHooks savedHooks_;

    // Hired as a staff card hires: the level-1 record (5 %), then the roster places the member.
    template <class T>
    T* Hire(const char* name) {
        // The record is written before the member is generated, so its 5 % is there when the
        // member is set up. Assigning over an old record lets a test hire the same name twice, as
        // after a restaurant switch.
        UserData::inst()->upDataDic()["scene1"].insert_or_assign(
            name, std::make_shared<UpDataBase>(name, EUpDataType::Npc, 1, EValueType::Pct, 5.0f));
        NPCManager::Instance()->GenerateNpcByName(name);
        // The member is looked up in the roster by name. The result is null when no one of that
        // name was placed or when the member is not of the type asked for.
        for (const auto& handle : NPCManager::Instance()->_sceneNpcs)
            if (handle && handle->_npcName == name) return dynamic_cast<T*>(handle.Get());
        return nullptr;
    }

    // A finished dish standing on the counter for the ticket's guest.
    Food* DishOnCounter(Food* ticket) {
        // The dish is a new object from the pool with the ticket's food type and guest; the ticket
        // itself stays as it is.
        EPrefabType key{};
        EXPECT_TRUE(PrefabContainer::TryParse("Food_" + std::string(EFoodTypeName(ticket->_foodType)), key));
        engine::SceneObject* copy = ObjectPool::Instance()->TakeOut(PrefabContainer::Instance()->GetPrefab(key));
        Food* dish = copy->GetComponent<Food>();
        dish->Init(ticket->_foodType, ticket->_guest.Get());
        // A dish counts as standing on the counter when it both hangs below the counter point and
        // is entered in the station list, so both are done here.
        copy->transform()->SetParent(GeneratePoint::Instance()->_foodPlacePoint.Get(), false);
        FoodController::Instance()->_foodStationList.emplace_back(dish);
        return dish;
    }

    glm::vec3 StandPoint(const char* station) const {
        return StationNamed(station)->gameObject()->FindChild("StandPoint")->transform()->position();
    }

    // Compares x and z only, so a difference in height between a chef and a point on the floor
    // does not matter.
    static bool Flat(const glm::vec3& a, const glm::vec3& b, float within = 0.01f) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) < within;
    }
};

TEST_F(HiredStaff, AChefWorksOnTheStandPointOrToItsSideAlongTheStandPointsOwnX) {
    // The chopping station turned a quarter: its stand point's x runs along world -z.
    Station* chop = StationNamed("ChopStation");
    ASSERT_NE(chop, nullptr);
    // Without the turn the stand point's own x and the world's x could be the same, and a chef
    // shifted along the wrong one would go unnoticed.
    chop->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 stand = chop->gameObject()->FindChild("StandPoint")->transform()->position();
    // Half a unit along the stand point's x: a quarter turn about y takes (0.5, 0, 0) to (0, 0,
    // -0.5).
    const glm::vec3 side(0.0f, 0.0f, -0.5f);

    Chef* first = Hire<Chef>("Cook1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Flat(first->WorkPoint(chop), stand)) << "one chef stands on the point";

    Chef* second = Hire<Chef>("Cook2");
    ASSERT_NE(second, nullptr);
    struct Case {
        Chef* chef;
        glm::vec3 expected;
    };
    // Once there are two chefs, the first no longer stands on the point. It moves half a unit to
    // one side and the second half a unit to the other, which keeps them one unit apart.
    for (const Case& c : {Case{first, stand + side}, Case{second, stand - side}}) {
        SCOPED_TRACE(c.chef->_npcName);
        const glm::vec3 at = c.chef->WorkPoint(chop);
        EXPECT_TRUE(Flat(at, c.expected)) << at.x << ", " << at.z;
    }
    EXPECT_EQ(Hire<Chef>("Cook3"), nullptr) << "the table has two chefs";
}

TEST_F(HiredStaff, AChefHiredDuringHandCookingLeavesThePlayersTicketAlone) {
    Food* players = Order(EFoodType::Cutlet);
    // The player's station opens the list on the pending orders and the player picks one.
    trigger_->_isCooking = true;
    // The two hooks stand for what the player's screen does: open the cooking view, then show the
    // list of requests.
    SimulationHooks::Get().openCooking();
    SimulationHooks::Get().cookingShowFoodRequest();
    FoodController* hands = FoodController::Instance();
    hands->Cooking(players);
    // SecondsUntil gives the time until the condition holds and a negative number when the limit
    // runs out, so a check for at least 0 means that it happened in time.
    ASSERT_GE(SecondsUntil([&] { return Near(StandPoint("ChopStation")); }, 30.0), 0.0);

    Chef* chef = Hire<Chef>("Cook1");
    ASSERT_NE(chef, nullptr);
    EXPECT_TRUE(chef->isWorking);
    // Two seconds give a free chef ample time to take the ticket if it were open to it.
    engine_->RunGameSeconds(2.0);
    EXPECT_FALSE(chef->_isCooking) << "the only ticket is the player's";

    Food* other = Order(EFoodType::Insalata);
    ASSERT_GE(SecondsUntil([&] { return chef->_isCooking; }, 2.0), 0.0);
    // The very same ticket object, not just one for the same kind of food.
    EXPECT_EQ(chef->_autofood.Get(), other);

    // Both have to be done before the dishes are counted; a dish still in the making would hide a
    // double.
    ASSERT_GE(SecondsUntil([&] { return !hands->IsHandCooking() && !chef->_isCooking; }, 60.0), 0.0);
    ASSERT_TRUE(trigger_->_food);
    // The player's dish stays in the player's hands while the chef's goes to the counter, so each
    // can be told from the other by where it ended up.
    EXPECT_EQ(trigger_->_food->_foodType, EFoodType::Cutlet) << "the player made its own order";
    const auto& counter = hands->_foodStationList;
    ASSERT_EQ(counter.size(), 1u) << "one dish each, none twice";
    EXPECT_EQ(counter[0]->_foodType, EFoodType::Insalata);
    EXPECT_EQ(counter[0]->_guest.Get(), other->_guest.Get());
    // No order is left open and none is still claimed by a cook, so both tickets were used up by
    // the dish made for them.
    EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 0);
    EXPECT_TRUE(MenuController::Instance()->_claimedTickets.empty());
}

TEST_F(HiredStaff, ANewOrderTakenOnTheWayBackIsCookedAtOnceAndARecycledChefLeavesNothingPending) {
    Chef* chef = Hire<Chef>("Cook1");
    ASSERT_NE(chef, nullptr);
    const glm::vec3 home = GeneratePoint::Instance()->_chefStandPoints[0]->position();
    Order(EFoodType::Insalata);
    ASSERT_GE(SecondsUntil([&] { return !FoodController::Instance()->_foodStationList.empty(); }, 60.0), 0.0);
    const Food* placed = FoodController::Instance()->_foodStationList[0].Get();
    EXPECT_EQ(placed->gameObject()->parent(), GeneratePoint::Instance()->_foodPlacePoint->gameObject());
    EXPECT_EQ(placed->transform()->localPosition(), glm::vec3(0.0f)) << "the first dish at the counter point";
    // The chef is free as soon as the dish stands on the counter, not only when it is back home.
    // The pending arrival action is what shows that it is still walking.
    EXPECT_FALSE(chef->_isCooking);
    EXPECT_TRUE(chef->_arrivedAction) << "walking back to its stand point";

    // A short walk, so that the next order reaches the chef between the counter and its home.
    engine_->RunGameSeconds(0.2);
    Order(EFoodType::Insalata);
    ASSERT_GE(SecondsUntil([&] { return chef->_isCooking; }, 1.0), 0.0);
    // More than 0.3 from home when the order is taken, so the chef has turned round on the way and
    // has not gone home first.
    EXPECT_FALSE(Flat(chef->transform()->position(), home, 0.3f)) << "still on its way back";
    // If the old arrival action were kept, it would run at the end of the new walk, which leads to
    // a station.
    EXPECT_FALSE(chef->_arrivedAction) << "the walk back's arrival is called off";

    // At the station, within the 0.3 s before the bar starts, the restaurant switches.
    ASSERT_GE(SecondsUntil([&] { return chef->IsInvoking("StartStationWork"); }, 30.0), 0.0);
    EXPECT_TRUE(Flat(chef->transform()->position(), chef->WorkPoint(StationNamed("ChopStation"))));
    chef->Recycle();
    // Recycling has to end the delayed call and the cooking routine and also give up the claim on
    // the ticket. Whatever stayed behind would act in the next restaurant.
    EXPECT_FALSE(chef->IsInvoking());
    EXPECT_FALSE(chef->CookingRunning());
    // One second is well beyond the 0.3 s delay, so a call that had survived would have started
    // the bar by now.
    engine_->RunGameSeconds(1.0);
    EXPECT_FALSE(chef->_progressTweener.IsActive()) << "no work bar started after the switch";
    EXPECT_FALSE(chef->_progressPanel->activeSelf());
    EXPECT_TRUE(MenuController::Instance()->_claimedTickets.empty());
}

TEST_F(HiredStaff, AWaiterServesTheDishAndPutsBackADishNoOneWaitsFor) {
    Waiter* waiter = Hire<Waiter>("Waiter1");
    ASSERT_NE(waiter, nullptr);
    EXPECT_TRUE(waiter->_isVip) << "wears its second skin";
    Food* ticket = Order(EFoodType::Insalata);
    Guest* guest = ticket->_guest.Get();
    // Set by hand so that the waiter's walk has a known end and does not depend on a guest finding
    // its seat.
    guest->transform()->SetPosition({-2.0f, 0.0f, 0.5f});
    Food* dish = DishOnCounter(ticket);

    // Served: the guest has the dish, the waiter's hands are empty.
    ASSERT_GE(SecondsUntil([&] { return !guest->_waitEat; }, 30.0), 0.0);
    // The guest holds the same object that stood on the counter, so the dish was carried over and
    // not made anew.
    EXPECT_EQ(guest->_orderFood.Get(), dish);
    EXPECT_FALSE(waiter->_curFood);
    EXPECT_EQ(waiter->_curIKLimit, EIKLimit::None);
    // The waiter becomes free shortly after the handover, not necessarily in the same step, so a
    // second is allowed.
    ASSERT_GE(SecondsUntil([&] { return !waiter->_isServe; }, 1.0), 0.0);

    // The guest handing over clears the hands, whoever calls it.
    Food* second = Order(EFoodType::Insalata);
    Food* held = DishOnCounter(second);
    // With the counter empty, the waiter cannot fetch this dish by itself. The dish is put in its
    // hands directly, and the handover below is called by the test and not by the waiter.
    FoodController::Instance()->_foodStationList.clear();
    waiter->_curFood = held;
    waiter->_curIKLimit = EIKLimit::RightHand;
    second->_guest->GetFood(held, waiter);
    EXPECT_FALSE(waiter->_curFood);
    EXPECT_EQ(waiter->_curIKLimit, EIKLimit::None);

    // The guest is served by someone else while the waiter carries its dish: no one else waits
    // for it, so it goes back on the counter and the waiter is free.
    Food* third = Order(EFoodType::Insalata);
    // On the other side of the room from the first guest, which gives the waiter a walk on which
    // things can change.
    third->_guest->transform()->SetPosition({2.0f, 0.0f, 0.5f});
    Food* spare = DishOnCounter(third);
    ASSERT_GE(SecondsUntil([&] { return waiter->_curFood.Get() == spare; }, 30.0), 0.0);
    // Set only once the waiter holds the dish: earlier, there would have been no reason to pick it
    // up at all.
    third->_guest->_waitEat = false;
    ASSERT_GE(SecondsUntil([&] { return !waiter->_isServe; }, 30.0), 0.0);
    EXPECT_FALSE(waiter->_curFood);
    const auto& counter = FoodController::Instance()->_foodStationList;
    ASSERT_EQ(counter.size(), 1u);
    // The same object is back, both in the list and below the counter point, so the dish can still
    // be served to a later guest.
    EXPECT_EQ(counter[0].Get(), spare);
    EXPECT_EQ(spare->gameObject()->parent(), GeneratePoint::Instance()->_foodPlacePoint->gameObject());
    // If the waiter looked only at whether a dish is there, it would pick this one up and put it
    // back again and again. Five seconds would show that.
    engine_->RunGameSeconds(5.0);
    EXPECT_FALSE(waiter->_isServe) << "it does not fetch a dish no one waits for";
    EXPECT_EQ(counter.size(), 1u);
}

TEST_F(HiredStaff, AWaitersOrderTakesItsTimeAndARestaurantSwitchStopsARunningOne) {
    // With one dish unlocked, a guest can order nothing else, so chance has no part in the test.
    FoodController::Instance()->_unlockFoodList = {EFoodType::Insalata};
    int guests = 0;
    // Makes a guest that already waits to order, without the walk from the door, and enters it in
    // the list of guests in the scene. The counter gives each object its own name.
    auto seated = [&] {
        engine::SceneObject* o = engine::SceneObject::Create("Seated" + std::to_string(guests++));
        Guest* guest = o->AddComponent<Guest>();
        guest->_isActive = true;
        guest->_waitOrder = true;
        o->transform()->SetPosition({-2.0f, 0.0f, 0.5f});
        GuestController::Instance()->_sceneGuestList.emplace_back(guest);
        return guest;
    };
    // From the start of the waiter's order to the order placed.
    auto orderTime = [&](Waiter* waiter, Guest* guest) {
        // The clock starts when the order's tween starts, so the waiter's walk to the guest is not
        // measured. The -1 for a waiter that does not start fails the comparison with the expected
        // time.
        if (SecondsUntil([&] { return waiter->_orderTween.IsActive(); }, 30.0) < 0.0) return -1.0;
        return SecondsUntil([&] { return guest->_waitEat; }, 30.0);
    };
    // 12 * (1 - 0.05) = 11.4 seconds.
    const double expected = 12.0 * (1.0 - 0.01 * 5.0);  // the level-1 record's 5 %

    Waiter* waiter = Hire<Waiter>("Waiter1");
    ASSERT_NE(waiter, nullptr);
    Guest* first = seated();
    EXPECT_NEAR(orderTime(waiter, first), expected, 0.1);
    EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 1);

    // Half-way through the next order the restaurant switches; in the next one the waiter is
    // placed again and takes a new guest's order, which takes its full time.
    MenuController::Instance()->_FoodDic.clear();
    // The book and the guest list are emptied so that the counts and the waiter's choice depend on
    // the next guest alone.
    GuestController::Instance()->_sceneGuestList.clear();
    Guest* left = seated();
    ASSERT_GE(SecondsUntil([&] { return waiter->_orderTween.IsActive(); }, 30.0), 0.0);
    // The guest stops waiting to order when the waiter begins, not when it ends. That reserves the
    // guest while its order is being taken.
    EXPECT_FALSE(left->_waitOrder) << "no one else takes this order";
    // 5.7 s into an order of 11.4 s, so the other half is still to come when the waiter is
    // recycled.
    engine_->RunGameSeconds(expected / 2);
    waiter->Recycle();
    EXPECT_FALSE(waiter->_orderTween.IsActive());
    GuestController::Instance()->_sceneGuestList.clear();
    // The roster is set up again before the second hire, as on entering a restaurant, so that the
    // same name can be placed once more.
    NPCManager::Instance()->Init();
    Waiter* again = Hire<Waiter>("Waiter1");
    ASSERT_NE(again, nullptr);
    Guest* next = seated();
    // If the old order ran on, it would be due about 5.7 s after the switch and could end the new
    // one too soon. The full 11.4 s show that nothing of it was left.
    EXPECT_NEAR(orderTime(again, next), expected, 0.1) << "no order placed early by the old restaurant's waiter";
    EXPECT_FALSE(left->_waitEat);
    // The one ticket belongs to the new guest: the book was emptied before the second order, and
    // that one was cut off.
    EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 1);
}

TEST_F(HiredStaff, AChefWearsItsSecondSkinAndASkinChangeAtWorkCarriesTheAnimatorOver) {
    Chef* chef = Hire<Chef>("Cook1");
    ASSERT_NE(chef, nullptr);
    engine::SceneObject* first = chef->_skinList[0].Get();
    engine::SceneObject* second = chef->_skinList[1].Get();
    // The hanging points belong to the skin, so a change of skin has to replace each reference the
    // chef keeps to them.
    const RoleHangingPoint* hanging = second->GetComponent<RoleHangingPoint>();
    ASSERT_NE(hanging, nullptr);
    EXPECT_TRUE(chef->_isVip);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    // A reference left on the first skin would drive or fill a model that is switched off. The
    // animator, the place for held food, the knife and the panel over the head are therefore each
    // compared.
    EXPECT_EQ(chef->_animator.Get(), hanging->_animator.Get());
    EXPECT_EQ(chef->_holdFoodPos.Get(), hanging->_holdFoodPoint.Get());
    EXPECT_EQ(chef->_knife.Get(), hanging->_prop_knife.Get());
    EXPECT_EQ(chef->_showPanel->position(), hanging->_headTopPos->position());
    ASSERT_NE(chef->_animator->controller(), nullptr) << "the staff controller from the actors' bundle";

    // Back in the first skin, chopping, when the skin changes again.
    first->SetActive(true);
    second->SetActive(false);
    // The first skin is put back by hand, with its animator as the current one, so that the change
    // below has a different animator to copy from.
    chef->_animator = first->GetComponent<engine::Animator>();
    ASSERT_NE(chef->_animator->controller(), nullptr);
    chef->_animator->SetBool("IsChop", true);
    // The change is asked for by kind of staff and not for this chef alone, so it reaches the chef
    // through the roster.
    NPCManager::Instance()->ChangeNpcSkin(ENpcType::Chef);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(chef->_animator.Get(), hanging->_animator.Get());
    // The second skin has its own animator with its own parameters. Unless the old values were
    // copied over, the chef would fall out of its chopping in the middle of the work.
    EXPECT_TRUE(chef->_animator->GetBool("IsChop")) << "the new skin goes on chopping";
    EXPECT_FALSE(chef->_animator->GetBool("IsFry"));
    // The recorded parameters are dropped after use; kept, they could bring an old state back at
    // the next change.
    EXPECT_TRUE(chef->_aniParaStateDic.empty()) << "a later change records afresh";
}

TEST_F(HiredStaff, APausedChefStandsStillAndGoesOnAndAnExitingMemberLeaves) {
    Chef* chef = Hire<Chef>("Cook1");
    ASSERT_NE(chef, nullptr);
    Order(EFoodType::Insalata);
    ASSERT_GE(SecondsUntil([&] { return chef->moveCookTween.IsPlaying(); }, 2.0), 0.0);
    // The pause falls in the middle of the move, so the place it stops at is neither the start nor
    // the station.
    engine_->RunGameSeconds(0.2);
    chef->NpcStatePause();
    const glm::vec3 paused = chef->transform()->position();
    engine_->RunGameSeconds(1.0);
    // Compared exactly: a paused tween does not move the chef at all.
    EXPECT_EQ(chef->transform()->position(), paused) << "the move to the station waits";
    chef->NpcStateContinue();
    // Reaching the delayed start of the work shows that the move went on to its end and that its
    // arrival step was not lost in the pause.
    ASSERT_GE(SecondsUntil([&] { return chef->IsInvoking("StartStationWork"); }, 30.0), 0.0);
    EXPECT_TRUE(Flat(chef->transform()->position(), chef->WorkPoint(StationNamed("ChopStation"))));

    // Leaving at once in the middle of a dish: the order waits in the book again.
    const engine::Handle<engine::SceneObject> gone(chef->gameObject());
    chef->Exit(false);
    // One engine step is run before the handle is checked, so that the removal can take effect.
    engine_->Step();
    EXPECT_FALSE(gone);
    // The half-made dish is lost but the order is not: it is counted as open again and no longer
    // claimed, so another cook can take it.
    EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 1);
    EXPECT_TRUE(MenuController::Instance()->_claimedTickets.empty());

    // Leaving with the walk: out through the entrance, then gone; the order it went to take
    // waits again.
    Waiter* waiter = Hire<Waiter>("Waiter1");
    ASSERT_NE(waiter, nullptr);
    engine::SceneObject* o = engine::SceneObject::Create("Seated");
    Guest* guest = o->AddComponent<Guest>();
    guest->_isActive = true;
    guest->_waitOrder = true;
    o->transform()->SetPosition({-2.0f, 0.0f, 0.5f});
    GuestController::Instance()->_sceneGuestList.emplace_back(guest);
    // The waiter is now bound to this guest, and leaving has to undo that.
    ASSERT_GE(SecondsUntil([&] { return waiter->_isServe; }, 2.0), 0.0);
    const engine::Handle<engine::SceneObject> walker(waiter->gameObject());
    waiter->Exit(true);
    // The guest is free again at once, not only when the waiter is out of the door, so another
    // waiter need not wait for the walk.
    EXPECT_TRUE(guest->_waitOrder);
    engine_->RunGameSeconds(1.0);
    ASSERT_TRUE(walker) << "still walking out";
    EXPECT_FALSE(waiter->_isServe);
    // The walk out ends with the object destroyed. The limit is generous because the length of the
    // way depends on where the waiter was.
    ASSERT_GE(SecondsUntil([&] { return !walker; }, 60.0), 0.0);
}

TEST_F(HiredStaff, AMemberWaitingToBeHiredOpensTheHirePanelWhenThePlayerStopsBesideIt) {
    std::vector<std::string> opened;
    bool panelShown = false;
    SimulationHooks& hooks = SimulationHooks::Get();
    // The panel is played by one flag: opening sets it, the member asks for it through the second
    // hook, and the test closes the panel by clearing it.
    hooks.openNpcOrCook = [&](std::string how) {
        opened.push_back(how);
        panelShown = true;
    };
    hooks.npcOrCookActive = [&] { return panelShown; };
    // Taken straight from the pool and not through the roster, since a member that waits to be
    // hired has no hire record yet.
    engine::SceneObject* copy =
        ObjectPool::Instance()->TakeOut(PrefabContainer::Instance()->GetPrefab(EPrefabType::Waiter));
    ASSERT_NE(copy, nullptr);
    auto* member = copy->GetComponent<Waiter>();
    member->NpcInit("Waiter2");
    member->WaitHire();
    // The flag is set on arrival at the hire point, so the position read below is where the member
    // stays.
    ASSERT_GE(SecondsUntil([&] { return member->_waitHire; }, 30.0), 0.0);
    const glm::vec3 at = member->transform()->position();
    EXPECT_TRUE(Flat(at, GeneratePoint::Instance()->_hirePoint->position(), 0.2f));
    EXPECT_FALSE(member->_isUnlock);
    EXPECT_FALSE(member->isWorking) << "it does no work before it is hired";

    // One fixed step of the member with the player at a distance, moving or not.
    auto stepWith = [&](glm::vec3 player, bool moving) {
        player_->transform()->SetPosition(player);
        move_->_moving = moving;
        // The update is called directly, so each call is exactly one step with the player's place
        // and movement as given, and the player's own code cannot change them in between.
        member->FixedUpdate();
    };
    // 0.8 away counts as beside the member; the 3 units used next do not.
    const glm::vec3 beside = at + glm::vec3(0.8f, 0.0f, 0.0f);
    stepWith(at + glm::vec3(3.0f, 0.0f, 0.0f), false);
    stepWith(beside, true);
    EXPECT_TRUE(opened.empty()) << "too far, then still walking";
    trigger_->_ebox = engine::SceneObject::Create("Box");
    stepWith(beside, false);
    EXPECT_TRUE(opened.empty()) << "carrying a box";
    // With the box gone the player has not moved again, and the panel still opens. Stopping with a
    // box in hand does not use up the stop.
    trigger_->_ebox.Reset();
    stepWith(beside, false);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "1");
    // The player walks and stops once more while the panel is open. That opens nothing now, but
    // the walk is remembered.
    stepWith(beside, true);
    stepWith(beside, false);
    EXPECT_EQ(opened.size(), 1u) << "not again while the panel is open";
    panelShown = false;
    // With the panel closed, standing still is enough, because the walk above already counts as
    // the new approach. Without one, the panel would come back right after the player had closed
    // it.
    stepWith(beside, false);
    EXPECT_EQ(opened.size(), 2u) << "the player walked and stopped again";
}

}  // namespace
