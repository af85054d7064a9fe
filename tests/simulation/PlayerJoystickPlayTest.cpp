// The player in the first restaurant, steered with the HUD's joystick: walking, picking up the
// dish put on the counter last, and being freed after a freeze that swallowed the stick's release.
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetRegistry.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/GeneratePoint.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "support/PlayFixture.h"

namespace {

class PlayerJoystickPlayTest : public PlayFixture {
protected:
    // Boots, loads scene1 and starts the player the way the restaurant start does.
    void StartPlayer() {
        ASSERT_TRUE(BootToPlay());
        // The restaurant start loads the last unlocked restaurant and starts the player itself.
        if (!SceneNamed("scene1")) {
            ASSERT_TRUE(LoadRestaurant("scene1"));
        }
        if (!engine::AssetRegistry::Of(*engine_).Find<engine::AnimatorController>("Player")) {
            std::string error;
            ASSERT_NE(engine::AssetBundle::LoadFromFile("ab/actors.json", &error), nullptr) << error;
        }
        // The HUD's stick, when the boot scene does not bring one yet.
        if (!Find(PlayerMove::kJoystickPath)) {
            engine::SceneObject* layer = Find("UIMain/ShowLayer");
            ASSERT_NE(layer, nullptr);
            engine::SceneObject* hud = layer->FindChild("UIGame");
            if (!hud) hud = engine::SceneObject::Create("UIGame", layer);
            hud->SetActive(true);
            engine::SceneObject* stick = engine::SceneObject::Create("Joystick", hud);
            auto* rect = engine::RectTransform::Require(stick);
            rect->SetSizeDelta({300.0f, 300.0f});
            rect->SetAnchoredPosition({0.0f, -600.0f});
            stick->AddComponent<engine::Image>();
            stick->AddComponent<engine::Joystick>();
        }
        if (!GeneratePoint::Instance()->_playerPoint)
            if (engine::SceneObject* point = Find("scene1/Points/PlayerPoint"))
                GeneratePoint::Instance()->_playerPoint = point->transform();
        PlayerTrigger* trigger = PlayerTrigger::Find();
        ASSERT_NE(trigger, nullptr);
        player = trigger->gameObject();
        ASSERT_EQ(player->tag(), "Player");
        move = player->GetComponent<PlayerMove>();
        ASSERT_EQ(PlayerMove::Instance(), move) << "one player";
        move->Init();
        StepFrames(2);
    }
    PlayerTrigger* Trigger() const { return player->GetComponent<PlayerTrigger>(); }
    Food* Dish(const std::string& name, const glm::vec3& at) {
        engine::SceneObject* go = engine::SceneObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<Food>();
    }

    engine::SceneObject* player = nullptr;
    PlayerMove* move = nullptr;
};

TEST_F(PlayerJoystickPlayTest, TheStickWalksThePlayerAtItsSpeedAndTurnsIt) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const glm::vec3 start = player->transform()->position();
    ASSERT_TRUE(HoldJoystick({0.0f, -1.0f}, 0.5f));
    StepSeconds(0.25);
    EXPECT_TRUE(move->_moving);
    EXPECT_TRUE(PlayerAniState::Instance()->_animator->GetBool(PlayerAniState::IsWalking));
    StepSeconds(0.4);
    EXPECT_FALSE(move->_moving) << "the release stops the walk";
    EXPECT_FALSE(PlayerAniState::Instance()->_animator->GetBool(PlayerAniState::IsWalking));
    const glm::vec3 walked = player->transform()->position() - start;
    EXPECT_NEAR(walked.z, -move->_moveSpeed * 0.5f, 0.15f);
    EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
    EXPECT_NEAR(walked.y, 0.0f, 0.05f) << "stays on the floor";
    const float yaw = player->transform()->eulerAngles().y;
    EXPECT_NEAR(std::abs(yaw), 180.0f, 1.0f);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(PlayerJoystickPlayTest, AtTheCounterThePlayerTakesTheDishPutThereLast) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    engine::SceneObject* counter = Find("scene1/FoodCounter");
    ASSERT_NE(counter, nullptr);
    const glm::vec3 top = counter->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f);
    Food* first = Dish("Food_Steak", top);
    Food* last = Dish("Food_Roast", top);
    FoodController::Instance()->_foodStationList = {first, last};

    // Up to the counter's front (0.3 deep, the body 0.3 wide).
    ASSERT_TRUE(SteerToward(player, counter->transform()->position() + glm::vec3(0.0f, 0.0f, 0.6f), 0.1f));
    ASSERT_TRUE(StepUntil([&] { return Trigger()->_food.Get() != nullptr; }, 600, "a dish in hand"));
    EXPECT_EQ(Trigger()->_food.Get(), last);
    EXPECT_EQ(last->transform()->parent(), PlayerAniState::Instance()->_holdFoodPos.Get());
    ASSERT_EQ(FoodController::Instance()->_foodStationList.size(), 1u);
    EXPECT_EQ(FoodController::Instance()->_foodStationList[0].Get(), first);
}

// A screen opening while the stick is held freezes the player; the stick's release comes while
// frozen and is not heard. Freed again at the counter, the player counts as standing and works.
TEST_F(PlayerJoystickPlayTest, FreedAfterAFreezeMidWalkThePlayerStandsAndWorks) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    engine::SceneObject* counter = Find("scene1/FoodCounter");
    ASSERT_NE(counter, nullptr);
    Food* dish = Dish("Food_Steak", counter->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f));
    FoodController::Instance()->_foodStationList = {dish};

    // Pressed against the counter, still walking: no dish while moving.
    ASSERT_TRUE(HoldJoystick({0.0f, -1.0f}, 3.0f));
    StepSeconds(2.0);
    ASSERT_TRUE(move->_moving);
    EXPECT_EQ(Trigger()->_food.Get(), nullptr);
    move->SetMoveState(false);
    StepSeconds(1.5);  // the hold ends while frozen
    move->SetMoveState(true);
    ASSERT_TRUE(StepUntil([&] { return Trigger()->_food.Get() != nullptr; }, 60, "a dish in hand once freed"));
    EXPECT_FALSE(move->_moving);
}

}  // namespace
