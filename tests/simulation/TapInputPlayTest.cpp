// Taps on the restaurant in the running game: the set-up switches the gesture recognisers on once
// for the run, and a finger on a piece's interaction hint reaches its slot; on the HUD it does not.
#include <gtest/gtest.h>

#include "engine/frame/Engine.h"
#include "engine/input/GestureService.h"
#include "engine/object/SceneManager.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/House.h"
#include "simulation/InputManager.h"
#include "simulation/InputRoot.h"
#include "support/RestaurantFixture.h"

namespace {

// Both tests open a restaurant through the fixture, send one tap to a screen point and then read
// what InputManager holds. The first projects a world position through the main camera to find
// that point and expects _furniture to become the slot. The second taps the centre of a UI
// rectangle and expects point to stay as it was. Both step the game after the tap before judging
// the result.
class TapInputPlayTest : public RestaurantFixture {
protected:
    // Gives 0 when there is no service, so the count check fails cleanly instead of following a
    // null pointer.
    static std::size_t Recognisers() {
        const engine::GestureService* service = engine::GestureService::Instance();
        return service ? service->gestures().size() : 0u;
    }
};

TEST_F(TapInputPlayTest, TheSetUpSwitchesTapsOnOnceAndATapOnAHintReachesItsSlot) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    // Made by the restaurant's set-up (the boot's and the restart's), kept across loads.
    const auto roots = engine::Engine::Get()->scenes().FindObjectsOfType<InputRoot>();
    ASSERT_EQ(roots.size(), 1u);
    InputRoot* root = roots.front();
    EXPECT_TRUE(root->tapGesture && root->panGesture && root->scaleGesture);
    // Asked before the count is read, so a second set of recognisers added by this call would show
    // as more than 3.
    EXPECT_EQ(InputRoot::Ensure(), root);
    EXPECT_EQ(Recognisers(), 3u) << "one set for the run, however often it is asked";

    const House* home = GameManager::Instance()->house();
    ASSERT_TRUE(home);
    auto it = home->_furnitureDic.find(1);
    ASSERT_NE(it, home->_furnitureDic.end());
    FurnitureTarget* slot = it->second.Get();
    ASSERT_TRUE(slot);
    // The hint comes up as the player walks up to the piece.
    slot->ShowInteractSign();
    const glm::vec3 piece = slot->transform()->position();
    ASSERT_TRUE(SteerToward(PlayerObject(), piece + glm::vec3(0.0f, 0.0f, 1.5f), 0.5f));
    // The screen point is worked out once further down, so the walk has to be over first.
    ASSERT_TRUE(StepUntil([&] { return !PlayerMoving(); }, 600, "the player stopped"));
    engine::SceneObject* hint = slot->_hintObj.Get();
    ASSERT_TRUE(hint);
    // Being active is not enough: the scale must also pass 0.9, so the tap is not aimed at a hint
    // still growing.
    ASSERT_TRUE(StepUntil([&] { return hint->activeInHierarchy() && hint->transform()->localScale().x > 0.9f; }, 120,
                          "the hint shown"));
    engine::SceneObject* button = hint->FindChild("InteractHintButton");
    ASSERT_TRUE(button);
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    // x and y are the screen point and z is the depth; behind the camera x and y would be no place
    // to tap.
    const glm::vec3 at = camera->WorldToScreenPoint(button->transform()->position());
    ASSERT_GT(at.z, 0.0f) << "the hint is in front of the camera";

    InputManager* input = InputManager::Instance();
    ASSERT_TRUE(TapAt(glm::vec2(at.x, at.y)));
    // Waits for any slot, so a tap that hits the wrong one fails at the comparison below, not as a
    // timeout.
    ASSERT_TRUE(StepUntil([&] { return input->_furniture.Get() != nullptr; }, 30, "the tap reached a slot"));
    EXPECT_EQ(input->_furniture.Get(), slot);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(TapInputPlayTest, ATapOnTheHudNeverReachesTheRestaurant) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    engine::SceneObject* stick = Find("UIMain/ShowLayer/UIGame/Joystick");
    ASSERT_TRUE(stick);
    InputManager* input = InputManager::Instance();
    // A marker that no tap on the screen would give; if it survives, nothing wrote a touch
    // position here.
    input->point = glm::vec2(-1.0f);
    auto* rect = dynamic_cast<engine::RectTransform*>(stick->transform());
    ASSERT_TRUE(rect);
    ASSERT_TRUE(TapAt(glm::vec2(rect->worldCenter())));
    // Without these frames the check could pass just because a tap had not been handled yet.
    StepFrames(10);
    EXPECT_EQ(input->point, glm::vec2(-1.0f)) << "the stick's image keeps the touch from the gestures";
}

}  // namespace
