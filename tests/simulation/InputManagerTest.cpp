// Taps on the restaurant through the gesture recognisers: a tap on a furniture slot's interaction
// hint reaches that slot; a tap that drifted, or one on anything else, does nothing.
#include <gtest/gtest.h>

#include "engine/frame/Engine.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/input/ScaleGestureRecognizer.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/object/LayerMask.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/InputManager.h"
#include "simulation/InputRoot.h"
#include "support/GameFixture.h"
#include "support/UiTestSupport.h"

namespace {

// A camera 10 units above the origin looks straight down at the hint's box, so a touch at the
// screen centre lands on the hint. The tests press there and read `_furniture` on the
// `InputManager`, which stays null unless the tap was accepted.
class InputManagerTest : public GameFixture {
protected:
    static constexpr int kSceneUILayer = 8;

    void SetUp() override {
        GameFixture::SetUp();
        // Layer names are set through static calls, so they would outlast this test; `TearDown`
        // resets them for that reason.
        engine::LayerMask::SetLayerName(kSceneUILayer, "SceneUI");
        engine::SceneObject* eye = engine::SceneObject::Create("MainCamera");
        eye->transform()->SetPosition(glm::vec3(0.0f, 10.0f, 0.0f));
        eye->transform()->SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
        eye->AddComponent<engine::Camera>();
        slotObj = engine::SceneObject::Create("Zhuozi1");
        slot = slotObj->AddComponent<FurnitureTarget>();
        hint = engine::SceneObject::Create("InteractHintButton", slotObj);
        hint->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2.0f, 0.2f, 2.0f));
        hint->SetLayer(kSceneUILayer);
        root = engine::SceneObject::Create("InputRoot")->AddComponent<InputRoot>();
        root->InitInputRoot();
        // Touches are given in screen units, so the centre is half the camera's screen width and
        // height.
        centre = glm::vec2(engine::Camera::screenWidth() * 0.5f, engine::Camera::screenHeight() * 0.5f);
    }
    void TearDown() override {
        GameFixture::TearDown();
        engine::LayerMask::ResetNames();
    }
    // A finger down, moved by `drift`, and up again a few frames later.
    void Press(const glm::vec2& at, const glm::vec2& drift = glm::vec2(0.0f)) {
        // Two frames run after each step, so the down, the move and the up are processed one after
        // another and never merge into one frame. All three use touch id 0 and so belong to one
        // finger. The finger lifts where it moved to, so start and end differ by exactly `drift`.
        engine::Input::InjectTouchDown(0, at);
        engine_->RunFrames(2);
        engine::Input::InjectTouchMove(0, at + drift);
        engine_->RunFrames(2);
        engine::Input::InjectTouchUp(0, at + drift);
        engine_->RunFrames(2);
    }
    InputManager* Manager() const { return InputManager::Instance(); }

    engine::SceneObject* slotObj = nullptr;
    FurnitureTarget* slot = nullptr;
    engine::SceneObject* hint = nullptr;
    InputRoot* root = nullptr;
    glm::vec2 centre{0.0f};
};

TEST_F(InputManagerTest, OnlyTapPanAndScaleAreMadeAndRegistered) {
    ASSERT_NE(root->tapGesture, nullptr);
    ASSERT_NE(root->panGesture, nullptr);
    ASSERT_NE(root->scaleGesture, nullptr);
    EXPECT_EQ(root->doubleTapGesture, nullptr);
    EXPECT_EQ(root->swipeGesture, nullptr);
    EXPECT_EQ(root->longPressGesture, nullptr);
    // Pan and scale have to be allowed together, or two fingers that pinch and move at once could
    // drive only one of them.
    EXPECT_TRUE(root->panGesture->AllowsSimultaneousExecution(*root->scaleGesture));
    // Three is tap, pan and scale, so nothing besides the recognisers checked above is registered.
    EXPECT_EQ(engine::GestureService::Instance()->gestures().size(), 3u);
}

TEST_F(InputManagerTest, ATapOnTheHintReachesItsSlot) {
    Press(centre);
    EXPECT_EQ(Manager()->_furniture.Get(), slot);
    EXPECT_EQ(Manager()->point, centre);
    // Drift along one axis is still a tap on the spot (a larger move is a pan, and no tap).
    Manager()->_furniture.Reset();
    Press(centre, glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(Manager()->_furniture.Get(), slot);
}

TEST_F(InputManagerTest, ATapThatDriftedOnBothAxesIsIgnored) {
    int taps = 0;
    // Updates arrive for other states too, so only `Ended` counts as a completed tap.
    root->tapGesture->AddStateUpdated([&taps](engine::GestureRecognizer& g) {
        if (g.state() == engine::GestureRecognizerState::Ended) ++taps;
    });
    // One unit on both axes, against (1, 0) in the test above, which is accepted. The recogniser
    // still ends this tap, so the refusal comes from the code that handles it and not from the
    // gesture itself.
    Press(centre, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(taps, 1) << "the recogniser saw a tap";
    EXPECT_EQ(Manager()->_furniture.Get(), nullptr);
}

TEST_F(InputManagerTest, ATapOnAnotherLayerOrAnotherNameDoesNothing) {
    // First the layer is wrong and the name right, then the layer is put back and the name
    // changed, so each press fails on one condition alone.
    hint->SetLayer(0);
    Press(centre);
    EXPECT_EQ(Manager()->_furniture.Get(), nullptr);
    hint->SetLayer(kSceneUILayer);
    hint->SetName("Tabletop");
    Press(centre);
    EXPECT_EQ(Manager()->_furniture.Get(), nullptr);
    // A tap that hits something else is an ordinary event and must not be logged as an error.
    EXPECT_EQ(CountLogs(engine::LogType::Error) + CountLogs(engine::LogType::Exception), 0);
}

TEST_F(InputManagerTest, ATapOverAUiImageOrTextNeverReachesTheRestaurant) {
    engine::SceneObject* canvas = uitest::MakeCanvas("UIMain");
    // At 300 by 300 and centred, the panel covers the point that `Press` touches.
    engine::SceneObject* panel = uitest::MakeNode("Panel", canvas, {300, 300}, {0, 0});
    uitest::AddImage(panel);
    Press(centre);
    EXPECT_EQ(Manager()->_furniture.Get(), nullptr) << "under an image";
    engine::SceneObject::Destroy(panel);
    // `Destroy` takes effect with the frame, so one is run before the next object is put in the
    // same place.
    engine_->RunFrames(1);
    engine::SceneObject* label = uitest::MakeNode("Label", canvas, {300, 300}, {0, 0});
    label->AddComponent<engine::Text>()->SetText("hint");
    Press(centre);
    EXPECT_EQ(Manager()->_furniture.Get(), nullptr) << "under a text";
    engine::SceneObject::Destroy(label);
    engine_->RunFrames(1);
    // The canvas is still there, and the same press now reaches the slot. This shows that the two
    // nulls above came from the image and the text, not from a scene that could not be tapped.
    Press(centre);
    EXPECT_EQ(Manager()->_furniture.Get(), slot) << "nothing in the way";
}

}  // namespace
