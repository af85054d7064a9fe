// The HUD's service rows, income pop-up and buff panels.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/frame/DeviceClock.h"
#include "engine/ui/Text.h"
#include "simulation/CheckOutManager.h"
#include "simulation/Food.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/MenuController.h"

namespace {

// Works on an opened HUD and compares a row's two halves: the queue of avatars in use and the
// children of its container. An avatar taken off a row is hidden and kept for reuse, so the number
// of active children and the number of children can differ.
class HudRows : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        hud_->OnOpen();
    }
    int Active(const engine::Handle<engine::RectTransform>& container) const {
        int n = 0;
        for (const auto& child : container->gameObject()->children()) n += child->activeSelf() && !child->IsDestroying();
        return n;
    }
    // Counts hidden avatars too, which is how a test tells a reused avatar from a newly made one.
    int Children(const engine::Handle<engine::RectTransform>& container) const {
        int n = 0;
        for (const auto& child : container->gameObject()->children()) n += !child->IsDestroying();
        return n;
    }
    // Makes an order as the kitchen sees it: a guest and a ticket on one object, pointing at each
    // other, entered in both the guest list and the order book. The gender set on the guest
    // decides which icon the chef row shows for the ticket.
    Food* Ticket(EGender gender) {
        engine::SceneObject* o = engine::SceneObject::Create("Guest");
        Guest* guest = o->AddComponent<Guest>();
        guest->_gender = gender;
        Food* ticket = o->AddComponent<Food>();
        ticket->_foodType = EFoodType::Insalata;
        ticket->_guest = guest;
        guest->_waitEat = true;
        guest->_foodType = EFoodType::Insalata;
        guest->_orderFood = ticket;
        GuestController::Instance()->_sceneGuestList.emplace_back(guest);
        MenuController::Instance()->AddGuestFood(ticket);
        return ticket;
    }
};

// Clearing has to empty the queue in the same call that destroys the avatars; a queue left for
// later would hold avatars that no longer exist.
TEST_F(HudRows, AnUnhiredKindClearsQueueAndContainerTogether) {
    // Chefs, waiters and cashiers share the record type Npc, so it is the name that tells which
    // row the record opens.
    Record("Cook1", EUpDataType::Npc, 1);
    hud_->RefreshChefServerCount(true, EGender::Man);
    hud_->RefreshChefServerCount(true, EGender::Woman);
    ASSERT_EQ(hud_->_chefQueue.size(), 2u);
    EXPECT_EQ(hud_->_chefQueue[0]->sprite(), hud_->_manIcon);
    EXPECT_EQ(hud_->_chefQueue[1]->sprite(), hud_->_womanIcon);
    // The chef goes (the record is dropped): the next call clears the row, queue included.
    UserData::inst()->upDataDic().get("scene1")->erase("Cook1");
    // Although this asks for an avatar to be added, no chef is on record, so the call clears the
    // row and adds nothing.
    hud_->RefreshChefServerCount(true, EGender::Man);
    EXPECT_TRUE(hud_->_chefQueue.empty()) << "no queued avatar points at a destroyed object";
    Frames(1);
    EXPECT_EQ(Children(hud_->_chefServerHumans), 0);
    // Hired again, removing from the cleared row is harmless and adding starts afresh.
    Record("Cook1", EUpDataType::Npc, 1);
    // The queue is empty here, so the removal must leave it alone and must not count against the
    // avatar added next.
    hud_->RefreshChefServerCount(false, EGender::Man);
    hud_->RefreshChefServerCount(true, EGender::Man);
    EXPECT_EQ(Active(hud_->_chefServerHumans), 1);
}

// Three avatars are made and one is taken off, leaving 2 active among 3 children. The next guest
// then wakes the hidden one, so the children stay at 3 instead of growing to 4.
TEST_F(HudRows, RemovedAvatarsAreReusedOldestFirst) {
    Record("Waiter1", EUpDataType::Npc, 1);
    for (EGender g : {EGender::Man, EGender::Woman, EGender::Man}) hud_->RefreshWaiterServerCount(true, g);
    // Removal takes no notice of the gender, so None will do.
    hud_->RefreshWaiterServerCount(false, EGender::None);
    EXPECT_EQ(Active(hud_->_waiterServerHumans), 2);
    EXPECT_EQ(hud_->_waiterQueue.size(), 2u);
    hud_->RefreshWaiterServerCount(true, EGender::Woman);
    EXPECT_EQ(Children(hud_->_waiterServerHumans), 3) << "the free avatar was taken again";
    // Three avatars are showing, so the last two of these five removals meet an empty row and must
    // do nothing.
    for (int i = 0; i < 5; ++i) hud_->RefreshWaiterServerCount(false, EGender::None);
    EXPECT_EQ(Active(hud_->_waiterServerHumans), 0);
}

// The row is built from the order book by adding the difference: 3 tickets against 0 avatars add
// 3, the same 3 tickets against 3 avatars add none, and a 4th ticket adds one.
TEST_F(HudRows, HiringAChefShowsTheRowWithOnlyTheMissingAvatars) {
    Ticket(EGender::Man);
    Ticket(EGender::Woman);
    Ticket(EGender::Woman);
    hud_->CheckBtnActive();
    EXPECT_FALSE(hud_->_chefHintPanel->gameObject()->activeSelf()) << "no chef";
    Record("Cook1", EUpDataType::Npc, 1);
    // Besides showing the panel, this call fills the row with the orders taken before the chef was
    // hired.
    hud_->CheckBtnActive();
    EXPECT_TRUE(hud_->_chefHintPanel->gameObject()->activeSelf());
    ASSERT_EQ(Active(hud_->_chefServerHumans), 3);
    EXPECT_EQ(hud_->_chefQueue[0]->sprite(), hud_->_manIcon);
    EXPECT_EQ(hud_->_chefQueue[2]->sprite(), hud_->_womanIcon);
    // Built again while the row already shows them: nothing is doubled.
    hud_->RefreshNeedFood();
    EXPECT_EQ(Active(hud_->_chefServerHumans), 3);
    Ticket(EGender::Man);
    hud_->RefreshNeedFood();
    EXPECT_EQ(Active(hud_->_chefServerHumans), 4);
}

// The checkout row is built from the manager's queue once, and a repeated call adds nothing.
// Clearing must reset that state as well as the avatars, or the next restaurant would start with
// an empty row.
TEST_F(HudRows, ClearingTheRowsLetsTheCheckoutRowBeBuiltAgain) {
    Record("Cash1", EUpDataType::Npc, 1);
    CheckOutManager* checkout = CheckOutManager::Instance();
    engine::SceneObject* o = engine::SceneObject::Create("Queued");
    Guest* guest = o->AddComponent<Guest>();
    guest->_gender = EGender::Woman;
    // The guest is put into the queue by hand, without walking there, so only the HUD's own call
    // can make its avatar.
    checkout->_guestQueue.emplace_back(guest);
    hud_->RefreshAlreadyGuest();
    EXPECT_EQ(hud_->_cashierQueue.size(), 1u);
    hud_->RefreshAlreadyGuest();
    EXPECT_EQ(hud_->_cashierQueue.size(), 1u) << "built once";
    hud_->ClearGuestSprite();
    EXPECT_TRUE(hud_->_cashierQueue.empty());
    Frames(1);
    hud_->RefreshAlreadyGuest();
    EXPECT_EQ(hud_->_cashierQueue.size(), 1u) << "the next restaurant's row is built afresh";
    // The guest was queued by hand, so it is taken out by hand before the test ends.
    checkout->_guestQueue.clear();
}

// The pop-in takes 0.35 s and the panel then stays for 1 s, so it closes 1.35 s after the latest
// call. The second call comes about 0.5 s after the first. A timer left over from the first would
// close the panel some 0.85 s later, before the check at 1.2 s finds it still up.
TEST_F(HudRows, TheIncomePopUpClosesOneSecondAfterTheLastPopIn) {
    hud_->RefreshPreIncomeInfo(EFoodType::Insalata, 25.0f, true);
    EXPECT_TRUE(hud_->_preIncomePanel->gameObject()->activeSelf());
    EXPECT_EQ(hud_->_preIncomeText->text(), "+25$");
    EXPECT_EQ(hud_->_preFoodIcon->sprite(), "CardIcon/Item/Insalata");
    EXPECT_TRUE(hud_->_doubleImage->gameObject()->activeSelf());
    Seconds(0.5f);
    hud_->RefreshPreIncomeInfo(EFoodType::EggBacon, 40.0f, false);
    EXPECT_FALSE(hud_->_doubleImage->gameObject()->activeSelf());
    Seconds(1.2f);  // pop-in 0.35 s + 0.85 s: still up
    EXPECT_GT(hud_->_preIncomePanel->localScale().x, 1.0f);
    Seconds(0.5f);
    // Closing is read from the scale, which ends at 0, and not from the active flag.
    EXPECT_FLOAT_EQ(hud_->_preIncomePanel->localScale().x, 0.0f);
    EXPECT_EQ(hud_->_preIncomeText->text(), "+40$");
}

// The buff lasts 90 s. Two frames after the start slightly less than that remains, and the readout
// drops the fraction, giving "89s". After 91 s more the panel is hidden and the stored switch is
// back at 0, so the buff does not start again.
TEST_F(HudRows, TheNewDishBuffCountsDownAndFinishesAtItsEnd) {
    UserData::inst()->SetFoodRewardSwitch(1);
    UserData::inst()->SetNewFoodBuffOpenTime(DateTime::Now());
    hud_->RefrshFoodBuffPanel();
    Frames(2);
    EXPECT_EQ(hud_->_lastSingleTimeText->text(), "89s");
    Seconds(91.0f);
    EXPECT_FALSE(hud_->_curSingleFoodPanel->gameObject()->activeSelf());
    EXPECT_EQ(UserData::inst()->foodRewardSwitch(), 0);
}

TEST_F(HudRows, ADeviceClockThatWentBackOrFarOnNeverRunsTheBuffBarOutOfItsRange) {
    // Started "in the future": the clock went back. The bar starts empty, with the whole time.
    UserData::inst()->SetFoodRewardSwitch(1);
    // Elapsed time would be -3600 s here. Counted as 0, it leaves the full 90 s; taken as it is,
    // it would show about 3690 s and a fill below 0.
    UserData::inst()->SetNewFoodBuffOpenTime(*DateTime::Now().AddSeconds(3600.0));
    hud_->RefrshFoodBuffPanel();
    EXPECT_FLOAT_EQ(hud_->_curSingleProFillImage->fillAmount(), 0.0f);
    Frames(2);
    EXPECT_EQ(hud_->_lastSingleTimeText->text(), "89s");
    // Started long ago: finished at once.
    UserData::inst()->SetNewFoodBuffOpenTime(*DateTime::Now().AddSeconds(-3600.0));
    hud_->RefrshFoodBuffPanel();
    // No frame has run since the refresh, so the call itself must finish a buff that is 3600 s
    // old.
    EXPECT_FALSE(hud_->_curSingleFoodPanel->gameObject()->activeSelf());
    EXPECT_EQ(UserData::inst()->foodRewardSwitch(), 0);
    EXPECT_EQ(hud_->_lastSingleTimeText->text(), "0s");
}

// 3725 s is 1 * 3600 + 2 * 60 + 5, hence "01:02:05". The wait runs one second past the end, which
// also shows that the completion action is called once and not on every later frame.
TEST_F(HudRows, TheTelevisionCountdownShowsHoursMinutesSecondsAndEnds) {
    int ended = 0;
    hud_->ShowTVBuffPanel(3725.0f, [&] { ++ended; });
    EXPECT_EQ(hud_->_tvTimeText->text(), "01:02:05");
    Seconds(3726.0f);
    EXPECT_EQ(hud_->_tvTimeText->text(), "00:00:00");
    EXPECT_EQ(ended, 1);
    // A time that is already over (the clock went back or on) ends at once, never below zero.
    hud_->ShowTVBuffPanel(-40.0f, [&] { ++ended; });
    EXPECT_EQ(hud_->_tvTimeText->text(), "00:00:00");
    Frames(2);
    // The text is right as soon as the panel is shown, but the completion action is only checked
    // after two frames.
    EXPECT_EQ(ended, 2);
    // No completion action: the countdown still runs out.
    hud_->ShowTVBuffPanel(10.0f, nullptr);
    Seconds(11.0f);
    EXPECT_EQ(hud_->_tvTimeText->text(), "00:00:00");
}

// An announcement is lent out by ShowHintView and handed back by RecycleHintView, which flies it
// to the button for about a second. It must then be hidden and back under the content area, where
// the next ShowHintView looks for a free one.
TEST_F(HudRows, AnAnnouncementFlownToItsButtonIsTheFirstOneReused) {
    engine::SceneObject* view = hud_->ShowHintView("CardIcon/Item/Steak", "Steak");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->FindChild("Text_hintText")->GetComponent<engine::Text>()->text(), "Steak");
    EXPECT_EQ(view->FindChild("Image_icon")->GetComponent<engine::Image>()->sprite(), "CardIcon/Item/Steak");
    hud_->RecycleHintView(view, hud_->_furBtn->transform());
    Seconds(1.1f);
    EXPECT_FALSE(view->activeSelf());
    EXPECT_EQ(view->parent(), hud_->_hintAreaContent->gameObject());
    // The same pointer comes back, so the returned view was filled again and no copy was made.
    EXPECT_EQ(hud_->ShowHintView("a", "b"), view);
    EXPECT_TRUE(hud_->hasFreeItem);
}

}  // namespace
