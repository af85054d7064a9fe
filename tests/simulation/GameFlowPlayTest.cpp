// The real start on the bundled content: the loading bar hands over to the game flow, which
// loads the first restaurant's bundle, sets it up and starts play with the HUD open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/input/InputDriver.h"
#include "engine/input/Joystick.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "simulation/CameraController.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/NPCManager.h"
#include "simulation/OfflineManager.h"
#include "simulation/ports/HudPort.h"
#include "support/PlayFixture.h"

namespace {

class GameFlowPlayTest : public PlayFixture {
protected:
    GameManager* Game() const { return GameManager::Instance(); }
    UIGame* Hud() const {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiGame.Get() : nullptr;
    }
};

TEST_F(GameFlowPlayTest, TheBootSetsUpTheFirstRestaurantAndStartsPlay) {
    ASSERT_TRUE(BootToPlay());
    GameManager* gm = Game();
    EXPECT_EQ(gm->initCalls, 1);
    EXPECT_EQ(gm->gameStartCalls, 1);
    EXPECT_EQ(gm->_sceneName, "scene1");
    EXPECT_EQ(RequestCount("/en_android/res/verres/2/scene/scene1.se"), 1);
    ASSERT_NE(SceneNamed("scene1"), nullptr);

    // The House sits on the restaurant's root object, which names the current restaurant.
    ASSERT_NE(gm->house(), nullptr);
    EXPECT_EQ(gm->house()->gameObject(), Find("scene1"));
    EXPECT_EQ(Common::GetCurSceneName(), "scene1");
    EXPECT_FALSE(gm->house()->_furnitureList.empty());
    EXPECT_TRUE(gm->_gameInit);
    EXPECT_TRUE(Logged(engine::LogType::Log, "餐厅场景初始化完成"));

    // The set-up's steps ran once each.
    EXPECT_EQ(CameraController::Instance()->cameraInits, 1);
    EXPECT_EQ(NPCManager::Instance()->initCalls, 1);
    EXPECT_EQ(ExtraRewardByScene::Instance()->initCalls, 1);
    EXPECT_TRUE(Economy()->_startTimer);
    GeneratePoint* points = GeneratePoint::Instance();
    ASSERT_NE(points->_playerPoint.Get(), nullptr);
    EXPECT_EQ(points->_playerPoint->gameObject(), Find("scene1/Points/PlayerPoint"));
    EXPECT_NE(points->_guestPoint.Get(), nullptr);

    // Play: the HUD is open with its joystick, the first furniture is granted and boxed, and
    // no guest comes before five pieces stand.
    EXPECT_EQ(gm->_gameState, EGameState::Playing);
    UIGame* hud = Hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    EXPECT_EQ(hud->uiState, BaseUIState::SHOW);
    ASSERT_TRUE(Port<HudPort>::Bound());
    EXPECT_TRUE(Port<HudPort>::Get().Active());
    engine::SceneObject* stick = Find("UIMain/ShowLayer/UIGame/Joystick");
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(hud->_joystick.Get(), stick->GetComponent<engine::Joystick>());
    // The stick takes a finger on the HUD.
    glm::vec2 pushed(0.0f);
    hud->_joystick->SetExecuteCallback([&](engine::Joystick*, const glm::vec2& axis) {
        if (glm::length(axis) > glm::length(pushed)) pushed = axis;
    });
    ASSERT_TRUE(HoldJoystick({1.0f, 0.0f}, 0.2f, "UIMain/ShowLayer/UIGame/Joystick"));
    EXPECT_TRUE(StepUntil([] { return !engine::InputDriver::busy(); }, 60, "the stick let go"));
    EXPECT_GT(pushed.x, 0.5f);
    hud->_joystick->SetExecuteCallback(nullptr);
    EXPECT_GE(hud->levelProgressCalls, 1) << "showing the HUD asks for the level bar";
    EXPECT_EQ(hud->levelProgress, 0.0f) << "no card drawn yet";
    const std::vector<int>* obtained = Economy()->_purchasedFurnitureDic->get("scene1");
    ASSERT_NE(obtained, nullptr);
    EXPECT_EQ(*obtained, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(CreateExpressBox::Instance()->requested, 5);
    EXPECT_EQ(gm->guestOpenings, 0);
    EXPECT_EQ(OfflineManager::Instance()->initCalls, 1);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(GameFlowPlayTest, TheNextStartKeepsTheFurnitureAndBoxesItAgain) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_TRUE(Game()->_gameInit);
    Restart(true);
    ASSERT_TRUE(BootToPlay());
    EXPECT_EQ(Game()->initCalls, 1);
    const std::vector<int>* obtained = Economy()->_purchasedFurnitureDic->get("scene1");
    ASSERT_NE(obtained, nullptr);
    EXPECT_EQ(*obtained, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(CreateExpressBox::Instance()->requested, 5) << "nothing placed, no box standing";
    EXPECT_TRUE(Hud()->gameObject()->activeSelf());
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

// A restaurant bundle that cannot be read leaves nothing to set up: the bar stays before its
// last tenth, with errors, and nothing crashes.
TEST_F(GameFlowPlayTest, AnUnreadableRestaurantBundleHaltsTheBar) {
    Serve("en_android/res/verres/2/scene/scene1.se", "{ not a bundle");
    const auto booted = BootToPlay(600);
    EXPECT_FALSE(booted);
    EXPECT_EQ(Game()->initCalls, 1);
    EXPECT_FALSE(Game()->_gameInit);
    EXPECT_EQ(Game()->gameStartCalls, 0);
    EXPECT_GT(Errors(), 0);
}

}  // namespace
