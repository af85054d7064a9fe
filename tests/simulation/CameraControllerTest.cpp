// The follow camera: the offset taken at set-up, the size by the player's A/B group, the glide
// back to the player, following the tutorial's first guest, and the projection blend.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <memory>
#include <string>

#include "data/ABData.h"
#include "data/UserData.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "simulation/CameraController.h"
#include "simulation/Guest.h"
#include "support/EngineFixture.h"

namespace {

// Places a player and an orthographic camera at known positions and drives the controller between
// them. CameraInit comes first in the follow tests, because it takes the offset that Move,
// LerpMove and the guest follow add to their target. The projection blend and the matrix helper
// work without it.
class CameraControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UserData::inst() = std::make_shared<UserData>();
        player = engine::SceneObject::Create("Player");
        player->transform()->SetPosition(glm::vec3(1.0f, 0.0f, 2.0f));
        engine::SceneObject* host = engine::SceneObject::Create("MainCamera");
        // With the player at (1, 0, 2) this gives the offset (0, 10, -8), from which the expected
        // follow positions below are worked out.
        host->transform()->SetPosition(glm::vec3(1.0f, 10.0f, -6.0f));
        camera = host->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        // A size that neither group a nor group b sets, so finding 7 after CameraInit means the
        // scene's value was left alone.
        camera->SetOrthographicSize(7.0f);
        controller = host->AddComponent<CameraController>();
        controller->_player = player->transform();
    }
    void TearDown() override {
        UserData::inst().reset();
        EngineFixture::TearDown();
    }
    glm::vec3 CameraAt() const { return camera->transform()->position(); }

    engine::SceneObject* player = nullptr;
    engine::Camera* camera = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, TheSizeFollowsTheCamSizeGroup) {
    struct Case {
        int group;
        float size;
        const char* name;
    };
    // a and no group: 5.5; b: the configuration's testCamSize (4 unless set); others keep the scene's.
    for (const Case c : {Case{-1, 5.5f, "noset"}, Case{0, 5.5f, "a"}, Case{1, 4.0f, "b"}, Case{2, 7.0f, "c"},
                         Case{5, 7.0f, "f"}}) {
        SCOPED_TRACE(c.name);
        // The size of the previous row would otherwise remain: group 2 follows group 1 and would
        // find 4 instead of 7.
        camera->SetOrthographicSize(7.0f);
        ABData::setAB(ABKeys::camSize, c.group);
        logs_.clear();
        controller->CameraInit();
        EXPECT_FLOAT_EQ(camera->orthographicSize(), c.size);
        // The log writes the size without trailing zeros, which std::to_string would add, so the
        // texts are spelled out.
        const std::string size = c.size == 5.5f ? "5.5" : c.size == 4.0f ? "4" : "7";
        EXPECT_TRUE(Logged(engine::LogType::Log, std::string("AB测试分组：") + c.name + "组=====相机Size=====" + size));
    }
}

TEST_F(CameraControllerTest, TheOffsetIsTakenAtSetUpAndKeptWhereverThePlayerGoes) {
    controller->CameraInit();
    EXPECT_EQ(controller->_dir, glm::vec3(0.0f, 10.0f, -8.0f));
    player->transform()->SetPosition(glm::vec3(-4.0f, 0.0f, 7.0f));
    controller->Move();
    // Player plus offset: (-4, 0, 7) + (0, 10, -8).
    EXPECT_EQ(CameraAt(), glm::vec3(-4.0f, 10.0f, -1.0f));
    // Another restaurant: the camera stands elsewhere, the offset stays the first one.
    camera->transform()->SetPosition(glm::vec3(30.0f, 3.0f, 3.0f));
    // Move works from the player and the stored offset alone, so wherever the camera was put, the
    // result is the same as before.
    controller->Move();
    EXPECT_EQ(CameraAt(), glm::vec3(-4.0f, 10.0f, -1.0f));
}

TEST_F(CameraControllerTest, TheGlideBackTakesTheRecoverTimeThenRunsTheAction) {
    controller->CameraInit();
    // Only x differs from the resting place (1, 10, -6), so x alone shows the progress of the
    // glide.
    camera->transform()->SetPosition(glm::vec3(9.0f, 10.0f, -6.0f));
    int done = 0;
    controller->LerpMove([&] { ++done; });
    engine_->RunGameSeconds(0.5);
    EXPECT_EQ(done, 0);
    // From 9 to 1 in one second is 8 units a second, so x is 5 at half time. The tolerance of 0.2
    // allows for 0.025 s of frame timing.
    EXPECT_NEAR(CameraAt().x, 5.0f, 0.2f) << "linear: half way after half the time";
    // Brings the total to 1.1 s, just past the one-second glide.
    engine_->RunGameSeconds(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_LT(glm::distance(CameraAt(), glm::vec3(1.0f, 10.0f, -6.0f)), 1e-4f);
    // Without an action it ends all the same.
    camera->transform()->SetPosition(glm::vec3(0.0f));
    controller->LerpMove();
    engine_->RunGameSeconds(1.1);
    EXPECT_LT(glm::distance(CameraAt(), glm::vec3(1.0f, 10.0f, -6.0f)), 1e-4f);
    EXPECT_EQ(CountLogs(engine::LogType::Error) + CountLogs(engine::LogType::Exception), 0);
}

TEST_F(CameraControllerTest, WhileFollowingTheFirstGuestTheCameraStaysOnItUntilItGoes) {
    controller->CameraInit();
    engine::SceneObject* guestObj = engine::SceneObject::Create("Guest");
    Guest* guest = guestObj->AddComponent<Guest>();
    guestObj->transform()->SetPosition(glm::vec3(5.0f, 0.0f, 5.0f));
    controller->_firstGuest = guest;
    // The follow needs both the guest and this flag; the last part of the test turns the flag off
    // alone.
    controller->_guestFollow = true;
    engine_->RunFrames(1);
    // The guest takes the player's place in the sum: (5, 0, 5) + (0, 10, -8).
    EXPECT_EQ(CameraAt(), glm::vec3(5.0f, 10.0f, -3.0f));
    guestObj->transform()->SetPosition(glm::vec3(6.0f, 0.0f, 5.0f));
    engine_->RunFrames(1);
    EXPECT_EQ(CameraAt(), glm::vec3(6.0f, 10.0f, -3.0f));
    // The guest goes: the camera stays until the player moves.
    engine::SceneObject::Destroy(guestObj);
    // The flag is still on, so the follow has to cope with a guest that no longer exists and leave
    // the camera where it is.
    engine_->RunFrames(2);
    EXPECT_EQ(CameraAt(), glm::vec3(6.0f, 10.0f, -3.0f));
    // Move goes to the player even while the follow flag is set.
    controller->Move();
    EXPECT_EQ(CameraAt(), glm::vec3(1.0f, 10.0f, -6.0f));
    // Not following: the guest's moves don't matter.
    controller->_guestFollow = false;
    engine_->RunFrames(1);
    EXPECT_EQ(CameraAt(), glm::vec3(1.0f, 10.0f, -6.0f));
}

TEST_F(CameraControllerTest, MatrixBlendIsElementWiseWithTheFactorClamped) {
    glm::mat4 from(1.0f), to(0.0f);
    // glm indexes by column first, so this is column 3, row 2. The identity has 0 there and in
    // [0][1], so half way gives 4 and -2, while the diagonal goes from 1 to 0.5.
    to[3][2] = 8.0f;
    to[0][1] = -4.0f;
    const glm::mat4 half = CameraController::MatrixLerp(from, to, 0.5f);
    EXPECT_FLOAT_EQ(half[0][0], 0.5f);
    EXPECT_FLOAT_EQ(half[3][2], 4.0f);
    EXPECT_FLOAT_EQ(half[0][1], -2.0f);
    // A factor of -1 counts as 0 and 3 counts as 1, so the results are exactly the two inputs.
    EXPECT_EQ(CameraController::MatrixLerp(from, to, -1.0f), from);
    EXPECT_EQ(CameraController::MatrixLerp(from, to, 3.0f), to);
}

TEST_F(CameraControllerTest, TheProjectionBlendEndsInTheAskedModeAtTheTargetPose) {
    engine::SceneObject* pose = engine::SceneObject::Create("Pose");
    pose->transform()->SetPosition(glm::vec3(0.0f, 4.0f, -4.0f));
    pose->transform()->SetEulerAngles(glm::vec3(30.0f, 0.0f, 0.0f));
    const glm::mat4 ortho = camera->projectionMatrix();
    int done = 0;
    // The first argument asks for orthographic when true; here the camera is to end in
    // perspective.
    controller->CameraLerpAni(false, pose->transform(), [&] { ++done; });
    // A moment inside the blend; the later wait brings the total to 1.75 s, past its end.
    engine_->RunGameSeconds(0.75);
    EXPECT_TRUE(camera->hasCustomProjection()) << "blending";
    EXPECT_NE(camera->projectionMatrix(), ortho);
    EXPECT_EQ(done, 0);
    engine_->RunGameSeconds(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(camera->orthographic());
    // The blend's own matrix must be gone at the end, so that the projection comes from the
    // camera's settings again.
    EXPECT_FALSE(camera->hasCustomProjection());
    EXPECT_LT(glm::distance(CameraAt(), glm::vec3(0.0f, 4.0f, -4.0f)), 1e-4f);
    EXPECT_NEAR(camera->transform()->eulerAngles().x, 30.0f, 0.01f);
    // At once, without a blend.
    controller->SetCameraModeAndTra(true, player->transform());
    EXPECT_TRUE(camera->orthographic());
    // The camera takes the target's exact position; the follow offset is not added.
    EXPECT_EQ(CameraAt(), glm::vec3(1.0f, 0.0f, 2.0f));
}

}  // namespace
