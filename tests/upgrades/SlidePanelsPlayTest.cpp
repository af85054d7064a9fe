// The four slide-up panels in the running game: each slides in from below, holds the player until
// its slide-out has ended and closes by its button; the shop shows the money as a plain number.
#include <gtest/gtest.h>

#include <string>

#include "data/GameData.h"
#include "data/Port.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"
#include "simulation/NPCBase.h"
#include "simulation/NPCManager.h"
#include "simulation/ports/MenuPort.h"
#include "simulation/ports/NpcOrCookPort.h"
#include "simulation/ports/ShopPort.h"
#include "support/RestaurantFixture.h"
#include "upgrades/UIInteract.h"
#include "upgrades/UIMenu.h"
#include "upgrades/UINpcOrCook.h"
#include "upgrades/UIShop.h"

namespace {

// Runs the panels through real game frames and compares each frame's height with the poses the
// panel itself holds. SetUp opens a restaurant with five pieces and one dish; a test then fetches
// a panel, calls OnOpen or OnHide, lets game time pass with Seconds and looks at the result.
// OnOpen and OnHide merely start a slide, so an end state can be checked only after the wait. The
// player's freedom to move is read alongside, because a panel holds the player until its slide-out
// has ended.
class SlidePanelsPlayTest : public RestaurantFixture {
protected:
    void SetUp() override {
        RestaurantFixture::SetUp();
        ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    }
    // A name that matches none of the first three yields the interaction panel, so a misspelt name
    // does not fail here. The result is null when the held object is not a slide panel.
    static UISlidePanel* Panel(const std::string& name) {
        const UIMain* main = UIMain::inst();
        if (name == "UIShop") return dynamic_cast<UISlidePanel*>(main->_uiShop.Get());
        if (name == "UIMenu") return dynamic_cast<UISlidePanel*>(main->_uiMenu.Get());
        if (name == "UINpcOrCook") return dynamic_cast<UISlidePanel*>(main->_uiNpcOrCook.Get());
        return dynamic_cast<UISlidePanel*>(main->_uiInteract.Get());
    }
    static float FrameY(const UISlidePanel* panel) { return panel->_shopFramePanel->localPosition().y; }
    // Waits in game time, with a budget of 60 per second plus 10 passed to Play: 0.5 s gives 40. A
    // failed assertion returns from this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Seconds(double seconds) {
        const double end = gameTime() + seconds;
        ASSERT_TRUE(Play([&] { return gameTime() >= end; }, static_cast<int>(seconds * 60) + 10, "time"));
    }
};

// The parameter serves twice: Panel looks the panel up by it, and it is the root of the close
// button's path, so it must equal the scene object's name.
class SlidePanelEach : public SlidePanelsPlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SlidePanelEach, SlidesInHoldsThePlayerAndClosesByItsButtonAfterSlidingOut) {
    UISlidePanel* panel = Panel(GetParam());
    ASSERT_TRUE(panel);
    panel->OnOpen();
    const float rest = panel->_frameRealDefaultPos.y;
    const float hidden = panel->_frameLerpPos.y;
    EXPECT_FLOAT_EQ(FrameY(panel), hidden) << "starts below";
    // Checked before any frame has run: the hold begins with OnOpen, not with the end of the
    // slide-in.
    EXPECT_FALSE(PlayerCanMove());
    ASSERT_NO_FATAL_FAILURE(Seconds(0.6));
    EXPECT_TRUE(panel->_showFinish);
    EXPECT_FLOAT_EQ(FrameY(panel), rest);

    ASSERT_TRUE(Tap(std::string(GetParam()) + "/Frame/CloseBtn"));
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "sliding out";
    EXPECT_FALSE(PlayerCanMove()) << "held until the slide-out ends";
    ASSERT_NO_FATAL_FAILURE(Seconds(0.3));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(FrameY(panel), hidden);
    EXPECT_TRUE(PlayerCanMove());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(ledger.faults.empty()) << ledger.faults.front();
}

INSTANTIATE_TEST_SUITE_P(Panels, SlidePanelEach, ::testing::Values("UIShop", "UIMenu", "UINpcOrCook", "UIInteract"));

TEST_F(SlidePanelsPlayTest, ClosingWhileSlidingInOrOpeningWhileSlidingOutTurnsTheSlideWhereItIs) {
    UISlidePanel* menu = Panel("UIMenu");
    menu->OnOpen();
    EXPECT_TRUE(Port<MenuPort>::Get().Active());
    ASSERT_NO_FATAL_FAILURE(Seconds(0.1));
    const float midway = FrameY(menu);
    // Guards the premise: after 0.1 s the frame must still be below its rest height, or the
    // reversal tested next would start from a finished slide.
    ASSERT_LT(midway, menu->_frameRealDefaultPos.y);
    menu->OnHide();
    ASSERT_NO_FATAL_FAILURE(Seconds(0.05));
    EXPECT_LT(FrameY(menu), midway) << "the slide-in stopped and the slide-out runs";
    EXPECT_FALSE(menu->_showFinish);
    // Opened again before the slide-out ends: the old slide-out never closes it.
    menu->OnOpen();
    // Twice the 0.3 s these tests allow for a slide-out, so a leftover one would have hidden the
    // panel by now.
    ASSERT_NO_FATAL_FAILURE(Seconds(0.6));
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    EXPECT_TRUE(menu->_showFinish);
    EXPECT_FALSE(PlayerCanMove());
    menu->OnHide();
    ASSERT_NO_FATAL_FAILURE(Seconds(0.3));
    EXPECT_FALSE(Port<MenuPort>::Get().Active());
    EXPECT_TRUE(PlayerCanMove());
}

TEST_F(SlidePanelsPlayTest, WithTheBannerTheFramesRestHigherButTheInteractionPanelIgnoresIt) {
    MyAds* ads = MyAds::Instance();
    ads->_showBanner = true;
    ads->_gameOpenBanner = true;
    UISlidePanel* shop = Panel("UIShop");
    UISlidePanel* interact = Panel("UIInteract");
    shop->OnOpen();
    interact->OnOpen();
    ASSERT_NO_FATAL_FAILURE(Seconds(0.6));
    // The frame rises 84 and grows by 168, twice that: with a centred pivot its bottom edge stays
    // where it was and the top goes up by 168.
    EXPECT_FLOAT_EQ(FrameY(shop), shop->_frameDefPos.y + 84.0f);
    EXPECT_FLOAT_EQ(shop->_shopFramePanel->sizeDelta().y, shop->_frameDefaultSize.y + 168.0f);
    EXPECT_FLOAT_EQ(FrameY(interact), interact->_frameDefPos.y);
    shop->OnHide();
    ASSERT_NO_FATAL_FAILURE(Seconds(0.3));
    // The hidden pose sinks by the same 84, which is half of the added height, so the taller frame
    // still starts and ends out of view.
    EXPECT_FLOAT_EQ(FrameY(shop), shop->_frameLerpPos.y - 84.0f);
}

TEST_F(SlidePanelsPlayTest, TheShopShowsThePlainMoneyAndStaysShutWhileTheStaffPanelIsOpen) {
    // RefreshMoney takes a change, not a sum: the target less the present money lands on exactly
    // 12345.
    Economy()->RefreshMoney(12345 - Economy()->Money());
    // Keeps the ledger's last sum in step with the money just changed directly.
    ledger.lastMoney = Economy()->Money();
    UIGame* hud = UIGame::Registered();
    Port<NpcOrCookPort>::Get().Open("1");
    EXPECT_EQ(dynamic_cast<UINpcOrCook*>(Panel("UINpcOrCook"))->_openFunc, "1");
    hud->ClickShopBtn();
    EXPECT_FALSE(Port<ShopPort>::Get().Active()) << "the staff panel is open";
    Panel("UINpcOrCook")->OnHide();
    // The staff panel counts as open while it slides out, so the shop button is pressed again only
    // after that has ended.
    ASSERT_NO_FATAL_FAILURE(Seconds(0.3));
    hud->ClickShopBtn();
    EXPECT_TRUE(Port<ShopPort>::Get().Active());
    ASSERT_NO_FATAL_FAILURE(Seconds(0.6));
    EXPECT_EQ(dynamic_cast<UIShop*>(Panel("UIShop"))->_moneyText->text(), "12345");
}

TEST_F(SlidePanelsPlayTest, AStaffMemberWaitingToBeHiredOpensTheStaffPanelWhenThePlayerStopsBesideIt) {
    ASSERT_TRUE(HireStaff("Waiter1"));
    NPCManager* roster = NPCManager::Instance();
    ASSERT_FALSE(roster->_sceneWaiters.empty());
    NPCBase* waiter = roster->_sceneWaiters.front().Get();
    // The waiter's own tween has to end before its state is changed by hand below.
    ASSERT_TRUE(Play([&] { return !waiter->_isTweener; }, 600, "the waiter placed"));
    // Not hired yet, waiting where the hire point is.
    waiter->isWorking = false;
    waiter->_isUnlock = false;
    waiter->WaitHire();
    ASSERT_TRUE(Play([&] { return waiter->_waitHire; }, 60 * 20, "the waiter waits to be hired"));
    auto* panel = dynamic_cast<UINpcOrCook*>(Panel("UINpcOrCook"));
    // Waiting to be hired does not open the panel by itself; the player has to come near.
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // Up to it, on the side the player comes from (it stands solid now).
    const glm::vec3 at = waiter->transform()->position();
    glm::vec3 away = PlayerObject()->transform()->position() - at;
    away.y = 0.0f;
    // Normalizing a vector of zero length would give no usable direction, so the player must not
    // stand on the waiter's spot.
    ASSERT_GT(glm::length(away), 0.01f);
    // The goal lies 0.6 from the waiter towards the player. With the waiter at (2, 0, 3) and the
    // player at (2, 0, 7), away is (0, 0, 4) and the goal (2, 0, 3.6); the 0.15 is the tolerance
    // of the walk.
    ASSERT_TRUE(WalkTo(at + glm::normalize(away) * 0.6f, 0.15f)) << lastFailure;
    ASSERT_TRUE(Play([&] { return Port<NpcOrCookPort>::Get().Active(); }, 120, "the staff panel"))
        << "distance " << waiter->_distance << " check " << waiter->_checkPlayer << " waits " << waiter->_waitHire;
    EXPECT_EQ(panel->_openFunc, "1");
    EXPECT_FALSE(PlayerCanMove());
    ASSERT_NO_FATAL_FAILURE(Seconds(0.6));
    ASSERT_TRUE(Tap("UINpcOrCook/Frame/CloseBtn"));
    ASSERT_NO_FATAL_FAILURE(Seconds(0.5));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(PlayerCanMove());
    // Standing on, the panel does not open again until the player has moved.
    ASSERT_NO_FATAL_FAILURE(Seconds(1.0));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
