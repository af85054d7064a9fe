// One guest's life: to the seat, the order and the dish through the player's trigger, eating,
// the checkout and the payment; and the trigger's bookkeeping when several guests and colliders
// are involved.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "GuestFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/system/StoredSettings.h"
#include "simulation/CameraController.h"
#include "simulation/Food.h"
#include "simulation/PlayerMove.h"

namespace {

// Starts each test with all three seats usable and no guest. Guests are made directly for a chosen
// seat, past the controller's arrival schedule, and the trigger methods are called by hand, so a
// test decides exactly when the player touches whom.
class GuestLife : public GuestFixture {
protected:
    void SetUp() override {
        GuestFixture::SetUp();
        gc_ = SeatAll();
        engine_->RunFrames(2);
    }

    Chair* ChairOf(int id) {
        // Only usable seats are searched; an id that is a table, the sofa or a seat not unlocked
        // gives null.
        for (const auto& slot : gc_->_unlockChairList)
            if (slot->_id == id) return slot->gameObject()->GetComponent<Chair>();
        return nullptr;
    }

    // A guest created for the seat and stepped until it sits waiting to order.
    Guest* Seated(int seatId) {
        Chair* chair = ChairOf(seatId);
        gc_->CreateGuestOnce(EGender::Woman, chair);
        // The controller appends the new guest to its scene list, so the last entry is the one
        // just made even when others are already seated.
        Guest* g = gc_->_sceneGuestList.back().Get();
        // A failed wait is reported but does not stop the test; the guest is returned all the
        // same.
        EXPECT_TRUE(StepUntil([&] { return g->_waitOrder; }, 1.0f));
        return g;
    }

    Food* Dish(EPrefabType key, EFoodType food) {
        Food* dish = ObjectPool::Instance()->TakeOut(PrefabContainer::Instance()->GetPrefab(key))->GetComponent<Food>();
        // The kind is overwritten after the copy is taken, so the steak template can stand in for
        // whatever the guest happened to order.
        dish->_foodType = food;
        return dish;
    }

    bool Bool(Guest* g, const char* name) const { return g->_animator->GetBool(name); }

    GuestController* gc_ = nullptr;
};

TEST_F(GuestLife, WalksToItsSeatSitsAndShowsTheMenu) {
    Guest* g = Seated(3);
    ASSERT_NE(g, nullptr);
    Chair* chair = ChairOf(3);
    EXPECT_EQ(chair->_curGuest.Get(), g);
    EXPECT_EQ(g->_sitChair.Get(), chair);
    const glm::vec3 sit = chair->gameObject()->FindChild("SitPos")->transform()->position();
    // The guest must end on the seat's sitting point, not merely near the chair.
    EXPECT_NEAR(glm::distance(g->transform()->position(), sit), 0.0f, 1e-4f);
    ASSERT_TRUE(g->_animator->controller()) << "the Guest controller is loaded";
    EXPECT_TRUE(Bool(g, "IsSit"));
    EXPECT_FALSE(Bool(g, "IsWalking"));
    EXPECT_EQ(g->_animator->GetLayerWeight(1), 1.0f) << "S1_Yizi01 sits on the seated layer";
    EXPECT_TRUE(g->_serveTrigger->enabled());
    EXPECT_TRUE(g->_bubble->activeSelf());
    EXPECT_EQ(g->_staticSR->spriteName(), g->_menuIcon);
    EXPECT_FALSE(g->_cookingUI->activeSelf());
    EXPECT_FALSE(g->_doubleHint->activeSelf());
    int shown = 0;
    for (const auto& skin : g->_skinList) shown += skin->activeSelf() ? 1 : 0;
    // The template holds several looks, and exactly one may be visible at a time.
    EXPECT_EQ(shown, 1);
    // The idle variants come and go every 5 s.
    EXPECT_TRUE(Bool(g, "IsRandom"));
    // Just past the 5 s change, so the flag has flipped once and not yet back.
    StepSeconds(5.1f);
    EXPECT_FALSE(Bool(g, "IsRandom"));
}

TEST_F(GuestLife, EatingTimeFollowsTheEatSpeedBuffs) {
    struct Case {
        const char* what;
        float buff;
        bool tutorial;
        float expected;
    };
    // The buff divides the time: 12 / (1 + 20 / 100) = 10 s, not 12 * 0.8 = 9.6 s. The tutorial
    // guest takes half of the 12 s.
    const Case cases[] = {{"no buff", 0.0f, false, 12.0f}, {"20 %", 20.0f, false, 10.0f}, {"tutorial", 0.0f, true, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both inputs are set anew for each case, so no buff or tutorial flag carries over from
        // the one before.
        user_->buffDataDic()["scene1"].clear();
        if (c.buff > 0.0f) Buff("eatSpeed", EBuffType::EatSpeedPct, c.buff);
        CameraController::Instance()->_isFirstGuest = c.tutorial;
        Guest* g = NewGuest();
        g->Init(EGender::Man, ChairOf(2));
        EXPECT_FLOAT_EQ(g->_eatTime, c.expected);
        // Returned to the pool so that the next case can use the same seat.
        g->Recycle();
    }
}

// The whole road with the player: order, dish, eating, standing up for the line, the next guest.
TEST_F(GuestLife, ThePlayerTakesTheOrderAndServesTheDish) {
    PlayerTrigger* player = MakePlayer();
    Guest* g = Seated(2);
    // One call is enough to start the bar; it then runs on by itself as the engine steps.
    g->OnTriggerStay(playerCollider_);
    EXPECT_TRUE(g->_isProgress);
    ASSERT_TRUE(StepUntil([&] { return !g->_waitOrder; }, 1.0f));
    EXPECT_EQ(player->_servingGuest.Get(), g);
    EXPECT_FALSE(g->_isProgress) << "the bar is done";
    EXPECT_FALSE(player->_progress->gameObject()->activeSelf());
    // The guest no longer waits to order and does not yet wait for its dish, so another stay must
    // find nothing to do.
    g->OnTriggerStay(playerCollider_);
    EXPECT_FALSE(g->_isProgress) << "no second bar during the order pose";

    ASSERT_TRUE(StepUntil([&] { return g->_waitEat; }, 2.0f));
    EXPECT_FALSE(player->_servingGuest);
    // The order itself is a Food component on the guest's own object; it holds _orderFood until
    // the real dish takes its place.
    Food* ticket = g->gameObject()->GetComponent<Food>();
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(g->_orderFood.Get(), ticket);
    EXPECT_EQ(ticket->_guest.Get(), g);
    EXPECT_EQ(g->_staticSR->spriteName(), "CardIcon/Item/" + std::string(EFoodTypeName(g->_foodType)));

    // A dish of another kind is ignored; the right one is served after the bar.
    Food* other = Dish(EPrefabType::Food_Steak, g->_foodType == EFoodType::Steak ? EFoodType::Roast : EFoodType::Steak);
    // The ordered kind is not fixed, so the wrong dish is chosen to differ from it: roast for a
    // steak order, steak for any other.
    player->_food = other;
    g->OnTriggerStay(playerCollider_);
    EXPECT_FALSE(g->_isProgress);
    Food* dish = Dish(EPrefabType::Food_Steak, g->_foodType);
    player->_food = dish;
    g->OnTriggerStay(playerCollider_);
    ASSERT_TRUE(StepUntil([&] { return !g->_waitEat; }, 1.0f));
    EXPECT_FALSE(g->_isProgress);
    // The dish has replaced the ticket, and the player's hands are empty and free for the next
    // guest.
    EXPECT_EQ(g->_orderFood.Get(), dish);
    EXPECT_FALSE(player->_food);
    EXPECT_FALSE(player->_servingGuest);
    EXPECT_EQ(dish->transform()->parent(), ChairOf(2)->gameObject()->FindChild("EatPos")->transform());
    EXPECT_FALSE(g->_bubble->activeSelf());
    EXPECT_TRUE(g->_cookingUI->activeSelf());
    EXPECT_TRUE(Bool(g, "IsEat"));
    EXPECT_TRUE(g->_forkObj->activeSelf());

    // Eating fills the bar over 12 s, then the guest stands up for the line.
    auto* fill = g->_cookingUI->FindChild("progressBg/progressFill")->GetComponent<engine::Image>();
    StepSeconds(6.0f);
    // Half of the 12 s gives 0.5; the tolerance of 0.02 is about a quarter of a second of eating.
    EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.02f);
    // About 6 s of eating are left, so 6.5 s leaves half a second to spare.
    ASSERT_TRUE(StepUntil([&] { return !Bool(g, "IsSit"); }, 6.5f));
    EXPECT_FALSE(g->_serveTrigger->enabled());
    EXPECT_FALSE(g->_forkObj->activeSelf());
    EXPECT_FALSE(g->_cookingUI->activeSelf());
    EXPECT_FALSE(dish->gameObject()->activeSelf()) << "the dish went back to the pool";
    // Compared with g and not with null, because the freed seat may already belong to the next
    // guest.
    EXPECT_NE(ChairOf(2)->_curGuest.Get(), g) << "the seat is free";
    EXPECT_EQ(GameManager::Instance()->_curLevelGuest, 1);
}

TEST_F(GuestLife, LeavingTheTriggerOnlyTouchesThePlayersOwnGuest) {
    PlayerTrigger* player = MakePlayer();
    Guest* a = Seated(2);
    Guest* b = Seated(3);
    // A collider without the "Player" tag, standing for anyone else who crosses the trigger.
    engine::Collider* waiter = engine::SceneObject::Create("Waiter")->AddComponent<engine::BoxCollider>();

    a->OnTriggerStay(playerCollider_);
    // Long enough for the bar to be under way, short enough for it not to be done.
    StepSeconds(0.3f);
    ASSERT_EQ(player->_servingGuest.Get(), a);
    ASSERT_TRUE(player->_progress->gameObject()->activeSelf());

    a->OnTriggerExit(waiter);  // a waiter walking by
    b->OnTriggerExit(playerCollider_);  // the player brushing past the next guest
    // Neither exit may release the player or stop the bar: the first has the wrong collider, the
    // second the wrong guest.
    EXPECT_EQ(player->_servingGuest.Get(), a);
    EXPECT_TRUE(a->_isProgress);
    EXPECT_TRUE(player->_progress->gameObject()->activeSelf());

    // Leaving during the order pose calls the order off.
    ASSERT_TRUE(StepUntil([&] { return !a->_waitOrder; }, 1.0f));
    a->OnTriggerExit(playerCollider_);
    // The guest goes back to waiting for its order, the player is released and may move, and the
    // pending FinishOrderAni is cancelled.
    EXPECT_TRUE(a->_waitOrder);
    EXPECT_FALSE(player->_servingGuest);
    EXPECT_FALSE(a->IsInvoking("FinishOrderAni"));
    EXPECT_TRUE(PlayerMove::Instance()->_canMove);
    // Longer than the order pose, so a call that was not cancelled would have set _waitEat by now.
    StepSeconds(2.0f);
    EXPECT_FALSE(a->_waitEat);

    // The next stay starts the bar from zero.
    a->OnTriggerStay(playerCollider_);
    EXPECT_TRUE(a->_isProgress);
}

// Two bars started in one frame: the one that lost the player can start again later.
TEST_F(GuestLife, ABarThatLostThePlayerCanStartAgain) {
    PlayerTrigger* player = MakePlayer();
    Guest* a = Seated(2);
    Guest* b = Seated(3);
    a->OnTriggerStay(playerCollider_);
    b->OnTriggerStay(playerCollider_);
    // Both bars run to their end; only one guest can then become the player's _servingGuest.
    ASSERT_TRUE(StepUntil([&] { return !a->_isProgress && !b->_isProgress; }, 1.0f));
    Guest* won = player->_servingGuest.Get();
    // Either guest may win, so the rest of the test works with whichever did.
    ASSERT_TRUE(won == a || won == b);
    Guest* lost = won == a ? b : a;
    EXPECT_TRUE(lost->_waitOrder);
    // The winner keeps the player through the order pose, so the loser can only try again once
    // that is over.
    ASSERT_TRUE(StepUntil([&] { return won->_waitEat; }, 2.0f));
    lost->OnTriggerStay(playerCollider_);
    EXPECT_TRUE(lost->_isProgress);
}

TEST_F(GuestLife, ThePoolHandsOutAGuestWithNoBarRunning) {
    PlayerTrigger* player = MakePlayer();
    Guest* g = Seated(2);
    g->OnTriggerStay(playerCollider_);
    StepSeconds(0.3f);
    ASSERT_TRUE(g->_isProgress);
    // Recycling in the middle of a bar must stop the tween, release the player and hide the shared
    // progress image; otherwise the player would stay tied to a guest lying in the pool.
    g->Recycle();
    EXPECT_FALSE(g->_isProgress);
    EXPECT_FALSE(g->_progressTween.IsActive());
    EXPECT_FALSE(player->_servingGuest);
    EXPECT_FALSE(player->_progress->gameObject()->activeSelf());

    g->_isProgress = true;  // whatever an earlier life left
    // Seated makes its guest from the woman template, so the same template has to be asked for to
    // get that copy back.
    ASSERT_EQ(NewGuest(EGender::Woman), g) << "the idle copy comes back";
    g->Init(EGender::Man, ChairOf(5));
    // Init clears the stale flag; if it stayed set, the guest would count as having a bar running
    // and could not start one.
    EXPECT_FALSE(g->_isProgress);
    ASSERT_TRUE(StepUntil([&] { return g->_waitOrder; }, 1.0f));
    g->OnTriggerStay(playerCollider_);
    EXPECT_TRUE(g->_isProgress);
}

// The player and a waiter may both finish taking one order: the second does nothing.
TEST_F(GuestLife, TakingAnOrderTwiceIsHarmless) {
    Guest* g = Seated(2);
    // Called directly, without bar or pose, as if the order had just been taken.
    g->FinishOrderAni();
    Food* ticket = g->_orderFood.Get();
    const EFoodType food = g->_foodType;
    ASSERT_NE(ticket, nullptr);
    g->FinishOrderAni();
    EXPECT_EQ(g->_orderFood.Get(), ticket);
    EXPECT_EQ(g->_foodType, food);
    // A second ticket would show up here as a second Food component on the guest.
    EXPECT_EQ(g->gameObject()->GetComponents<Food>().size(), 1u);

    Food* dish = Dish(EPrefabType::Food_Steak, food);
    g->GetFood(dish, nullptr);
    EXPECT_FALSE(g->_waitEat);
    // By now _orderFood is the served dish; a late call must neither replace it with a ticket nor
    // make the guest wait for food again.
    g->FinishOrderAni();
    EXPECT_FALSE(g->_waitEat) << "an eating guest does not order again";
    EXPECT_EQ(g->_orderFood.Get(), dish);
    EXPECT_TRUE(Bool(g, "IsEat"));
}

TEST_F(GuestLife, ABigEaterPaysTwiceTheDishIncome) {
    Record("Steak", EUpDataType::Food, 1, 5.0f);
    Buff("incomePct", EBuffType::IncomePct, 10.0f);  // 15 * 1.1 = 16.5
    std::vector<float> shown;
    // Records the amounts the HUD is told, to compare them with the money really paid.
    hud_.preIncome = [&](EFoodType, float amount, bool) { shown.push_back(amount); };
    struct Case {
        bool doubled;
        int expected;
    };
    // The fraction is dropped before doubling: 16.5 becomes 16, and twice that is 32, not 33.
    for (const Case& c : {Case{false, 16}, Case{true, 32}}) {
        Guest* g = NewGuest();
        g->Init(EGender::Man, ChairOf(2));
        g->_foodType = EFoodType::Steak;
        g->_isDoubleMenu = c.doubled;
        // Read anew for each case, since the first payment stays in the account.
        const int money = GameData::Instance()->Money();
        const int guests = GameData::Instance()->_guestCount;
        // Paying happens in Exit, so the walk, the meal and the checkout line can be skipped; only
        // the food kind and the doubling have to be set.
        g->Exit();
        EXPECT_EQ(GameData::Instance()->Money(), money + c.expected);
        EXPECT_EQ(GameData::Instance()->_guestCount, guests + 1);
        EXPECT_EQ(g->_curTarget, Guest::EAITarget::ExitPos);
        g->Recycle();
    }
    EXPECT_EQ(shown, (std::vector<float>{16.0f, 32.0f}));
}

TEST_F(GuestLife, TheFirstOrderWithTheBigEaterBuffAlwaysDoubles) {
    Guest* g = Seated(2);
    g->CheckDoubleMenu();
    EXPECT_FALSE(g->_isDoubleMenu) << "no buff";
    // At 0 % the buff cannot double by chance, so a doubled order here comes from the first-time
    // rule alone.
    Buff(BuffDataBase::kBigEater, EBuffType::TwoMenuPct, 0.0f);
    // The rule depends on this stored key being absent; the first doubled order writes it.
    ASSERT_FALSE(engine::StoredSettings::HasKey("FirstBigEater"));
    g->CheckDoubleMenu();
    EXPECT_TRUE(g->_isDoubleMenu);
    EXPECT_TRUE(g->_doubleHint->activeSelf());
    EXPECT_TRUE(engine::StoredSettings::HasKey("FirstBigEater"));
    user_->buffDataDic()["scene1"].clear();
    Buff(BuffDataBase::kBigEater, EBuffType::TwoMenuPct, 99.0f);
    // The first time is used up, so these rolls rest on the buff's value.
    for (int i = 0; i < 20; ++i) {
        g->CheckDoubleMenu();
        EXPECT_TRUE(g->_isDoubleMenu);
    }
}

TEST_F(GuestLife, ADrinkIsDrunkFromTheHandAndItsCupGoesBack) {
    Guest* g = Seated(2);
    g->FinishOrderAni();
    Food* coffee = Dish(EPrefabType::Food_coffee_1, g->_foodType);
    engine::SceneObject* cup = coffee->_interObj.Get();
    ASSERT_NE(cup, nullptr);
    // Noted before serving, because the cup is moved from the dish to the guest's hand.
    const glm::vec3 rest = cup->transform()->localPosition();
    g->GetFood(coffee, nullptr);
    EXPECT_EQ(cup->transform()->parent(), g->_coffeePos.Get());
    EXPECT_TRUE(Bool(g, "IsDrink"));
    EXPECT_FALSE(g->_forkObj->activeSelf());
    // The default eating time is 12 s, so 13 s covers it.
    ASSERT_TRUE(StepUntil([&] { return !Bool(g, "IsSit"); }, 13.0f));
    // The cup must be back under the dish at its exact old place, or the next guest to get this
    // pooled coffee would receive it without its cup or with the cup out of place.
    EXPECT_EQ(cup->transform()->parent(), coffee->gameObject()->GetChild(0)->transform());
    EXPECT_EQ(cup->transform()->localPosition(), rest);
    EXPECT_FALSE(Bool(g, "IsDrink"));
}

}  // namespace
