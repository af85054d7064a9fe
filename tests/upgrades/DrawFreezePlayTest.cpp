// The card draw holds the player through the screens' one freeze rule: closing over another
// screen that holds the player (the cooking list) leaves it frozen, a tutorial dialogue hidden
// mid-draw does not free it, and the HUD shown again frees it only when nothing holds it.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "DrawPlayFixture.h"
#include "data/Port.h"
#include "engine/frame/Time.h"
#include "engine/system/StoredSettings.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIGame.h"
#include "simulation/PlayerMove.h"
#include "simulation/ports/CookingPort.h"
#include "simulation/ports/DrawCardPort.h"
#include "simulation/ports/GuidePort.h"
#include "upgrades/UIDrawCard.h"

namespace {

constexpr const char* kScreen = "UIMain/ShowLayer/UIDrawCard";
const std::string kDrawBtn = std::string(kScreen) + "/BasePanel/DrawBtn";
const std::string kGetBtn = std::string(kScreen) + "/ChoosePanel/BottomArea/GetBtn";
const std::string kRefuseBtn = std::string(kScreen) + "/ChoosePanel/BottomArea/RefuseBtn";

class DrawFreezePlayTest : public DrawPlayFixture {
protected:
    static PlayerMove* Player() { return PlayerMove::Instance(); }
    bool Free() const { return Player() && Player()->_canMove; }
    // Whether the stick moves the player now (time must run).
    bool Walks() {
        const glm::vec3 before = Player()->transform()->position();
        if (!HoldJoystick({1.0f, 0.0f}, 0.3f)) return false;
        StepSeconds(0.4);
        return glm::length(Player()->transform()->position() - before) > 0.2f;
    }
    ::testing::AssertionResult Landed() {
        return StepUntil([&] { return draw->stage() == UIDrawCard::Stage::Choosing; }, 600, "landed");
    }
    ::testing::AssertionResult Closed() {
        return StepUntil([&] { return !draw->showing(); }, 600, "closed");
    }
};

// A draw that comes due while the player cooks closes over the open cooking list.
TEST_F(DrawFreezePlayTest, ADrawClosingOverTheCookingListLeavesThePlayerFrozenUntilTheListCloses) {
    ASSERT_TRUE(BootToPlay());
    for (const char* key : {"FirstCardGuide", "SecondCardGuide", "ThirdCardGuide"})
        engine::StoredSettings::SetInt(key, 1);
    draw = UIDrawCard::inst();
    ASSERT_TRUE(draw);
    ASSERT_TRUE(Free());
    Port<CookingPort>::Get().Open();
    ASSERT_TRUE(Port<CookingPort>::Get().Active());
    EXPECT_FALSE(Free());
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Tap(kDrawBtn));
    ASSERT_TRUE(Landed());
    ASSERT_TRUE(Tap(kRefuseBtn));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Free()) << "the cooking list still holds the player";
    EXPECT_FALSE(Walks());
    Port<CookingPort>::Get().Hide();
    EXPECT_TRUE(Free());
    EXPECT_TRUE(Walks());
}

// The first tutorial draw hides its dialogue when the draw button is pressed; the draw itself
// still holds the player until it closes.
TEST_F(DrawFreezePlayTest, HidingTheTutorialDialogueMidDrawKeepsThePlayerFrozen) {
    tutorial = true;
    ASSERT_TRUE(BootWithFirstFivePlaced());
    // Whatever the tutorial showed at boot is tapped away by the test's own hand.
    Port<GuidePort>::Get().Hide();
    ASSERT_TRUE(Free());
    Port<DrawCardPort>::Get().Open(0);
    ASSERT_TRUE(Port<GuidePort>::Get().Active()) << "the draw button's dialogue";
    ASSERT_TRUE(Tap(kDrawBtn));
    EXPECT_FALSE(Port<GuidePort>::Get().Active()) << "hidden by the press";
    EXPECT_FALSE(Free()) << "the draw holds the player";
    ASSERT_TRUE(Landed());
    EXPECT_FALSE(Free());
    ASSERT_TRUE(Tap(kGetBtn));
    // Taking the card hides the get button's dialogue before the screen closes.
    ASSERT_TRUE(StepUntil([&] { return !Port<GuidePort>::Get().Active(); }, 600, "dialogue hidden"));
    if (draw->showing()) {
        EXPECT_FALSE(Free()) << "frozen until the draw has closed";
    }
    ASSERT_TRUE(Closed());
    EXPECT_EQ(PlayerFreeze::Holders() == 0, Free());
}

// The HUD shown again (as after a screen over it closes) frees the player only when no open
// screen holds it.
TEST_F(DrawFreezePlayTest, TheHudShownAgainFreesThePlayerOnlyWhenNothingHoldsIt) {
    ASSERT_TRUE(BootToPlay());
    UIGame* hud = UIGame::Registered();
    ASSERT_TRUE(hud);
    Port<CookingPort>::Get().Open();
    ASSERT_FALSE(Free());
    hud->OnOpen();
    EXPECT_FALSE(Free()) << "the cooking list still holds the player";
    EXPECT_FALSE(Walks());
    Port<CookingPort>::Get().Hide();
    ASSERT_TRUE(Free());

    // Frozen by something that is not a holding screen (a walk into a trigger's job): the HUD's
    // showing gives the stick back.
    Player()->SetMoveState(false);
    hud->OnOpen();
    EXPECT_TRUE(Free());
    EXPECT_TRUE(Walks());
}

}  // namespace
