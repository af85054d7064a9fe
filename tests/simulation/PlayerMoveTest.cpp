// The player's walking: heading from the stick and the camera, the damped turn, speed, falling,
// freezing, and the animation front.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "PlayerRig.h"
#include "simulation/AudioManager.h"
#include "simulation/GeneratePoint.h"
#include "support/BundledAudio.h"
#include "support/GameFixture.h"

namespace {

// Drives the walking of a hand-built player by passing stick amounts straight to Move and
// comparing the resulting position, yaw and animator state. No frame runs between two reports
// unless a test runs one itself, so a measured step comes from a single Move call and its length
// is speed times dt.
class PlayerMoveTest : public GameFixture {
protected:
    // Build runs one engine step, so the delta time read after it belongs to a real frame. It has
    // to be positive, because the expected distances are products with dt and a zero would let
    // them pass without any movement.
    void SetUp() override {
        GameFixture::SetUp();
        rig.Build(*engine_);
        ASSERT_NE(bundled::AddAudio(*engine_), nullptr);
        dt = engine::Time::deltaTime();
        ASSERT_GT(dt, 0.0f);
        speed = rig.move->_moveSpeed;
    }
    // One report of the stick, with the last frame's time step.
    glm::vec3 Report(glm::vec2 amount) {
        // The difference includes the vertical part, which tests about walking leave out and the
        // test about falling looks at.
        const glm::vec3 before = rig.Position();
        rig.move->Move(nullptr, amount);
        return rig.Position() - before;
    }
    PlayerRig rig;
    float dt = 0.0f;
    float speed = 0.0f;
};

// Brings an angle into 0 up to 360. fmod keeps the sign of its argument, so -10 stays -10 after
// the inner call, becomes 350 by the addition and stays 350; 370 becomes 10, then 370, then 10
// again.
float Wrap(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

// The heading is the stick's angle, counted from straight up towards the right, plus the camera's
// yaw. Stick (1, 0) is 90, which with the camera at 45 gives 135; stick (0, -1) is 180, which with
// the camera at 90 gives 270.
TEST_F(PlayerMoveTest, AnyDeflectionWalksAtFullSpeedInTheSticksWayAsSeenFromTheCamera) {
    struct Case {
        float cameraYaw;
        glm::vec2 stick;
        float heading;
    };
    // The deflections 0.0001 and 0.3 expect the same step length as a full one, so an amount that
    // scales the speed or a dead zone would fail here.
    for (const Case& c : {Case{0.0f, {0.0f, 0.0001f}, 0.0f}, Case{45.0f, {1.0f, 0.0f}, 135.0f},
                          Case{0.0f, {-0.3f, 0.0f}, 270.0f}, Case{90.0f, {0.0f, -1.0f}, 270.0f}}) {
        SCOPED_TRACE(testing::Message() << "camera " << c.cameraYaw << " stick " << c.stick.x << "," << c.stick.y);
        rig.SetCameraYaw(c.cameraYaw);
        const glm::vec3 step = Report(c.stick);
        EXPECT_TRUE(rig.move->_moving);
        EXPECT_TRUE(rig.Walking());
        // Only x and z are measured, since Move also applies the fall to y.
        EXPECT_NEAR(glm::length(glm::vec2(step.x, step.z)), speed * dt, 1e-4f);
        // Heading 0 points along +z and 90 along +x, hence sine for x and cosine for z. At 135 the
        // step goes towards +x and -z in equal parts.
        const float h = glm::radians(c.heading);
        EXPECT_NEAR(step.x, std::sin(h) * speed * dt, 1e-4f);
        EXPECT_NEAR(step.z, std::cos(h) * speed * dt, 1e-4f);
    }
    // Held long enough, the body faces the walking direction.
    rig.SetCameraYaw(45.0f);
    // The step follows the new heading from the first report on, while the body turns towards it
    // with damping. The yaw therefore needs many reports before it can be compared with 135.
    for (int i = 0; i < 120; ++i) Report({1.0f, 0.0f});
    EXPECT_NEAR(rig.Yaw(), 135.0f, 0.5f);
    // Only an exact zero stops.
    Report({0.0f, 0.0f});
    EXPECT_FALSE(rig.move->_moving);
    EXPECT_FALSE(rig.Walking());
}

// From yaw 350 to heading 10 there are two ways: +20 through zero or -340 back. The sign of the
// smoothing velocity tells which one was chosen, even before the yaw has moved far.
TEST_F(PlayerMoveTest, TurnsTheShorterWayThroughZero) {
    rig.player->transform()->SetEulerAngles({0.0f, 350.0f, 0.0f});
    // The rig's camera still has yaw 0 here, so a stick of (sin 10, cos 10) asks for heading 10
    // exactly.
    const float ten = glm::radians(10.0f);
    Report({std::sin(ten), std::cos(ten)});
    EXPECT_GT(rig.move->_turnSmoothVelocity, 0.0f) << "turning -340 instead of +20";
    const float first = Wrap(rig.Yaw());
    // After one report the body must lie between 350 and 10 on the short side. The long way would
    // have brought it just below 350.
    EXPECT_TRUE(first > 350.0f || first < 10.0f) << first;
    for (int i = 0; i < 120; ++i) Report({std::sin(ten), std::cos(ten)});
    // Shifting by 180 before wrapping and back afterwards gives a range from -180 to 180, so a yaw
    // slightly off zero does not jump by 360: 359 reads as -1, and 370 reads as 10.
    EXPECT_NEAR(Wrap(rig.Yaw() + 180.0f) - 180.0f, 10.0f, 0.5f);
}

// The fall is 9.8 units per second at each report and does not accelerate, so three reports in a
// row expect the same drop. Two walking speeds show that the drop is not multiplied by _moveSpeed.
TEST_F(PlayerMoveTest, OffTheFloorFallsAFixedStepWhateverTheSpeed) {
    // With the floor switched off nothing holds the controller up, and the full drop shows in the
    // position.
    rig.floor->SetActive(false);
    for (float s : {2.0f, 7.0f}) {
        rig.move->_moveSpeed = s;
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 step = Report({0.0f, 1.0f});
            EXPECT_NEAR(step.y, -9.8f * dt, 1e-4f) << "speed " << s;
            EXPECT_NEAR(step.z, s * dt, 1e-4f);
        }
    }
}

// The reports cover two walks and a release. Without the freeze, the first would start turning the
// body from 20 towards 90; the smoothing velocity must stay zero as well, or a later turn would
// start with leftover speed.
TEST_F(PlayerMoveTest, FrozenReportsChangeNothing) {
    rig.player->transform()->SetEulerAngles({0.0f, 20.0f, 0.0f});
    rig.move->SetMoveState(false);
    const glm::vec3 before = rig.Position();
    for (glm::vec2 stick : {glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 0.0f), glm::vec2(0.0f, -1.0f)})
        rig.move->Move(nullptr, stick);
    EXPECT_EQ(rig.Position(), before);
    EXPECT_NEAR(rig.Yaw(), 20.0f, 1e-3f);
    EXPECT_FALSE(rig.Walking());
    EXPECT_FALSE(rig.move->_moving);
    EXPECT_EQ(rig.move->_turnSmoothVelocity, 0.0f);
}

// The joystick's release is dropped while frozen; the freeze itself ends the walk so that the
// freed player counts as standing.
TEST_F(PlayerMoveTest, AFreezeWhileWalkingEndsTheWalk) {
    Report({0.0f, 1.0f});
    ASSERT_TRUE(rig.move->_moving);
    rig.move->SetMoveState(false);
    // Checked before the release is reported, so the end of the walk can only come from
    // SetMoveState.
    EXPECT_FALSE(rig.move->_moving);
    EXPECT_FALSE(rig.Walking());
    rig.move->Move(nullptr, {0.0f, 0.0f});  // the release, unheard
    rig.move->SetMoveState(true);
    // Freeing does not bring back the walk from before the freeze; only a new report of the stick
    // starts one.
    EXPECT_FALSE(rig.move->_moving);
    // Still holding the stick after being freed walks again.
    Report({0.0f, 1.0f});
    EXPECT_TRUE(rig.move->_moving);
}

TEST_F(PlayerMoveTest, InitPlacesThePlayerTakesTheHudStickAndTheConfiguredSpeed) {
    engine::SceneObject* point = engine::SceneObject::Create("PlayerPoint");
    point->transform()->SetPosition({2.0f, 0.0f, -3.0f});
    point->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    GeneratePoint::Instance()->_playerPoint = point->transform();
    engine::SceneObject* hud = engine::SceneObject::Find("UIMain/ShowLayer/UIGame");
    // The HUD is not open yet when the player starts.
    hud->SetActive(false);
    engine::SceneObject* stickObject = engine::SceneObject::Create("Joystick", hud);
    stickObject->SetActive(false);
    auto* stick = stickObject->AddComponent<engine::Joystick>();
    // A stray stick elsewhere is not the one.
    engine::SceneObject::Create("Other")->AddComponent<engine::Joystick>();
    // The controller is switched off and the speed set to an odd value so that the checks below
    // can only pass if Init enables the one and overwrites the other.
    rig.controller->SetEnabled(false);
    rig.move->_moveSpeed = 11.0f;

    // The HUD's stick is found by its path even while it and the HUD are switched off.
    rig.move->Init();
    EXPECT_NEAR(glm::distance(rig.Position(), glm::vec3(2.0f, 0.0f, -3.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(rig.Yaw(), 90.0f, 1e-3f);
    // Two joysticks exist at this point, so a search by component type could return the stray one.
    EXPECT_EQ(rig.move->JoystickScript.Get(), stick);
    EXPECT_TRUE(stickObject->activeSelf());
    EXPECT_TRUE(rig.controller->enabled());
    EXPECT_FLOAT_EQ(rig.move->_moveSpeed, 3.5f) << "playerSpeed 35 of the default configuration x 0.1";
}

// Walking and the lift value must outlive the clearing, so both are set first, together with
// states that must go: a chop with its knife, the order animation with its props, and the hand's
// hold.
TEST_F(PlayerMoveTest, ClearingTheAnimationKeepsTheWalkAndTheLift) {
    Report({0.0f, 1.0f});
    rig.ani->SwitchState(PlayerAniState::IsPutUp, 0.5f);
    rig.ani->SwitchState(PlayerAniState::IsChop, true);
    rig.ani->_knife->SetActive(true);
    rig.ani->PlayOrderAni();
    rig.ani->SetIKWeight(EIKLimit::RightHand);
    rig.ani->ClearPlayerAniState();
    EXPECT_TRUE(rig.Walking());
    EXPECT_FLOAT_EQ(rig.animator->GetFloat(PlayerAniState::IsPutUp), 0.5f);
    for (const char* p : {PlayerAniState::IsCarry, PlayerAniState::IsChop, PlayerAniState::IsFry,
                          PlayerAniState::IsShake, PlayerAniState::IsOrder, PlayerAniState::IsThinking})
        EXPECT_FALSE(rig.animator->GetBool(p)) << p;
    for (auto* prop : {&rig.ani->_knife, &rig.ani->_pot, &rig.ani->_pencil, &rig.ani->_board, &rig.ani->_cup})
        EXPECT_FALSE((*prop)->activeSelf());
    // With the limit back at None the right hand no longer belongs to a carried dish.
    EXPECT_EQ(rig.ani->_curIKLimit, EIKLimit::None);
}

// The freeze belongs to the open screen and not to the order animation, so ending the animation
// must not free the player while a screen besides the HUD is still shown.
TEST_F(PlayerMoveTest, StoppingTheOrderWithAnotherScreenOpenLeavesThePlayerFrozen) {
    rig.OpenScreen("UIDrawCard");
    rig.move->SetMoveState(false);
    rig.ani->PlayOrderAni();
    EXPECT_TRUE(rig.ani->IsPlayOrder());
    EXPECT_TRUE(rig.ani->_pencil->activeSelf());
    EXPECT_EQ(AudioManager::Instance()->PlayingClip(), "order");
    EXPECT_TRUE(AudioManager::Instance()->PlayingLoop());

    rig.ani->StopOrderAni();
    // Sound, props and the parameter go at once.
    EXPECT_EQ(AudioManager::Instance()->PlayingClip(), "");
    EXPECT_FALSE(rig.ani->_pencil->activeSelf());
    EXPECT_FALSE(rig.ani->_board->activeSelf());
    EXPECT_FALSE(rig.ani->IsPlayOrder());
    // The frames give a delayed release time to act; checking _canMove right after StopOrderAni
    // could miss one.
    engine_->RunFrames(60);
    // The two are the rig's UIGame and the UIDrawCard opened above.
    EXPECT_EQ(rig.trigger->GetActiveUICount(), 2);
    EXPECT_FALSE(rig.move->_canMove);
}

TEST_F(PlayerMoveTest, TheHandFollowsTheCarriedDishOnlyInLayerZero) {
    rig.ani->SetIKWeight(EIKLimit::RightHand);
    // Layer 1 comes first because the call for layer 0 sets the weights to 1, after which an
    // ignored layer could not be told from a handled one.
    rig.ani->OnAnimatorIK(1);
    EXPECT_EQ(rig.animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 0.0f);
    rig.ani->OnAnimatorIK(0);
    EXPECT_EQ(rig.animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(rig.animator->GetIKRotationWeight(engine::AvatarIKGoal::RightHand), 1.0f);
    EXPECT_NEAR(
        glm::distance(rig.animator->GetIKPosition(engine::AvatarIKGoal::RightHand), rig.ani->_holdFoodPos->position()),
        0.0f, 1e-5f);
    // The animator runs the pass itself while the dish is held.
    rig.player->transform()->SetPosition({1.0f, 0.0f, 1.0f});
    // The hold anchor moves along with the player, so a target left over from the direct call
    // above would now be off. It only matches if the animator ran the IK pass again during these
    // frames.
    engine_->RunFrames(2);
    EXPECT_NEAR(
        glm::distance(rig.animator->GetIKPosition(engine::AvatarIKGoal::RightHand), rig.ani->_holdFoodPos->position()),
        0.0f, 1e-5f);
}

}  // namespace
