/*
 * Moves a capsule-shaped character controller through small scenes of colliders and checks where
 * it stops, which collision flags it returns and which hits it reports. The fixture builds a floor
 * and a player whose hit log sits on the same object as the controller. Most tests first make a
 * tiny downward move, because the grounded state comes from the last move, and then walk in short
 * steps. Expected positions follow from the geometry: a capsule of radius 0.5 stops with its axis
 * that far from a flat face.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Keeps the name as a copy, so a record can still be read after the object that was hit is
// destroyed.
struct HitRecord {
    std::string collider;
    glm::vec3 normal;
    float moveLength;
};

class HitLog : public Component {
public:
    std::vector<HitRecord> hits;
    std::function<void(ControllerColliderHit&)> onHit;
    void OnControllerColliderHit(ControllerColliderHit& hit) override {
        hits.push_back({hit.gameObject()->name(), hit.normal, hit.moveLength});
        // Runs after the hit is recorded, since the callback may destroy the object this component
        // belongs to.
        if (onHit) onHit(hit);
    }
};

// Counts enter events on a trigger, to tell being passed through from not being noticed.
class TriggerCount : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
};

class ControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Floor: top at y = 0, from -10 to 10 on x and z.
        Solid("floor", {0, -0.5f, 0}, {20, 1, 20});
        player = SceneObject::Create("player");
        cc = player->AddComponent<CharacterController>();
        // The capsule reaches 1 below its centre, so a position of y = 0 means standing on the
        // floor.
        cc->SetCenter({0, 1, 0});  // feet at the object's position
        log = player->AddComponent<HitLog>();
    }

    static BoxCollider* Solid(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        auto* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        // Sized through the collider and not by scale, so children and positions stay in plain
        // world units.
        box->SetSize(size);
        return box;
    }

    glm::vec3 Pos() const { return player->transform()->position(); }

    // Steps of `step` each, with a small fall as the game's walking adds when airborne.
    CollisionFlags Walk(const glm::vec3& step, int times, float fall = 0.0f) {
        CollisionFlags flags = CollisionFlags::None;
        // The grounded state is read anew before each move: the fall is added just for steps that
        // follow an ungrounded one. The returned flags are those of the last move.
        for (int i = 0; i < times; ++i) flags = cc->Move(step + glm::vec3(0, cc->isGrounded() ? 0.0f : -fall, 0));
        return flags;
    }

    SceneObject* player = nullptr;
    CharacterController* cc = nullptr;
    HitLog* log = nullptr;
};

TEST_F(ControllerTest, LandsOnTheFloorAndStaysGroundedWhileWalking) {
    player->transform()->SetPosition({0, 1, 0});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_EQ(cc->Move({0, -0.5f, 0}), CollisionFlags::None);  // still in the air
    EXPECT_FALSE(cc->isGrounded());
    // The feet are at 0.5 now, so half of this move is free and the floor takes the rest.
    const CollisionFlags landed = cc->Move({0, -1.0f, 0});
    EXPECT_EQ(landed, CollisionFlags::Below);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4f);
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0].collider, "floor");
    EXPECT_NEAR(log->hits[0].normal.y, 1.0f, 1e-5f);
    // Touched after 0.5 of the 1.5 travelled, noticed within one piece (half the radius).
    EXPECT_GE(log->hits[0].moveLength, 0.5f);
    EXPECT_LE(log->hits[0].moveLength, 0.75f + 1e-4f);

    // Level walking: no vertical motion, still on the ground by the skin width, no new hits.
    log->hits.clear();
    Walk({0.1f, 0, 0}, 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_NEAR(Pos().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4f);
    EXPECT_TRUE(log->hits.empty());
}

TEST_F(ControllerTest, WalkingOffTheEdgeLeavesTheGround) {
    player->transform()->SetPosition({9.0f, 0, 0});
    // Sets the grounded state; the walks below have no downward part that could do it.
    cc->Move({0, -0.01f, 0});
    ASSERT_TRUE(cc->isGrounded());
    Walk({0.2f, 0, 0}, 5);  // x 10: the capsule still rests on the edge
    EXPECT_TRUE(cc->isGrounded());
    // With radius 0.5 the capsule leaves an edge at x = 10 once its axis passes 10.5.
    Walk({0.2f, 0, 0}, 3);  // x 10.6: clear of it
    EXPECT_FALSE(cc->isGrounded());
    // Losing the ground doesn't move the controller down by itself; falling is up to the caller.
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4f);
    cc->Move({0, -0.5f, 0});
    EXPECT_NEAR(Pos().y, -0.5f, 1e-4f);
}

TEST_F(ControllerTest, SlidesAlongAWallKeepingTheTangentialMotion) {
    Solid("wall", {3, 2, 0}, {1, 4, 40});  // face at x = 2.5
    cc->Move({0, -0.01f, 0});
    // Fifty steps ask for 5 on both axes. The wall takes what lies beyond x = 2.0, and z must
    // arrive in full.
    const CollisionFlags flags = Walk({0.1f, 0, 0.1f}, 50);
    EXPECT_NEAR(Pos().x, 2.0f, 1e-3f);  // the radius off the face
    EXPECT_NEAR(Pos().z, 5.0f, 1e-3f);  // all of the motion along the wall
    EXPECT_NEAR(Pos().y, 0.0f, 1e-3f);
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
    ASSERT_FALSE(log->hits.empty());
    EXPECT_EQ(log->hits.back().collider, "wall");
    EXPECT_NEAR(log->hits.back().normal.x, -1.0f, 1e-4f);
}

TEST_F(ControllerTest, StopsAtObstaclesOfEachShape) {
    struct Case {
        const char* name;
        std::function<void()> build;
        float stopZ;
    };
    // The stop is the obstacle's near surface less the player's radius: a box face at z = 2.5
    // gives 2.0. For the low box the contact is on an edge, so the distance along z is the root of
    // 0.24, about 0.49, and the stop is near 2.01.
    const Case cases[] = {
        {"box taller than the step", [] { Solid("obstacle", {0, 0.5f, 3}, {1, 1, 1}); }, 2.0f},
        // Its top edge meets the lower half-sphere: 0.5 off the edge at 0.1 below the sphere's centre.
        {"box over the step but under the radius", [] { Solid("obstacle", {0, 0.2f, 3}, {1, 0.4f, 1}); },
         2.5f - std::sqrt(0.25f - 0.01f)},
        {"sphere",
         [] {
             auto* o = SceneObject::Create("obstacle");
             o->transform()->SetPosition({0, 1, 3});
             // Centred at the height of the player's axis middle, so its surface is met at z = 2
             // and the stop is 1.5.
             o->AddComponent<SphereCollider>()->SetRadius(1.0f);
         },
         1.5f},
        {"upright capsule",
         [] {
             auto* o = SceneObject::Create("obstacle");
             o->transform()->SetPosition({0, 1, 3});
             o->AddComponent<CapsuleCollider>();
         },
         2.0f},
        {"resting dynamic box",
         [] {
             auto* box = Solid("obstacle", {0, 0.5f, 3}, {1, 1, 1});
             box->gameObject()->AddComponent<Rigidbody>();
         },
         2.0f},
        {"another controller",
         [] {
             auto* o = SceneObject::Create("obstacle");
             o->transform()->SetPosition({0, 0, 3});
             // Both capsules have radius 0.5, so their axes stay 1 apart: 3 - 1 = 2.
             o->AddComponent<CharacterController>()->SetCenter({0, 1, 0});
         },
         2.0f},
    };
    for (const Case& c : cases) {
        log->hits.clear();
        player->transform()->SetPosition({0, 0, 0});
        c.build();
        cc->Move({0, -0.01f, 0});
        // Forty steps would reach z = 4, beyond every expected stop, so arriving early is proof of
        // being blocked.
        const CollisionFlags flags = Walk({0, 0, 0.1f}, 40, 0.05f);
        EXPECT_NEAR(Pos().z, c.stopZ, 2e-3f) << c.name;
        EXPECT_NEAR(Pos().x, 0.0f, 1e-3f) << c.name;
        EXPECT_NEAR(Pos().y, 0.0f, 1e-3f) << c.name;
        EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides)) << c.name;
        ASSERT_FALSE(log->hits.empty()) << c.name;
        EXPECT_EQ(log->hits.back().collider, "obstacle") << c.name;
        // Has to happen at once: the next case builds an object of the same name at nearly the
        // same place.
        SceneObject::DestroyImmediate(SceneObject::Find("obstacle"));
    }
}

TEST_F(ControllerTest, ClimbsALowStepButNotASteepSlope) {
    Solid("step", {0, 0.1f, 5}, {4, 0.2f, 4});  // front face at z = 3, 0.2 high
    cc->Move({0, -0.01f, 0});
    Walk({0, 0, 0.1f}, 40, 0.1f);
    // The full 40 times 0.1, so climbing the step costs no forward motion.
    EXPECT_NEAR(Pos().z, 4.0f, 1e-3f);
    EXPECT_NEAR(Pos().y, 0.2f, 1e-3f);
    EXPECT_TRUE(cc->isGrounded());

    // A ramp of 30 degrees is walked up; one of 60 degrees stops the controller.
    // Ramps rising toward -x out of the floor at about x = 3.
    auto ramp = [&](float degrees) {
        auto* box = Solid("ramp", {3, 0, 0}, {4, 0.1f, 20});
        // A negative turn about z lowers the +x end and raises the -x end.
        box->transform()->SetEulerAngles({0, 0, -degrees});
        return box;
    };
    SceneObject::DestroyImmediate(SceneObject::Find("step"));
    player->transform()->SetPosition({4, 0, 0});
    cc->Move({0, -0.01f, 0});
    // Added after the player is grounded beside it, so the climb starts from the floor.
    ramp(30.0f);
    Walk({-0.05f, 0, 0}, 40, 0.1f);
    EXPECT_NEAR(Pos().x, 2.0f, 1e-3f);
    // At x = 2 the 30 degree ramp has risen by tan 30, about 0.58, over its centre at x = 3.
    EXPECT_GT(Pos().y, 0.4f);
    EXPECT_TRUE(cc->isGrounded());

    SceneObject::DestroyImmediate(SceneObject::Find("ramp"));
    player->transform()->SetPosition({4, 0, 0});
    cc->Move({0, -0.01f, 0});
    ramp(60.0f);
    Walk({-0.05f, 0, 0}, 40, 0.1f);
    const float stoppedX = Pos().x;
    // A second walk of the same length must gain nothing; slow creeping up the slope would show
    // here.
    Walk({-0.05f, 0, 0}, 40, 0.1f);
    EXPECT_NEAR(Pos().x, stoppedX, 1e-3f);
    EXPECT_LT(Pos().y, 0.3f);
}

TEST_F(ControllerTest, CeilingStopsARiseWithAboveFlag) {
    Solid("ceiling", {0, 3, 0}, {4, 1, 4});  // underside at y = 2.5
    const CollisionFlags flags = cc->Move({0, 1.0f, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    // The top of the capsule starts at y = 2, which leaves 0.5 of the requested 1.0.
    EXPECT_NEAR(Pos().y, 0.5f, 1e-3f);
}

TEST_F(ControllerTest, PassesThroughTriggersOwnChildrenAndIgnoredLayersButEntersTriggers) {
    auto* trigger = Solid("trigger", {0, 0.25f, 2}, {2, 0.5f, 1});
    trigger->SetIsTrigger(true);
    auto* count = trigger->gameObject()->AddComponent<TriggerCount>();
    auto* ghost = Solid("ghost", {0, 1, 4}, {2, 2, 1});
    ghost->gameObject()->SetLayer(7);
    // Applies to this pair of layers: the player is on 0 and the ghost on 7.
    Physics::IgnoreLayerCollision(0, 7);
    auto* carried = Solid("carried", {0, 1.5f, 0.3f}, {0.5f, 0.5f, 0.5f});  // overlaps the player
    // As a child of the player it must not block the controller, though the two overlap from the
    // start.
    carried->gameObject()->SetParent(player);

    cc->Move({0, -0.01f, 0});
    Walk({0, 0, 0.1f}, 20);
    engine_->RunFrames(3);  // fixed steps: the controller's body is inside the trigger
    EXPECT_NEAR(Pos().z, 2.0f, 1e-3f);
    EXPECT_EQ(count->enters, 1);
    // Ends at z = 5, past the ghost's far face at 4.5, so the player went right through it.
    Walk({0, 0, 0.1f}, 30);
    EXPECT_NEAR(Pos().z, 5.0f, 1e-3f);
    for (auto& h : log->hits) EXPECT_EQ(h.collider, "floor");
}

TEST_F(ControllerTest, DisabledControllerDoesNotMoveAndIsNoCollider) {
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    EXPECT_TRUE(Logged(LogType::Warning, "not active and enabled"));
    RaycastHit hit;
    // At y = 1 the ray runs above the floor, so the controller is all it could hit.
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    cc->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.Get(), cc);
    // From z = -5 to the capsule's near side at z = -0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    // Refused as a whole with an error; a single NaN written to the position would spoil every
    // later move.
    cc->Move({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_TRUE(Logged(LogType::Error, "non-finite motion"));
    EXPECT_FLOAT_EQ(Pos().x, 0.0f);
    cc->SetIsTrigger(true);
    // The request is ignored: a controller stays a solid collider.
    EXPECT_FALSE(cc->isTrigger());
}

TEST_F(ControllerTest, HitCallbackMayDestroyWhatItHitOrTheController) {
    Solid("box", {0, 0.5f, 1.2f}, {1, 1, 1});
    cc->Move({0, -0.01f, 0});
    // Runs inside Move, so the collider being resolved disappears before Move returns.
    log->onHit = [](ControllerColliderHit& hit) { SceneObject::DestroyImmediate(hit.gameObject()); };
    cc->Move({0, 0, 0.5f});
    // The box face at 0.7 less the radius gives 0.2. Destroying the box doesn't hand back the
    // motion it had already blocked.
    EXPECT_NEAR(Pos().z, 0.2f, 1e-3f);
    EXPECT_EQ(SceneObject::Find("box"), nullptr);
    cc->Move({0, 0, 0.5f});
    EXPECT_NEAR(Pos().z, 0.7f, 1e-3f);

    // Two receivers; the first destroys the player: the second must not be called.
    player->AddComponent<HitLog>();
    log->onHit = [](ControllerColliderHit& hit) { SceneObject::DestroyImmediate(hit.controller->gameObject()); };
    // Needed because player, cc and log all dangle once the move below has run.
    Handle<SceneObject> self(player);
    // Pushes into the floor to cause a hit, and Move has to return cleanly although its own
    // controller is gone.
    cc->Move({0, -0.05f, 0});
    EXPECT_FALSE(self);
}

}  // namespace
