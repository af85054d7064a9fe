// The order book, the stations' markers, the dish catalogue and the player's hand cooking, on the
// first restaurant's scene and tables.
#include <map>
#include <memory>

#include <glm/geometric.hpp>

#include "data/UpDataBase.h"
#include "engine/render/ParticleSystem.h"
#include "simulation/AudioManager.h"
#include "simulation/SimulationHooks.h"
#include "KitchenFixture.h"

namespace {

class OrderBook : public KitchenFixture {};

TEST_F(OrderBook, KeepsTicketsInOrderingOrderAndEachOnce) {
    Food* first = Order(EFoodType::Insalata);
    Food* second = Order(EFoodType::Insalata, EGender::Woman);
    Order(EFoodType::Cutlet);
    MenuController* book = MenuController::Instance();
    book->AddGuestFood(first);  // the same ticket again
    // Tickets are grouped by dish, so three tickets for two dishes make two entries, while
    // `GetMenuFoodCount` below counts the tickets.
    ASSERT_EQ(book->_FoodDic.size(), 2u);
    const auto& salads = *book->_FoodDic.get(EFoodType::Insalata);
    ASSERT_EQ(salads.size(), 2u);
    EXPECT_EQ(salads[0].Get(), first);
    EXPECT_EQ(salads[1].Get(), second);
    EXPECT_EQ(book->GetMenuFoodCount(), 3);
    EXPECT_EQ(book->GetFirstFood(), first);

    book->OutMenu(EFoodType::Insalata, first);
    EXPECT_EQ(book->GetFirstFood(), second);
    // The ticket is already out, so the second call logs an error and must not take another salad
    // in its place: the count goes from 3 to 2 and stays there.
    book->OutMenu(EFoodType::Insalata, first);
    EXPECT_TRUE(Logged(engine::LogType::Error, MenuController::kOutMenuFailed));
    EXPECT_EQ(book->GetMenuFoodCount(), 2);
}

TEST_F(OrderBook, AGuestThatLeavesTakesItsTicketOutOfTheBook) {
    Food* leaving = Order(EFoodType::Insalata);
    Food* staying = Order(EFoodType::Insalata);
    // Only the ticket component goes here and its guest stays; further down the whole guest object
    // is destroyed. The book has to forget the ticket either way. `DestroyImmediate` acts at once,
    // so no frame is needed before the checks.
    engine::SceneObject::DestroyImmediate(leaving);
    MenuController* book = MenuController::Instance();
    EXPECT_EQ(book->GetMenuFoodCount(), 1);
    EXPECT_EQ(book->GetFirstFood(), staying);
    engine::SceneObject::DestroyImmediate(staying->gameObject());
    EXPECT_FALSE(book->HasWaitMenu());
    EXPECT_EQ(book->GetFirstFood(), nullptr);
}

// The player cooks for the first guest but hands the salad to the second one: the book must go
// on owing the first guest a salad, not the second, who eats and leaves.
TEST_F(OrderBook, ADishServedToAnotherGuestLeavesNoDeadEntry) {
    Food* cookedFor = Order(EFoodType::Insalata);
    Food* servedTo = Order(EFoodType::Insalata, EGender::Woman);
    MenuController* book = MenuController::Instance();
    book->OutMenu(EFoodType::Insalata, cookedFor);  // the hand-cooked dish is done
    servedTo->_guest->_waitEat = false;              // ...and goes to the other guest

    // Two orders less one cooked dish leave one entry, whichever guest got the plate. It has to
    // end up with `cookedFor`, although that is the very ticket passed to `OutMenu`.
    ASSERT_EQ(book->GetMenuFoodCount(), 1);
    EXPECT_EQ(book->GetFirstFood(), cookedFor) << "the guest still waiting holds the entry";

    engine::SceneObject::DestroyImmediate(servedTo);  // the served guest leaves
    EXPECT_EQ(book->GetFirstFood(), cookedFor);
    // No `OutMenu` call follows: the guest's flag alone is enough to bring the count to 0.
    cookedFor->_guest->_waitEat = false;  // served at last
    EXPECT_EQ(book->GetMenuFoodCount(), 0);
}

// One combination of staff and furniture, with the markers expected from it. A chef takes the dish
// stations off the player's hands, so they are marked only without one. The checkout is marked
// only without a cashier and from five placed pieces on, which is why the cases use 4 and 5.
struct MarkerCase {
    const char* what;
    bool chef;
    bool cashier;
    int placed;
    bool chopMarked;
    bool checkoutMarked;
};

TEST_F(OrderBook, MarksTheDishStationAndTheCheckoutByTheStaffHired) {
    const MarkerCase cases[] = {
        {"no staff, 5 pieces", false, false, 5, true, true},
        {"no staff, 4 pieces", false, false, 4, true, false},
        {"a chef", true, false, 5, false, true},
        {"a cashier", false, true, 5, true, false},
        {"both", true, true, 9, false, false},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto& records = UserData::inst()->upDataDic()["scene1"];
        // All cases share the same singletons, so the staff records, the placed furniture and the
        // book are emptied before each one.
        records.clear();
        if (c.chef) records.insert_or_assign("Cook1", std::make_shared<UpDataBase>("Cook1", EUpDataType::Npc, 1, EValueType::Num, 0.0f));
        if (c.cashier)
            records.insert_or_assign("Cashier1", std::make_shared<UpDataBase>("Cashier1", EUpDataType::Npc, 1, EValueType::Num, 0.0f));
        GameData::Instance()->_unlockFurnitureDic->clear();
        for (int id = 1; id <= c.placed; ++id) GameData::Instance()->SaveUnlockFurniture("scene1", id);
        MenuController::Instance()->_FoodDic.clear();
        StationSwitch::Instance()->RefreshStationState();
        // With an empty book no dish station may be marked. Without this starting point, a marker
        // left by the previous case could pass for the new order's.
        ASSERT_FALSE(Shown(StationNamed("ChopStation")));

        // Entering the order has to set the marker by itself. The refresh after it works the state
        // out again from the book and must agree.
        Order(EFoodType::Insalata);
        EXPECT_EQ(Shown(StationNamed("ChopStation")), c.chopMarked) << "a new order";
        StationSwitch::Instance()->RefreshStationState();
        EXPECT_EQ(Shown(StationNamed("ChopStation")), c.chopMarked) << "recomputed";
        EXPECT_EQ(Shown(StationNamed("CheckOutStation")), c.checkoutMarked);
        // No dish in these cases is made at the fryer, so it stays hidden whatever the staff.
        EXPECT_FALSE(Shown(StationNamed("FryStation")));
    }
}

TEST_F(OrderBook, AfterOneDishIsDoneTheOtherDishStationStaysMarked) {
    Food* salad = Order(EFoodType::Insalata);
    Order(EFoodType::EggBacon);
    ASSERT_TRUE(Shown(StationNamed("ChopStation")));
    ASSERT_TRUE(Shown(StationNamed("FryStation")));
    // Taking the salad out updates the markers without a separate refresh, and must hide only the
    // station that no remaining order needs.
    MenuController::Instance()->OutMenu(EFoodType::Insalata, salad);
    EXPECT_FALSE(Shown(StationNamed("ChopStation")));
    EXPECT_TRUE(Shown(StationNamed("FryStation")));
    // A two-station recipe is marked at its first station.
    Order(EFoodType::Roast);  // fridge, then oven
    EXPECT_TRUE(Shown(StationNamed("FridgeStation")));
    EXPECT_FALSE(Shown(StationNamed("OvenStation")));
}

TEST_F(OrderBook, RequestTakesTheLastStationOfAKindAndStateTheFirst) {
    // A restaurant with two ovens.
    SceneStation sweet;
    sweet.sceneName = "sweet";
    for (const char* name : {"SweetStation1", "SweetStation2"}) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        // Switching a station's state also switches its `Sprite` child, so the made-up stations
        // need one.
        engine::SceneObject::Create("Sprite", o)->SetActive(false);
        // Index 12 is the last character of the name, so "SweetStation1" gets the id "1" and
        // "SweetStation2" the id "2".
        sweet.stationData.push_back({std::string(1, name[12]), name, "0", "0"});
    }
    tables_->stationDic.insert_or_assign("sweet", sweet);
    StationSwitch* stations = StationSwitch::Instance();
    // Replaces the first restaurant's stations, so the dictionary holds just these two afterwards.
    stations->SceneStationInit("sweet");
    ASSERT_EQ(stations->_stationDic.size(), 2u);
    Station* later = StationNamed("SweetStation2");
    Station* earlier = StationNamed("SweetStation1");
    ASSERT_NE(later, nullptr);
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->_stationType, EStationType::Oven);
    EXPECT_FALSE(Shown(earlier)) << "stations start hidden";
    // The two calls pick from opposite ends: a request returns `SweetStation2`, while setting the
    // state below shows `SweetStation1`. A kind this restaurant lacks gives null, even though the
    // previous one had a chopping station.
    EXPECT_EQ(stations->GetRequestStation(EStationType::Oven), later);
    EXPECT_EQ(stations->GetRequestStation(EStationType::Chop), nullptr);

    stations->SetStationState(EStationType::Oven, true);
    EXPECT_TRUE(Shown(earlier));
    EXPECT_TRUE(earlier->gameObject()->FindChild("Sprite")->activeSelf());
    EXPECT_FALSE(Shown(later));
    stations->SetStationState(EStationType::Oven, false);
    EXPECT_FALSE(Shown(earlier));
}

class HandCooking : public KitchenFixture {
protected:
    void SetUp() override {
        KitchenFixture::SetUp();
        // Cooking pauses the game and must return it to this state, which `ExpectPlayerFree`
        // checks.
        GameManager::Instance()->_gameState = EGameState::Playing;
    }
    // What the player's station does: the list opens on the pending orders.
    void OpenList() {
        // Marks the player as cooking, then opens the list and fills it through the same hooks the
        // game code uses. The flag has to be cleared again by whatever ends the cooking.
        trigger_->_isCooking = true;
        SimulationHooks::Get().openCooking();
        SimulationHooks::Get().cookingShowFoodRequest();
    }
    glm::vec3 StandPoint(const char* station) const {
        // The station and its `StandPoint` child must exist. The station may be hidden, since it
        // is looked up in the dictionary and not among the active objects.
        return StationNamed(station)->gameObject()->FindChild("StandPoint")->transform()->position();
    }
    // Lists everything that cooking takes from the player. A finished dish and a refused recipe
    // must both give all of it back.
    void ExpectPlayerFree() {
        EXPECT_FALSE(trigger_->_isCooking);
        EXPECT_EQ(GameManager::Instance()->_gameState, EGameState::Playing);
        EXPECT_TRUE(move_->_characterController->enabled());
        EXPECT_FALSE(list_->gameObject()->activeSelf()) << "the cooking list is closed";
        EXPECT_FALSE(FoodController::Instance()->IsHandCooking());
    }
};

// Cutlet: chopping station, then the fryer, 5 s each; the walks at the player's speed.
TEST_F(HandCooking, ATwoStationRecipeTakesTheWalksAndTheDishTimeAtEachStation) {
    // Both passes run in the same scene, so the player goes back to the origin and the held dish
    // is dropped before each.
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "the tutorial's first guest" : "a guest");
        CameraController::Instance()->_isFirstGuest = tutorial;
        player_->transform()->SetPosition(glm::vec3(0.0f));
        trigger_->_food.Reset();
        Food* ticket = Order(EFoodType::Cutlet);
        OpenList();
        FoodController* cook = FoodController::Instance();
        cook->Cooking(ticket);
        // The tutorial's first guest halves the time at each station, from 5 s to 2.5 s.
        const float step = tutorial ? 2.5f : 5.0f;
        const float speed = move_->_moveSpeed;
        // The expected walking time is the straight distance divided by the speed, so it holds
        // only while nothing makes the player go round.
        const float walk1 = glm::distance(glm::vec3(0.0f), StandPoint("ChopStation")) / speed;
        const float walk2 = glm::distance(StandPoint("ChopStation"), StandPoint("FryStation")) / speed;

        // Half-way through the work at the first station the player stands there, frozen.
        const double atChop = SecondsUntil([&] { return Near(StandPoint("ChopStation")); }, 60.0);
        ASSERT_GE(atChop, 0.0);
        EXPECT_NEAR(atChop, walk1, 0.05);
        // Stops in the middle of the work, 2.5 s into a 5 s step, when the bar is certain to be
        // running.
        engine_->RunGameSeconds(step / 2);
        EXPECT_TRUE(Near(StandPoint("ChopStation")));
        EXPECT_EQ(GameManager::Instance()->_gameState, EGameState::Pause);
        EXPECT_FALSE(move_->_characterController->enabled());
        EXPECT_TRUE(list_->gameObject()->activeSelf()) << "the bar shows at the station";
        EXPECT_FALSE(HudPanelsShown());
        bool panelsStayedHidden = true;
        const double toFry = SecondsUntil([&] {
            // The predicate runs before every step, so it also watches the panels on each frame of
            // the way. One frame with both shown turns the flag false for good.
            panelsStayedHidden = panelsStayedHidden && !HudPanelsShown();
            return Near(StandPoint("FryStation"));
        }, 60.0);
        ASSERT_GE(toFry, 0.0);
        EXPECT_TRUE(panelsStayedHidden) << "from one station to the next";
        EXPECT_TRUE(list_->gameObject()->activeSelf());

        const double rest = SecondsUntil([&] { return !cook->IsHandCooking(); }, 60.0);
        ASSERT_GE(rest, 0.0);
        // The four measured parts cover the whole run: `toFry` holds the second half of the first
        // step and the walk, `rest` the second step. For an ordinary guest that is 10 s of work
        // plus the two walks, in the tutorial 5 s.
        EXPECT_NEAR(atChop + step / 2 + toFry + rest, walk1 + step + walk2 + step, 0.1);
        EXPECT_TRUE(HudPanelsShown());
        EXPECT_TRUE(Near(StandPoint("FryStation")));
        ASSERT_TRUE(trigger_->_food);
        EXPECT_EQ(trigger_->_food->_foodType, EFoodType::Cutlet);
        EXPECT_EQ(trigger_->_food->gameObject()->parent(), ani_->_holdFoodPos->gameObject());
        EXPECT_EQ(ani_->_curIKLimit, EIKLimit::RightHand);
        EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 0) << "the ticket left the book";
        ExpectPlayerFree();
        // Marks the guest as served, so it is no longer waiting when the second pass counts the
        // tickets.
        ticket->_guest->_waitEat = false;
    }
}

// `row` names the table row to spoil and `dish` the order placed afterwards. The damage stays in
// the table until the test ends, so each case uses a dish of its own.
struct BrokenRecipe {
    const char* what;
    const char* row;
    std::function<void(HierarchyFoodLevel&)> breakIt;
    EFoodType dish;
};

TEST_F(HandCooking, ARecipeThatCannotBeCookedGivesThePlayerBackAndKeepsTheTicket) {
    const BrokenRecipe cases[] = {
        {"an unknown station", "Insalata", [](HierarchyFoodLevel& r) { r.station = "9"; }, EFoodType::Insalata},
        {"an unknown second station", "Cutlet", [](HierarchyFoodLevel& r) { r.station = "1,42"; }, EFoodType::Cutlet},
        {"no dish row", "Steak", [](HierarchyFoodLevel& r) { r.name = "Gone"; }, EFoodType::Steak},
    };
    for (const BrokenRecipe& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakIt(Dish(c.row));
        Food* ticket = Order(c.dish);
        OpenList();
        // Puts the player in the frozen state on purpose. Otherwise the checks below would also
        // pass if `Cooking` never gave anything back.
        GameManager::Instance()->_gameState = EGameState::Pause;
        move_->_characterController->SetEnabled(false);
        ASSERT_TRUE(list_->gameObject()->activeSelf());
        // Counted after the order is placed, so an error logged by `Order` itself cannot pass for
        // the explanation expected from `Cooking`.
        const int errors = CountLogs(engine::LogType::Error);
        FoodController::Instance()->Cooking(ticket);
        // Three frames are far less than one step of work. The recipe with a good first and an
        // unknown second station must therefore be refused before any work is done at the first.
        engine_->RunFrames(3);
        EXPECT_GT(CountLogs(engine::LogType::Error), errors) << "said why";
        ExpectPlayerFree();
        EXPECT_FALSE(trigger_->_food);
        EXPECT_EQ(MenuController::Instance()->GetFirstFood(), ticket) << "the order still waits";
        // The next case expects its own ticket to be first, so this guest must stop waiting.
        ticket->_guest->_waitEat = false;
    }
}

TEST_F(HandCooking, TheFreeDishRecordIsMadeAtTheNextOrderAndDishesAreDrawnEvenly) {
    // An unusual value, so the record below can be seen to take its number from the dish row.
    Dish("Insalata").levelData[0].effect_num = "2.5";
    UserData::inst()->upDataDic()["scene1"].clear();
    FoodController* foods = FoodController::Instance();
    // With no records left, the draw itself has to create the record of the free dish and return
    // that dish.
    EXPECT_EQ(foods->GetRandomFood(), EFoodType::Insalata);
    const auto record = UpDataBase::GetUpData("Insalata");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->_dataType, EUpDataType::Food);
    EXPECT_EQ(record->_level, 1);
    EXPECT_EQ(record->_valueType, EValueType::Num);
    EXPECT_FLOAT_EQ(record->_buffData, 2.5f);

    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("EggBacon", EUpDataType::Food, 1, EValueType::Num, 1.0f));
    // A furniture record among the dishes: the draw must pass over it, so only two dishes turn up.
    UpDataBase::SaveUpData(std::make_shared<UpDataBase>("Table1", EUpDataType::Fur, 1, EValueType::Pct, 1.0f));
    std::map<EFoodType, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[foods->GetRandomFood()];
    ASSERT_EQ(drawn.size(), 2u);
    // For 4000 even draws the standard deviation is about 32, so a margin of 150 is more than four
    // times that and chance alone will hardly break it.
    EXPECT_NEAR(drawn[EFoodType::Insalata], 2000, 150);
    EXPECT_NEAR(drawn[EFoodType::EggBacon], 2000, 150);
    EXPECT_FLOAT_EQ(UpDataBase::GetUpData("Insalata")->_buffData, 2.5f) << "made once";

    EXPECT_EQ(foods->GetFoodTime(EFoodType::Cutlet), 5.0f);
    EXPECT_EQ(foods->GetFoodTime(EFoodType::seafood1), 0.0f);
    EXPECT_EQ(foods->GetFoodId(EFoodType::Cutlet), 3);
    EXPECT_EQ(foods->GetFoodPrice(EFoodType::Cutlet), 15);
}

TEST_F(HandCooking, TheApplianceWorksOnlyWhileTheBarRuns) {
    Station* chop = StationNamed("ChopStation");
    // The search by path finds active objects only, so null means that this child is hidden. It is
    // reached through its parent instead. It shares its name with the station marker `chop` but is
    // a separate object under the appliance.
    engine::SceneObject* knife = engine::SceneObject::Find("scene1/Level/Caiban/ChopStation");
    ASSERT_EQ(knife, nullptr) << "hidden until cooking";
    engine::SceneObject* appliance = engine::SceneObject::Find("scene1/Level/Caiban");
    ASSERT_NE(appliance, nullptr);
    engine::SceneObject* chips = appliance->FindChild("ChopStation");
    ASSERT_NE(chips, nullptr);
    // The argument includes inactive objects, which is needed while the effect is still hidden.
    auto* particles = chips->GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(particles, nullptr);

    // A long step: the board works from 0.3 s until the bar is full.
    list_->OnOpen();
    list_->ShowProgress(chop, 1.0f);
    // At 0.5 s the 0.3 s delay is over and the 1 s bar is still running. The 0.7 s added later
    // makes 1.2 s, when the bar has finished.
    engine_->RunGameSeconds(0.5);
    EXPECT_TRUE(chips->activeSelf());
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(AudioManager::Instance()->PlayingClip(), "ChopVegetables");
    EXPECT_TRUE(ani_->_knife->activeSelf());
    engine_->RunGameSeconds(0.7);
    EXPECT_FALSE(chips->activeSelf());
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_EQ(AudioManager::Instance()->PlayingClip(), "");

    // A step shorter than the delay never starts it.
    list_->ShowProgress(chop, 0.1f);
    // Waits well past both the 0.1 s bar and the 0.3 s delay, so a start that was still pending
    // would show up here.
    engine_->RunGameSeconds(1.0);
    EXPECT_FALSE(chips->activeSelf());
    EXPECT_FALSE(particles->isPlaying());

    // The checkout has no work of its own: the bar keeps the last icon, with no sound or pose.
    list_->ShowProgress(StationNamed("CheckOutStation"), 0.5f);
    // Looks at 0.2 s of a 0.5 s bar. The icon is still the chopping one from the steps before.
    engine_->RunGameSeconds(0.2);
    EXPECT_TRUE(list_->_progressBg->gameObject()->activeSelf());
    EXPECT_EQ(list_->_progressIcon->sprite(), list_->_chopSprite);
    EXPECT_EQ(AudioManager::Instance()->PlayingClip(), "");
    // Lets the checkout's bar run out before the next one starts.
    engine_->RunGameSeconds(0.5);

    // A station that went away meanwhile is passed over.
    list_->ShowProgress(chop, 0.5f);
    // The station goes before the delay is over, while the appliance's part is still due to start.
    // From here on only `chips` is read, which belongs to the appliance and survives.
    engine::SceneObject::Destroy(chop->gameObject());
    engine_->RunGameSeconds(1.0);
    EXPECT_FALSE(chips->activeSelf());
}

}  // namespace
