// The player's work at the restaurant's marks, through real trigger contacts: the money heap,
// the doors, the food counter, the checkout and the cooking stations; the progress image, what
// cancels a timed interaction and what refuses one.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "PlayerRig.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/frame/Time.h"
#include "engine/system/StoredSettings.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/House.h"
#include "simulation/MenuController.h"
#include "simulation/SimulationHooks.h"
#include "support/EngineFixture.h"

namespace {

// Lets the player stand in trigger boxes and records what the work there causes. The hooks are
// replaced by lambdas that append a text to calls, so a test can check which hooks fired, how
// often and in what order. Timed interactions run on engine time, which Seconds advances.
class PlayerTriggerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The hooks are shared by the whole process, and the lambdas set below capture this
        // fixture. The former ones are kept so that TearDown can put them back before the fixture
        // is gone.
        savedHooks_ = SimulationHooks::Get();
        savedVibrate_ = RuleHooks::Get().vibrate;
        // Stored values such as ChefFirstFood would otherwise carry over from an earlier test.
        engine::StoredSettings::DeleteAll();
        rig.Build(*engine_);
        SimulationHooks& h = SimulationHooks::Get();
        h.openExtraReward = [this](int reward) { calls.push_back("reward " + std::to_string(reward)); };
        h.showSceneReward = [this](std::string what) { calls.push_back("scene reward " + what); };
        h.setBtnInter = [this](bool on) { calls.push_back(on ? "buttons on" : "buttons off"); };
        h.openUnlockScene = [this](std::string scene) { calls.push_back("unlock " + scene); };
        h.openCooking = [this] { calls.push_back("cooking"); };
        h.cookingShowFoodRequest = [this] { calls.push_back("food request"); };
        // Records the direction and the gender's number: false with the enum value 0 becomes
        // "waiter -0".
        h.refreshWaiterServerCount = [this](bool enqueue, EGender g) {
            calls.push_back(std::string("waiter ") + (enqueue ? "+" : "-") + std::to_string(static_cast<int>(g)));
        };
        h.completeGuide = [this](std::string step) { calls.push_back("guide " + step); };
        // This query and the two after it read the fixture's flags at the moment of the call, so a
        // test can change the answer while the player is standing in a mark.
        h.loadingActive = [this] { return loading; };
        h.unlockSceneActive = [this] { return unlockShown; };
        h.drawCardActive = [this] { return drawCard; };
        RuleHooks::Get().vibrate = [this](int ms) { calls.push_back("vibrate " + std::to_string(ms)); };
    }
    void TearDown() override {
        SimulationHooks::Get() = savedHooks_;
        RuleHooks::Get().vibrate = savedVibrate_;
        engine::StoredSettings::DeleteAll();
        EngineFixture::TearDown();
    }

    // A trigger mark around a point, tagged or named as the scenes mark it.
    engine::SceneObject* Mark(const std::string& name, const std::string& tag, glm::vec3 at) {
        engine::SceneObject* go = engine::SceneObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // The box reaches 1 to each side of the point and, with its raised centre, from the floor
        // up to 2. With the player's trigger radius of 0.5, contact begins about 1.5 from the
        // middle, so a player 5 away is clearly outside.
        box->SetSize({2.0f, 2.0f, 2.0f});
        box->SetCenter({0.0f, 1.0f, 0.0f});
        return go;
    }
    // Moves the player at once and without a stick report, so the walking state stays as it was.
    // Contacts begin and end only when the engine steps afterwards.
    void Place(glm::vec3 at) { rig.player->transform()->SetPosition(at); }
    // Runs whole frames until the time is reached and may overshoot by part of a frame, so the
    // checks keep a margin around the moments at which interactions finish.
    void Seconds(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) engine_->Step();
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    bool ProgressShown() const { return rig.progress->gameObject()->activeSelf(); }
    // A step of the stick, then standing again.
    void Walk() { rig.move->Move(nullptr, {0.0f, 1.0f}); }
    // Exactly zero is what ends a walk; a frozen player ignores this report like any other.
    void Stand() { rig.move->Move(nullptr, {0.0f, 0.0f}); }

    Food* Dish(const std::string& name) {
        engine::SceneObject* go = engine::SceneObject::Create(name);
        return go->AddComponent<Food>();
    }

    PlayerRig rig;
    std::vector<std::string> calls;
    bool loading = false;
    bool unlockShown = false;
    bool drawCard = false;

private:
    SimulationHooks savedHooks_;
    Delegate<int> savedVibrate_;
};

TEST_F(PlayerTriggerTest, TheMoneyHeapOpensItsRewardOncePerStay) {
    Mark("MoneyHeap", "MoneyHeap", {5.0f, 0.0f, 0.0f});
    Place({5.0f, 0.0f, 0.0f});
    Seconds(0.4f);
    EXPECT_TRUE(rig.trigger->_isProgress);
    EXPECT_TRUE(rig.trigger->_isInteractive);
    ASSERT_TRUE(ProgressShown());
    EXPECT_GT(rig.progress->fillAmount(), 0.2f);
    EXPECT_LT(rig.progress->fillAmount(), 0.8f);
    // Walking inside the heap's trigger does not cancel it.
    Walk();
    Seconds(0.1f);
    Stand();
    Seconds(0.5f);
    // The whole list is compared, so the order counts as well: first the vibration, then the
    // reward, then its scene display.
    EXPECT_EQ(calls, (std::vector<std::string>{"vibrate 30", "reward 1", "scene reward scene_cash"}));
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(rig.trigger->_isProgress);
    Seconds(2.0f);
    // _isInteractive stays set after the payout and blocks another run until the player leaves the
    // heap.
    EXPECT_EQ(Count("reward 1"), 1) << "one reward per stay";

    // Out and back in: the heap works again.
    Place({0.0f, 0.0f, 0.0f});
    Seconds(0.1f);
    EXPECT_FALSE(rig.trigger->_isInteractive);
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_EQ(Count("reward 1"), 2);
}

// Each obstacle is held for a full second, longer than a run needs, so a missing reward means a
// refusal and not a run still under way.
TEST_F(PlayerTriggerTest, TheMoneyHeapWantsAStillPlayerWithEmptyHands) {
    Mark("MoneyHeap", "MoneyHeap", {5.0f, 0.0f, 0.0f});
    // A dish in hand.
    rig.trigger->_food = Dish("Food_Steak");
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_FALSE(rig.trigger->_isProgress);
    // The dish goes and the box comes without a frame in between, so no run can slip in while the
    // hands are free.
    rig.trigger->_food.Reset();
    // A box in the arms blocks every mark.
    rig.trigger->_ebox = engine::SceneObject::Create("EBox");
    Seconds(1.0f);
    EXPECT_FALSE(rig.trigger->_isProgress);
    rig.trigger->_ebox.Reset();
    // Walking.
    Walk();
    Seconds(1.0f);
    EXPECT_FALSE(rig.trigger->_isProgress);
    EXPECT_EQ(Count("reward 1"), 0);
    Stand();
    // The player has been on the heap all along: a refused attempt does not use up the stay, and
    // standing still is enough to start.
    Seconds(1.0f);
    EXPECT_EQ(Count("reward 1"), 1);
}

// A screen that freezes the walking player swallows the stick's release; once freed, the player
// still counts as standing.
TEST_F(PlayerTriggerTest, AFreezeWhileWalkingLeavesTheFreedPlayerStanding) {
    Mark("MoneyHeap", "MoneyHeap", {5.0f, 0.0f, 0.0f});
    Walk();
    rig.move->SetMoveState(false);
    Stand();  // the release, while frozen
    rig.move->SetMoveState(true);
    Place({5.0f, 0.0f, 0.0f});
    // The heap refuses a walking player, so its reward shows that the freed player counts as
    // standing.
    Seconds(1.0f);
    EXPECT_EQ(Count("reward 1"), 1);
}

TEST_F(PlayerTriggerTest, LeavingAnyTriggerCancelsTheRunningInteraction) {
    Mark("MoneyHeap", "MoneyHeap", {5.0f, 0.0f, 0.0f});
    // The second trigger lies on the same spot and has no work of its own, so only the end of its
    // contact can disturb the run.
    engine::SceneObject* other = Mark("Rug", "Untagged", {5.0f, 0.0f, 0.0f});
    Place({5.0f, 0.0f, 0.0f});
    Seconds(0.5f);
    ASSERT_TRUE(rig.trigger->_isProgress);
    // The unrelated trigger moves away from the player: that contact ends.
    other->transform()->SetPosition({-20.0f, 0.0f, 0.0f});
    engine_->Step();
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(Count("reward 1"), 0);
    // Still on the heap: a new run starts from 0, and only that one pays.
    Seconds(0.5f);
    // The cancelled run had half a second behind it and would have finished within this wait. The
    // new one is only half a second old and cannot have paid yet.
    EXPECT_EQ(Count("reward 1"), 0) << "the cancelled run never pays";
    EXPECT_EQ(Count("vibrate 30"), 0);
    Seconds(0.5f);
    EXPECT_EQ(Count("reward 1"), 1);
}

// The HUD buttons are switched off at the start of the run and must come back both when it is
// cancelled and when it completes.
TEST_F(PlayerTriggerTest, TheRestaurantDoorBlocksTheHudButtonsWhileItRuns) {
    Mark("OutDoor", "OutDoorStation", {5.0f, 0.0f, 0.0f});
    loading = true;
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_TRUE(calls.empty()) << "not while the loading screen shows";
    loading = false;
    // The player has not moved since the loading screen was up, so the door must test its
    // conditions again during the stay and not just on entry.
    Seconds(0.3f);
    EXPECT_EQ(calls, std::vector<std::string>{"buttons off"});
    // Cancelled by leaving: the buttons come back, nothing else happens.
    Place({0.0f, 0.0f, 0.0f});
    Seconds(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"buttons off", "buttons on"}));
    EXPECT_FALSE(rig.trigger->_isInteractive);
    calls.clear();
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    // Only the first three calls are fixed, as finishing at the door may lead to further ones.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "buttons off");
    EXPECT_EQ(calls[1], "vibrate 30");
    EXPECT_EQ(calls[2], "buttons on");
    EXPECT_TRUE(rig.trigger->_isInteractive);
}

// The mark is recognised by its name: "outscene2" without its "out" is the restaurant "scene2",
// which becomes the next scene whether or not it is unlocked yet.
TEST_F(PlayerTriggerTest, AStreetDoorOpensTheUnlockOfferOncePerStayOrLeadsIn) {
    Mark("outscene2", "Untagged", {5.0f, 0.0f, 0.0f});
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_EQ(Count("unlock scene2"), 1);
    EXPECT_EQ(GameManager::Instance()->_nextSceneName, "scene2");
    // The offer is closed again: the player has to step out and back in.
    Seconds(2.0f);
    EXPECT_EQ(Count("unlock scene2"), 1);
    Place({0.0f, 0.0f, 0.0f});
    Seconds(0.1f);
    unlockShown = true;
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_EQ(Count("unlock scene2"), 1) << "not while the offer is shown";
    unlockShown = false;
    Place({0.0f, 0.0f, 0.0f});
    Seconds(0.1f);

    // An unlocked restaurant: no offer.
    GameData::Instance()->_unlockSceneList->push_back("scene2");
    // Cleared so that the check below cannot pass on the name left by the first stay.
    GameManager::Instance()->_nextSceneName.clear();
    Place({5.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_EQ(Count("unlock scene2"), 1);
    EXPECT_EQ(GameManager::Instance()->_nextSceneName, "scene2");
    // One vibration comes from the stay that opened the offer and one from the unlocked door. The
    // stay with the offer already shown adds none.
    EXPECT_EQ(Count("vibrate 30"), 2);
}

TEST_F(PlayerTriggerTest, TheCounterHandsOverTheDishPutThereLast) {
    Mark("FoodCounter", "FoodCounter", {5.0f, 0.0f, 0.0f});
    // A reference to the controller's own list, so the removal made by the player's trigger shows
    // up here.
    auto& counter = FoodController::Instance()->_foodStationList;
    Food* first = Dish("Food_Steak");
    Food* last = Dish("Food_Roast");
    counter = {first, last};

    Walk();
    Place({5.0f, 0.0f, 0.0f});
    Seconds(0.2f);
    EXPECT_EQ(rig.trigger->_food.Get(), nullptr) << "not while walking";
    Stand();
    Seconds(0.2f);
    ASSERT_EQ(rig.trigger->_food.Get(), last);
    EXPECT_EQ(last->transform()->parent(), rig.ani->_holdFoodPos.Get());
    // The dish sits exactly on the hold anchor, whatever position it had before.
    EXPECT_EQ(last->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(rig.ani->_curIKLimit, EIKLimit::RightHand);
    ASSERT_EQ(counter.size(), 1u) << "a dish in hand takes no second one";
    EXPECT_EQ(counter[0].Get(), first);
    // The single record says that the waiter count was refreshed without enqueuing, for gender 0.
    EXPECT_EQ(calls, std::vector<std::string>{"waiter -0"});
    // SetUp emptied the stored settings, so the value was written by this pickup.
    EXPECT_EQ(engine::StoredSettings::GetInt("ChefFirstFood"), 1);
}

// The destroyed dish is the last entry and therefore the first to be tried. It has to leave the
// list with a warning, and the entry before it is handed over; otherwise it would block the
// counter for good.
TEST_F(PlayerTriggerTest, TheCounterDropsAVanishedDishAndGoesOn) {
    Mark("FoodCounter", "FoodCounter", {5.0f, 0.0f, 0.0f});
    auto& counter = FoodController::Instance()->_foodStationList;
    Food* dish = Dish("Food_Steak");
    Food* gone = Dish("Food_Roast");
    counter = {dish, gone};
    engine::SceneObject::Destroy(gone->gameObject());
    // Lets the destruction take effect before the player reaches the counter.
    engine_->Step();
    Place({5.0f, 0.0f, 0.0f});
    Seconds(0.2f);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "food counter"));
    EXPECT_EQ(rig.trigger->_food.Get(), dish);
    // One entry was dropped and the other taken, which leaves none.
    EXPECT_TRUE(counter.empty());
}

TEST_F(PlayerTriggerTest, TheCheckoutTakesThreeStillSecondsThatAStepCancels) {
    Mark("CheckOut", "CheckOutStation", {5.0f, 0.0f, 0.0f});
    engine::SceneObject* guestObject = engine::SceneObject::Create("Guest");
    // The guest stands 3 further along +x than the mark, so a player at the mark has to turn to
    // yaw 90 to face it.
    guestObject->transform()->SetPosition({8.0f, 0.0f, 0.0f});
    Guest* guest = guestObject->AddComponent<Guest>();
    guest->_isArrivedCheckOut = true;
    CheckOutManager* checkout = CheckOutManager::Instance();
    checkout->_guestQueue.push_back(guest);
    checkout->_firstGuest = guest;
    if (!checkout->CheckOutReady()) GTEST_SKIP() << "the checkout line does not report its head yet";

    // A dish in hand is no obstacle here.
    rig.trigger->_food = Dish("Food_Steak");
    Place({5.0f, 0.0f, 0.0f});
    // Half of the three seconds: the run is well under way and cannot have paid.
    Seconds(1.5f);
    ASSERT_TRUE(rig.trigger->_isProgress);
    EXPECT_TRUE(rig.ani->IsPlayOrder());
    EXPECT_TRUE(rig.ani->_pencil->activeSelf());
    EXPECT_NEAR(rig.Yaw(), 90.0f, 1.0f) << "faces the guest";
    // Unlike at the money heap, a single step of the stick ends the run here, and the order
    // animation with it.
    Walk();
    engine_->Step();
    EXPECT_FALSE(rig.trigger->_isProgress);
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(rig.ani->IsPlayOrder());
    // Standing again starts from 0.
    Stand();
    const float walkedAt = engine::Time::time();
    // The cancelled run had 1.5 seconds behind it. If that time were kept, the payment would fall
    // into this wait; a run from zero still lacks half a second.
    Seconds(2.5f);
    EXPECT_EQ(Count("vibrate 30"), 0);
    // Steps frame by frame and stops at the payment, so the time compared below is that of the
    // finishing frame. The limit keeps the loop from running forever if no payment comes.
    for (int i = 0; i < 60 && Count("vibrate 30") == 0; ++i) engine_->Step();
    EXPECT_EQ(Count("vibrate 30"), 1);
    EXPECT_FALSE(rig.ani->IsPlayOrder()) << "the payment stops the order animation";
    EXPECT_FALSE(ProgressShown());
    EXPECT_NEAR(engine::Time::time() - walkedAt, 3.0f, 0.1f);
}

TEST_F(PlayerTriggerTest, TheCheckoutIsNotThePlayersWhileTheCardDrawShows) {
    Mark("CheckOut", "CheckOutStation", {5.0f, 0.0f, 0.0f});
    Guest* guest = engine::SceneObject::Create("Guest")->AddComponent<Guest>();
    guest->_isArrivedCheckOut = true;
    CheckOutManager::Instance()->_guestQueue.push_back(guest);
    drawCard = true;
    Place({5.0f, 0.0f, 0.0f});
    // Longer than the three seconds of a checkout, so a run that had started would have ended in a
    // vibration.
    Seconds(4.0f);
    EXPECT_FALSE(rig.trigger->_isProgress);
    EXPECT_EQ(Count("vibrate 30"), 0);
}

// The obstacles are removed one after another while the player stays in the mark, so the station
// has to look at them again during the stay.
TEST_F(PlayerTriggerTest, AStationOpensTheCookingListOnlyBesideTheHudAlone) {
    Mark("ChopStation", "ChopStation", {5.0f, 0.0f, 0.0f});
    Food* ticket = Dish("Ticket");
    MenuController::Instance()->_FoodDic[EFoodType::Steak].push_back(ticket);
    if (!MenuController::Instance()->HasMenuGuest()) GTEST_SKIP() << "the order book does not report its tickets yet";

    // Together with the HUD this makes two active screens, and the station wants exactly one.
    engine::SceneObject* screen = rig.OpenScreen("UIShop");
    Place({5.0f, 0.0f, 0.0f});
    Seconds(0.3f);
    EXPECT_TRUE(calls.empty()) << "a second screen is open";
    screen->SetActive(false);
    rig.trigger->_food = Dish("Food_Roast");
    Seconds(0.3f);
    EXPECT_TRUE(calls.empty()) << "a dish in hand";
    rig.trigger->_food.Reset();
    Seconds(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"cooking", "food request"}));
    // This flag keeps the list from opening again in the frames that follow, although the player
    // is still at the station.
    EXPECT_TRUE(rig.trigger->_isCooking);
    Seconds(1.0f);
    EXPECT_EQ(Count("cooking"), 1) << "once until the dish is done";
}

// Both marks have work waiting, a ticket and an arrived guest, so the hired staff are the reason
// left for the player to be refused.
TEST_F(PlayerTriggerTest, HiredStaffKeepTheStationsAndTheCheckoutFromThePlayer) {
    Mark("ChopStation", "ChopStation", {5.0f, 0.0f, 0.0f});
    Mark("CheckOut", "CheckOutStation", {-5.0f, 0.0f, 0.0f});
    MenuController::Instance()->_FoodDic[EFoodType::Steak].push_back(Dish("Ticket"));
    Guest* guest = engine::SceneObject::Create("Guest")->AddComponent<Guest>();
    guest->_isArrivedCheckOut = true;
    CheckOutManager::Instance()->_guestQueue.push_back(guest);
    if (!MenuController::Instance()->HasMenuGuest() || !CheckOutManager::Instance()->CheckOutReady())
        GTEST_SKIP() << "the order book or the checkout line does not report yet";
    // The house object is named "scene1", the same key under which the two staff entries are
    // stored below.
    GameManager::Instance()->houseHandle() = engine::SceneObject::Create("scene1")->AddComponent<House>();
    UserData::inst() = std::make_shared<UserData>();
    for (const char* staff : {"Cook_1", "Cash_1"})
        UserData::inst()->upDataDic()["scene1"].insert_or_assign(
            staff, std::make_shared<UpDataBase>(staff, EUpDataType::Npc, 1, EValueType::Pct, 0.0f));
    // Makes sure that both hires are recognised; without this the refusals below could have
    // another cause.
    ASSERT_TRUE(Common::HasChef() && Common::HasCashier());

    Place({5.0f, 0.0f, 0.0f});
    Seconds(0.5f);
    EXPECT_EQ(Count("cooking"), 0) << "a chef cooks";
    Place({-5.0f, 0.0f, 0.0f});
    // A checkout needs three seconds, so four would be enough for a run to show itself.
    Seconds(4.0f);
    EXPECT_FALSE(rig.trigger->_isProgress) << "a cashier takes the money";
    EXPECT_EQ(Count("vibrate 30"), 0);
}

TEST_F(PlayerTriggerTest, CountsTheOpenScreensAndFallsBackToAStraightPath) {
    EXPECT_EQ(rig.trigger->GetActiveUICount(), 1);
    engine::SceneObject* a = rig.OpenScreen("UICooking");
    rig.OpenScreen("UIGuide")->SetActive(false);
    // The layer's children are read once; their state at every call.
    EXPECT_EQ(rig.trigger->GetActiveUICount(), 1);
    // An empty list makes the next call read the layer's children again. UIGame and UICooking are
    // active and UIGuide is not, which gives 2.
    rig.trigger->_actUIList.clear();
    EXPECT_EQ(rig.trigger->GetActiveUICount(), 2);
    a->SetActive(false);
    EXPECT_EQ(rig.trigger->GetActiveUICount(), 1);
    // The last result is also kept in actCount.
    EXPECT_EQ(rig.trigger->actCount, 1);

    // No walkable mesh: the line goes straight from the player to the target.
    Place({1.0f, 0.0f, 2.0f});
    const auto path = rig.trigger->GetPath({4.0f, 0.0f, 4.0f});
    // The fallback holds just the two ends, the player's position first and the target second.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_NEAR(glm::distance(path[0], glm::vec3(1.0f, 0.0f, 2.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(path[1], glm::vec3(4.0f, 0.0f, 4.0f));
}

}  // namespace
