// The small scene components over frames: billboards, the cloud spin, the particle pull, the
// animator-state behaviours and the sprite-mask set-up.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/AnimatorFinish.h"
#include "effects/CloudMove.h"
#include "effects/KouHongMask.h"
#include "effects/LookCamera.h"
#include "effects/ParticleTarget.h"
#include "effects/TBAnimatorParmChange.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/ContentLoader.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "support/BundledScene1.h"
#include "support/GameFixture.h"

namespace {

using engine::SceneObject;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float within = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

class SceneHelpersTest : public GameFixture {
protected:
    // Builds the billboard switched off and turns it on only once its fields are set, because
    // LookCamera looks for a target as soon as it becomes active. Without that order it would
    // start with no target given and search for the camera.
    LookCamera* Billboard(const glm::vec3& at, engine::Transform* target, LookType type, bool always = true) {
        SceneObject* object = SceneObject::Create("Billboard");
        object->SetActive(false);
        object->transform()->SetPosition(at);
        auto* look = object->AddComponent<LookCamera>();
        look->lookTarget = target;
        look->lookType = type;
        look->always = always;
        object->SetActive(true);
        return look;
    }
    static glm::vec3 Forward(const LookCamera* look) { return look->transform()->forward(); }
};

TEST_F(SceneHelpersTest, BillboardsFaceTheirTargetByMode) {
    SceneObject* target = SceneObject::Create("Target");
    target->transform()->SetPosition(glm::vec3(3.0f, 4.0f, 10.0f));
    // A quarter turn about y takes forward from +z to +x, so the orthographic cases expect -x, or
    // +x with faceBack. The target's position does not matter to them.
    target->transform()->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f))));
    struct Case {
        const char* what;
        LookType type;
        bool faceBack;
        glm::vec3 forward;
    };
    // The difference to the target is (3, 4, 10). FaceToZ drops x before normalising, so it gives
    // (0, 4, 10) / sqrt(116), about (0, 0.37, 0.93).
    const std::vector<Case> cases = {
        {"face to face", LookType::FaceToFace, false, glm::normalize(glm::vec3(3.0f, 4.0f, 10.0f))},
        {"back to it", LookType::FaceToFace, true, -glm::normalize(glm::vec3(3.0f, 4.0f, 10.0f))},
        {"face to z: no sideways turn", LookType::FaceToZ, false, glm::normalize(glm::vec3(0.0f, 4.0f, 10.0f))},
        {"orthographic: against the target's forward", LookType::OrthoGraphic, false, glm::vec3(-1.0f, 0.0f, 0.0f)},
        {"orthographic, back: along it", LookType::OrthoGraphic, true, glm::vec3(1.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookCamera* look = Billboard(glm::vec3(0.0f), target->transform(), c.type);
        // Set after activation, which is early enough, since the turn is made in the frame that
        // follows.
        look->faceBack = c.faceBack;
        engine_->RunFrames(1);
        ExpectNear(Forward(look), c.forward);
        // Holds the plain difference in position, not normalised, and is the same in every mode.
        ExpectNear(look->lastLookDirect, glm::vec3(3.0f, 4.0f, 10.0f));
    }
}

TEST_F(SceneHelpersTest, ABillboardNotAlwaysTurningIgnoresATargetThatOnlyRotates) {
    SceneObject* target = SceneObject::Create("Target");
    target->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 5.0f));
    LookCamera* look = Billboard(glm::vec3(0.0f), target->transform(), LookType::OrthoGraphic, false);
    engine_->RunFrames(1);
    ExpectNear(Forward(look), glm::vec3(0.0f, 0.0f, -1.0f));
    target->transform()->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, 90.0f, 0.0f))));
    // The orthographic direction has changed to -x by now, but with always off a turn needs a
    // change of position.
    engine_->RunFrames(3);
    {
        SCOPED_TRACE("nothing moved: no turn");
        ExpectNear(Forward(look), glm::vec3(0.0f, 0.0f, -1.0f));
    }
    // Moving from z 5 to 6 leaves the line to the target the same; the turn to -x comes from the
    // rotation made earlier, picked up only now.
    target->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 6.0f));
    engine_->RunFrames(1);
    {
        SCOPED_TRACE("a move turns it");
        ExpectNear(Forward(look), glm::vec3(-1.0f, 0.0f, 0.0f));
    }
}

TEST_F(SceneHelpersTest, ABillboardFindsTheMainCameraOrLogsAndStaysIdle) {
    SceneObject* cameraObject = SceneObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition(glm::vec3(0.0f, 10.0f, 0.0f));
    cameraObject->AddComponent<engine::Camera>();
    LookCamera* found = Billboard(glm::vec3(0.0f), nullptr, LookType::FaceToFace);
    EXPECT_EQ(found->lookTarget.Get(), cameraObject->transform());

    // Built by hand, because Billboard gives no chance to set cameraTag before the object is
    // switched on.
    SceneObject* idle = SceneObject::Create("Idle");
    idle->SetActive(false);
    auto* none = idle->AddComponent<LookCamera>();
    none->cameraTag = "";
    idle->SetActive(true);
    EXPECT_TRUE(Logged(engine::LogType::Error, "lookTarget [error,]"));
    engine_->RunFrames(2);
    EXPECT_EQ(none->transform()->forward(), glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(SceneHelpersTest, CloudsTurnByTheirSpeedEveryFrameFromARandomStart) {
    SceneObject* cloud = SceneObject::Create("Cloud");
    auto* move = cloud->AddComponent<CloudMove>();
    move->euler = glm::vec3(10.0f, 0.0f, 5.0f);
    engine_->RunFrames(1);
    // The frame just run has already added one degree, so taking it off gives back the random
    // start. After 30 more frames y is start + 1 + 30.
    const float start = move->euler.y - 1.0f;
    EXPECT_GE(start, 0.0f);
    EXPECT_LE(start, 300.0f);
    engine_->RunFrames(30);  // a degree a frame, whatever the frame rate
    EXPECT_NEAR(move->euler.y, start + 31.0f, 1e-3f);
    EXPECT_EQ(move->euler.x, 10.0f);
    EXPECT_EQ(move->euler.z, 5.0f);
}

TEST_F(SceneHelpersTest, ParticlesArePulledOntoTheTargetAfterTheDelay) {
    SceneObject* target = SceneObject::Create("Target");
    target->transform()->SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
    SceneObject* object = SceneObject::Create("Sparks");
    object->SetActive(false);
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->SetPlayOnAwake(false);
    // The buffer takes its size from this maximum when the component starts, so it must be set
    // before the object is switched on.
    system->SetMaxParticles(4);
    // With no speed of their own and a life far longer than the test, the particles move by the
    // pull alone and none dies before the counts are checked.
    system->SetStartSpeed(0.0f);
    system->SetStartLifetime(100.0f);
    auto* pull = object->AddComponent<ParticleTarget>();
    pull->targetTransform = target->transform();
    object->SetActive(true);
    engine_->RunFrames(1);
    // Particle positions are now relative to the target, so (0, 0, 0) means on it. The emitter at
    // the origin is 5 short of a target at x = 5, hence the -5 below.
    EXPECT_EQ(system->simulationSpace(), engine::ParticleSimulationSpace::Custom);
    EXPECT_EQ(system->customSimulationSpace(), target->transform());
    ASSERT_EQ(pull->particles.size(), 4u);
    system->Play();
    system->Emit(2);
    std::vector<engine::Particle> live;
    system->GetParticles(live);
    ASSERT_EQ(live.size(), 2u);
    {
        SCOPED_TRACE("relative to the target");
        ExpectNear(live[0].position, glm::vec3(-5.0f, 0.0f, 0.0f));
    }

    engine_->RunGameSeconds(1.4);
    system->GetParticles(live);
    {
        SCOPED_TRACE("untouched before 1.5 s");
        ExpectNear(live[0].position, glm::vec3(-5.0f, 0.0f, 0.0f));
    }
    // This brings the total to 2.4 s, between the 1.5 s delay and the arrival, so the particle
    // must be somewhere on the way.
    engine_->RunGameSeconds(1.0);
    system->GetParticles(live);
    EXPECT_GT(live[0].position.x, -5.0f);
    EXPECT_LT(live[0].position.x, 0.0f);
    engine_->RunGameSeconds(3.5);
    system->GetParticles(live);
    {
        SCOPED_TRACE("on the target from about 4.83 s");
        ExpectNear(live[0].position, glm::vec3(0.0f));
    }

    // Mended: a maximum grown after start takes no more than the buffer holds.
    system->SetMaxParticles(10);
    system->Emit(8);
    ASSERT_EQ(system->particleCount(), 10);
    // 2 live and 8 new particles fill the raised maximum. This frame reads 4 of them into the
    // buffer, and writing those back sets the count to 4.
    engine_->RunFrames(1);
    EXPECT_EQ(pull->particles.size(), 4u);
    EXPECT_EQ(system->particleCount(), 4) << "the pulled ones are written back";

    // Re-enabling restarts the delay.
    pull->SetEnabled(false);
    pull->SetEnabled(true);
    system->Emit(2);
    // Less than the 1.5 s delay, so the newest particles, at the end of the list, are still where
    // they were emitted. Without the restart they would have begun to move.
    engine_->RunGameSeconds(1.0);
    system->GetParticles(live);
    ExpectNear(live.back().position, glm::vec3(-5.0f, 0.0f, 0.0f));
}

TEST_F(SceneHelpersTest, AParticlePullWithoutATargetLogsEachFrame) {
    SceneObject* object = SceneObject::Create("Sparks");
    object->AddComponent<ParticleTarget>();
    engine_->RunFrames(3);
    int logged = 0;
    for (const Entry& e : logs_)
        logged += e.type == engine::LogType::Error && e.text.find("NO target!!!!") != std::string::npos;
    // One entry for each of the 3 frames: the check is made every frame, not once at the start.
    EXPECT_EQ(logged, 3);
}

TEST_F(SceneHelpersTest, StateBehavioursSetParametersAndSwitchTheAnimatorOff) {
    const auto json = nlohmann::json::parse(R"({
        "name": "door",
        "parameters": [{"name": "Go", "type": "bool"}, {"name": "IsOpen", "type": "bool"},
                       {"name": "Speed", "type": "float"}, {"name": "Count", "type": "int"}],
        "layers": [{"name": "Base", "defaultState": "idle",
            "states": [{"name": "idle", "clip": {"name": "Idle", "length": 1, "loop": true}},
                       {"name": "open", "clip": {"name": "Open", "length": 0.5},
                        "behaviours": [{"type": "TBAnimatorParmChange",
                                        "BoolEnter": [{"name": "IsOpen", "data": true}],
                                        "IntEnter": [{"name": "Count", "data": 3}],
                                        "FloatExit": [{"name": "Speed", "data": 2.5}],
                                        "BoolExit": [{"name": "IsOpen", "data": false}]},
                                       {"type": "AnimatorFinish"}]}],
            "transitions": [
                {"from": "idle", "to": "open", "conditions": [{"parameter": "Go", "mode": "if"}]},
                {"from": "open", "to": "idle", "hasExitTime": true, "exitTime": 1}]}]
    })");
    auto controller = engine::AnimatorController::FromJson(json);
    ASSERT_TRUE(controller);
    auto* animator = SceneObject::Create("Door")->AddComponent<engine::Animator>();
    animator->SetController(controller);
    animator->SetBool("Go", true);
    engine_->RunFrames(2);
    EXPECT_TRUE(animator->GetBool("IsOpen"));
    EXPECT_EQ(animator->GetInteger("Count"), 3);
    // FloatExit has not run yet, since the open state has been entered but not left.
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    // Open returns to idle after its 0.5 s clip; with Go still set, idle's condition would hold
    // again at once.
    animator->SetBool("Go", false);
    engine_->RunFrames(120);
    EXPECT_FALSE(animator->GetBool("IsOpen"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(animator->enabled()) << "switched off once the state was left";
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);

    TBAnimatorParmChange bad;
    std::string error;
    // 1.5 is no whole number, so Load refuses it for an int parameter. The error names the list
    // and the index in it, here IntEnter[0].
    EXPECT_FALSE(bad.Load(nlohmann::json::parse(R"({"IntEnter": [{"name": "Count", "data": 1.5}]})"), error));
    EXPECT_NE(error.find("IntEnter[0]"), std::string::npos);
}

TEST_F(SceneHelpersTest, TheSpriteMaskTakesACopyOfThePackagedMaterial) {
    // Init loads the material from the content root, so the root has to be set first.
    engine::ContentLoader::Of(*engine_).SetContentRoot(bundled::ContentDir().string());
    SceneObject* none = SceneObject::Create("NoSprite");
    none->AddComponent<KouHongMask>()->Init();
    EXPECT_TRUE(Logged(engine::LogType::Error, "SpriteRenderer"));

    SceneObject* lips = SceneObject::Create("Lips");
    auto* renderer = lips->AddComponent<engine::SpriteRenderer>();
    auto* mask = lips->AddComponent<KouHongMask>();
    mask->Init();
    EXPECT_EQ(mask->spriteRenderer.Get(), renderer);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    // The suffix marks a copy, so changes to it leave the packaged material alone.
    EXPECT_EQ(renderer->sharedMaterial()->name(), "SpriteMaskZui (Instance)");
    EXPECT_EQ(mask->tiling, glm::vec2(1.0f));
    EXPECT_EQ(mask->offset, glm::vec2(0.0f));
    KouHongMask* second = SceneObject::Create("Other")->AddComponent<KouHongMask>();
    // Added after the mask, which works because the renderer is looked up in Init and not when the
    // component is created.
    second->gameObject()->AddComponent<engine::SpriteRenderer>();
    second->Init();
    EXPECT_NE(second->spriteRenderer->sharedMaterial(), renderer->sharedMaterial()) << "each its own copy";
}

}  // namespace
