/*
 * Runs the engine in fixed steps and checks trigger messages, physics queries, falling bodies,
 * sleeping and the tracking of changed shapes. Most trigger tests build boxes that carry a
 * TriggerLog, advance the engine, and compare the shared list of heard messages with an exact
 * expected sequence. That list is global and must be empty at the start of a case, so the fixture
 * clears it in SetUp and tests clear it again between phases. Tests that walk a table call Fresh
 * before building each row, which gives every row a new engine and an empty list. The last tests
 * compare the contact count instead of the messages, which shows whether the pair search missed or
 * invented a pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/frame/Time.h"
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

// One received message and the fixed step it came in. The defaulted equality compares both, so
// comparing two lists checks content, order and timing together.
struct Heard {
    std::string text;
    std::int64_t step;
    bool operator==(const Heard&) const = default;
};
// Shared by all TriggerLog components, so messages from different objects land in one list in the
// order they were delivered.
std::vector<Heard> heard;

std::int64_t FixedStep() { return Engine::Get()->fixedStepCount(); }

// Writes "<own object> <Enter|Stay|Exit> <other object>" with the fixed step.
class TriggerLog : public Component {
public:
    void OnTriggerEnter(Collider* o) override { Add("Enter", o); }
    void OnTriggerStay(Collider* o) override { Add("Stay", o); }
    void OnTriggerExit(Collider* o) override { Add("Exit", o); }
    // Optional hook, run for Enter only, which lets a test act from inside a trigger message.
    std::function<void(Collider*)> onEnter;

private:
    void Add(const char* kind, Collider* o) {
        // The line is recorded before the hook runs, because the hook may destroy the other object
        // and its name could then no longer be read.
        heard.push_back({gameObject()->name() + " " + kind + " " + o->gameObject()->name(), FixedStep()});
        if (onEnter && std::string(kind) == "Enter") onEnter(o);
    }
};

// Shifts its object once per fixed step, so its position can be worked out from the step number
// alone.
class Mover : public Component {
public:
    glm::vec3 perStep{0.0f};
    void FixedUpdate() override { transform()->Translate(perStep, true); }
};

class ThrowingLog : public Component {
public:
    void OnTriggerEnter(Collider*) override { throw std::runtime_error("trigger boom"); }
};

// Drops the step numbers, for tests where only the order and the kind of message matter.
std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (auto& h : heard) out.push_back(h.text);
    return out;
}

class PhysicsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The list outlives the engine, so without this the messages of the previous test or table
        // row would still be in it.
        heard.clear();
    }

    // A unit box, with a log of its trigger contacts.
    static BoxCollider* Box(const std::string& name, const glm::vec3& at, bool trigger) {
        auto* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetIsTrigger(trigger);
        o->AddComponent<TriggerLog>();
        return box;
    }
    // The Rigidbody makes the box eligible for trigger contacts, and being kinematic keeps gravity
    // from moving it, so it stays where the test puts it.
    static BoxCollider* KinematicBox(const std::string& name, const glm::vec3& at, bool trigger = false) {
        auto* box = Box(name, at, trigger);
        box->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return box;
    }
    // A new engine, for one case of a table.
    void Fresh() {
        // The running engine is torn down first, and the test framework's own TearDown later
        // matches the last SetUp. Objects built before this call belong to the old engine, so
        // callers build theirs afterwards.
        TearDown();
        SetUp();
    }
    // Runs until `count` more fixed steps have run.
    void FixedSteps(std::int64_t count) {
        // The loop counts fixed steps rather than calls to Step, so it also works when a call runs
        // no fixed step. A call that ran several could pass the target.
        const std::int64_t end = FixedStep() + count;
        while (FixedStep() < end) engine_->Step();
    }
};

TEST_F(PhysicsTest, BoxMovingThroughTriggerGetsEnterStayEachStepExitOnBothObjects) {
    Box("zone", {0, 0, 0}, true);
    // The boxes overlap while |x| is at most 1. Step 3 gives -1.15 and step 4 gives -0.85, then
    // step 10 gives 0.95 and step 11 gives 1.25. Starting from -2 instead would put step 10 at
    // exactly 1, where rounding decides whether they touch.
    auto* body = KinematicBox("mover", {-2.05f, 0, 0});
    body->gameObject()->AddComponent<Mover>()->perStep = {0.3f, 0, 0};
    FixedSteps(15);

    // x after step k is -2.05 + 0.3k: the unit boxes overlap for k = 4..10.
    std::vector<Heard> expected;
    // Both objects hear each event in the same step, the zone first.
    auto both = [&](const char* kind, std::int64_t step) {
        expected.push_back({std::string("zone ") + kind + " mover", step});
        expected.push_back({std::string("mover ") + kind + " zone", step});
    };
    both("Enter", 4);
    for (int k = 5; k <= 10; ++k) both("Stay", k);
    both("Exit", 11);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(Physics::Instance().triggerContactCount(), 0u);
}

// A pair makes contact when at least one side is a trigger, at least one side has a body, and the
// two do not share the same body. A CharacterController counts as a body without a Rigidbody, and
// a disabled Rigidbody does not count.
TEST_F(PhysicsTest, PairRulesNeedATriggerAndABodyOfTheirOwn) {
    struct Case {
        const char* name;
        std::function<void()> build;
        bool contact;
    };
    const Case cases[] = {
        {"static trigger and static collider", [] { Box("a", {}, true); Box("b", {0.5f, 0, 0}, false); }, false},
        {"two static triggers", [] { Box("a", {}, true); Box("b", {0.5f, 0, 0}, true); }, false},
        {"static trigger and kinematic body", [] { Box("a", {}, true); KinematicBox("b", {0.5f, 0, 0}); }, true},
        {"trigger on a body and static collider", [] { KinematicBox("a", {}, true); Box("b", {0.5f, 0, 0}, false); },
         true},
        {"two solid bodies", [] { KinematicBox("a", {}); KinematicBox("b", {0.5f, 0, 0}); }, false},
        {"static trigger and character controller",
         [] {
             Box("a", {}, true);
             auto* o = SceneObject::Create("b");
             // No Rigidbody is added here: the controller alone has to make the pair qualify.
             o->AddComponent<CharacterController>();
             o->AddComponent<TriggerLog>();
         },
         true},
        {"trigger child of the body it overlaps",
         [] {
             auto* parent = KinematicBox("a", {});
             // This box has no Rigidbody, so once it is parented it belongs to the body of "a",
             // and a body makes no contact with itself.
             auto* child = Box("b", {0.5f, 0, 0}, true);
             child->gameObject()->SetParent(parent->gameObject());
         },
         false},
        {"trigger child with a body of its own",
         [] {
             auto* parent = KinematicBox("a", {});
             // Same layout as the row before, but the child's own Rigidbody makes it a separate
             // body, so the contact is expected.
             auto* child = KinematicBox("b", {0.5f, 0, 0}, true);
             child->gameObject()->SetParent(parent->gameObject());
         },
         true},
        {"static trigger and a disabled body",
         [] {
             Box("a", {}, true);
             KinematicBox("b", {0.5f, 0, 0})->gameObject()->GetComponent<Rigidbody>()->SetEnabled(false);
         },
         false},
        {"sphere trigger and capsule body",
         [] {
             auto* a = SceneObject::Create("a");
             a->AddComponent<SphereCollider>()->SetIsTrigger(true);
             a->AddComponent<TriggerLog>();
             auto* b = SceneObject::Create("b");
             b->transform()->SetPosition({0.9f, 0, 0});
             // The sphere's default radius of 0.5 plus 0.45 gives a reach of 0.95, just over the
             // distance of 0.9 between the centres.
             b->AddComponent<CapsuleCollider>()->SetRadius(0.45f);
             b->AddComponent<Rigidbody>()->SetIsKinematic(true);
             b->AddComponent<TriggerLog>();
         },
         true},
    };
    for (const Case& c : cases) {
        Fresh();
        c.build();
        FixedSteps(1);
        // One step yields an Enter on each side and no Stay yet. Rows must name their objects "a"
        // and "b" and build "a" first, since the expected order depends on it.
        const std::vector<std::string> expected =
            c.contact ? std::vector<std::string>{"a Enter b", "b Enter a"} : std::vector<std::string>{};
        EXPECT_EQ(Texts(), expected) << c.name;
    }
}

// A contact that ends because a collider is disabled, deactivated or destroyed is dropped
// silently. This differs from a contact that ends while both colliders stay enabled, which sends
// Exit.
TEST_F(PhysicsTest, DisabledDeactivatedOrDestroyedColliderLeavesWithoutExit) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider* body)> leave;
        std::function<void(BoxCollider* body)> back;  // null: gone for good
    };
    const Case cases[] = {
        {"collider disabled", [](BoxCollider* b) { b->SetEnabled(false); },
         [](BoxCollider* b) { b->SetEnabled(true); }},
        {"object deactivated", [](BoxCollider* b) { b->gameObject()->SetActive(false); },
         [](BoxCollider* b) { b->gameObject()->SetActive(true); }},
        {"parent deactivated", [](BoxCollider* b) { b->gameObject()->parent()->SetActive(false); },
         [](BoxCollider* b) { b->gameObject()->parent()->SetActive(true); }},
        {"object destroyed (deferred)", [](BoxCollider* b) { SceneObject::Destroy(b->gameObject()); }, nullptr},
        {"collider destroyed at once", [](BoxCollider* b) { SceneObject::DestroyImmediate(b); }, nullptr},
    };
    for (const Case& c : cases) {
        Fresh();
        Box("zone", {0, 0, 0}, true);
        // Gives the body a parent, so the row that deactivates the parent can switch the collider
        // off indirectly.
        auto* holder = SceneObject::Create("holder");
        auto* body = KinematicBox("body", {0.5f, 0, 0});
        body->gameObject()->SetParent(holder);
        // Taken before the collider leaves: in the last two rows the raw pointer is dead
        // afterwards, and the handle is how the test can tell.
        Handle<BoxCollider> handle(body);
        FixedSteps(2);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Enter body", "body Enter zone", "zone Stay body",
                                                     "body Stay zone"}))
            << c.name;
        heard.clear();

        c.leave(body);
        // Several steps, so that a late Stay or Exit would show up too, and the deferred
        // destruction has time to happen.
        FixedSteps(3);
        EXPECT_TRUE(heard.empty()) << c.name << ": no Exit, no Stay";
        EXPECT_EQ(Physics::Instance().triggerContactCount(), 0u) << c.name;

        // An empty std::function tests false, which marks the rows where the object cannot return.
        if (c.back) {
            ASSERT_TRUE(handle) << c.name;
            c.back(handle.Get());
            // The old contact was forgotten, so the first step back must give Enter and not
            // continue with Stay.
            FixedSteps(1);
            EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Enter body", "body Enter zone"}))
                << c.name << ": back while overlapping enters again";
        } else {
            EXPECT_FALSE(handle) << c.name;
        }
    }
}

TEST_F(PhysicsTest, DisabledComponentHearsNothingWhileTheOtherSideDoes) {
    auto* zone = Box("zone", {0, 0, 0}, true);
    KinematicBox("body", {0.5f, 0, 0});
    // Only the listening component is switched off; the zone's collider still takes part, so the
    // body keeps getting its messages.
    zone->gameObject()->GetComponent<TriggerLog>()->SetEnabled(false);
    FixedSteps(2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"body Enter zone", "body Stay zone"}));
}

TEST_F(PhysicsTest, ThrowingHandlerIsLoggedAndOthersStillHear) {
    auto* zone = Box("zone", {0, 0, 0}, true);
    // Sits on the same object as a TriggerLog, so the test covers both another listener on that
    // object and the listener on the other side of the pair.
    zone->gameObject()->AddComponent<ThrowingLog>();
    KinematicBox("body", {0.5f, 0, 0});
    FixedSteps(1);
    EXPECT_TRUE(Logged(LogType::Exception, "trigger boom"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Enter body", "body Enter zone"}));
}

// Destroys one partner while the messages of its own contact are still being delivered. The rest
// of that contact must be skipped, and other contacts of the same step must still be delivered.
TEST_F(PhysicsTest, HandlerDestroyingTheOtherObjectEndsThatContactSafely) {
    auto* zone = Box("zone", {0, 0, 0}, true);
    KinematicBox("body", {0.5f, 0, 0});
    KinematicBox("second", {-0.5f, 0, 0});
    zone->gameObject()->GetComponent<TriggerLog>()->onEnter = [](Collider* other) {
        // The name check spares "second", whose Enter also runs this hook.
        if (other->gameObject()->name() == "body") SceneObject::DestroyImmediate(other->gameObject());
    };
    FixedSteps(2);
    // body is gone before it hears its Enter; the second pair goes on.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Enter body", "zone Enter second", "second Enter zone",
                                                 "zone Stay second", "second Stay zone"}));
}

TEST_F(PhysicsTest, IgnoredLayerPairsHaveNoContactsAndSwitchingEndsOne) {
    auto* zone = Box("zone", {0, 0, 0}, true);
    auto* body = KinematicBox("body", {0.5f, 0, 0});
    zone->gameObject()->SetLayer(9);
    body->gameObject()->SetLayer(8);
    // The boxes overlap during the whole test, so only the layer rule can keep them silent.
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers the other way round, because the setting applies to the unordered
    // pair.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    FixedSteps(2);
    EXPECT_TRUE(heard.empty());

    // Passing false lifts the rule again. The overlap has been there all along, but it now counts
    // as new and starts with Enter.
    Physics::IgnoreLayerCollision(9, 8, false);
    FixedSteps(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Enter body", "body Enter zone"}));
    heard.clear();

    // Both colliders stay enabled, so the contact ends with an Exit.
    Physics::IgnoreLayerCollision(8, 9);
    FixedSteps(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Exit body", "body Exit zone"}));

    // Layers run from 0 to 31, matching the 32 bits of a layer mask, so 32 is the first value
    // refused.
    Physics::IgnoreLayerCollision(8, 32);
    EXPECT_TRUE(Logged(LogType::Error, "layers must be 0..31"));
}

class RaycastTest : public PhysicsTest {
protected:
    // Unit boxes centred at z = 2, 4 and 6 show their near faces to the origin at 1.5, 3.5 and
    // 5.5. The distances in the tests below come from these.
    void SetUp() override {
        PhysicsTest::SetUp();
        // Along +z: a trigger, a solid on layer 3, a solid on layer 0.
        trigger = Box("trigger", {0, 0, 2}, true);
        layered = Box("layered", {0, 0, 4}, false);
        layered->gameObject()->SetLayer(3);
        plain = Box("plain", {0, 0, 6}, false);
    }
    // Casts from the origin along +z and returns the name of the nearest object hit, or "none", so
    // each rule can be checked in one line.
    std::string HitName(std::uint32_t mask, QueryTriggerInteraction q, float maxDistance = Physics::Infinity) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, maxDistance, mask, q)) return "none";
        return hit.collider->gameObject()->name();
    }
    BoxCollider* trigger = nullptr;
    BoxCollider* layered = nullptr;
    BoxCollider* plain = nullptr;
};

TEST_F(RaycastTest, NearestHitHonoursLayerMaskTriggersAndDistance) {
    using Q = QueryTriggerInteraction;
    const std::uint32_t all = Physics::AllLayers;
    // Every bit set except bit 3, which removes just the "layered" box from the query.
    const std::uint32_t noLayer3 = ~(1u << 3);
    EXPECT_EQ(HitName(all, Q::UseGlobal), "trigger");
    EXPECT_EQ(HitName(all, Q::Ignore), "layered");
    EXPECT_EQ(HitName(noLayer3, Q::Ignore), "plain");
    EXPECT_EQ(HitName(1u << 3, Q::Collide), "layered");
    // The near face of "layered" is at 3.5, so 3.0 falls short, while a limit of exactly 3.5 still
    // hits: the maximum distance is inclusive.
    EXPECT_EQ(HitName(all, Q::Ignore, 3.0f), "none");
    EXPECT_EQ(HitName(all, Q::Ignore, 3.5f), "layered");
    EXPECT_EQ(HitName(0u, Q::Collide), "none");

    // Changes the default that UseGlobal falls back on; a query that asks for Collide explicitly
    // still sees triggers.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(HitName(all, Q::UseGlobal), "layered");
    EXPECT_EQ(HitName(all, Q::Collide), "trigger");

    // With triggers off and "layered" disabled, only the farthest box is left to hit.
    layered->SetEnabled(false);
    EXPECT_EQ(HitName(all, Q::UseGlobal), "plain");
}

TEST_F(RaycastTest, HitDetailsAndAllHitsNearestFirst) {
    RaycastHit hit;
    // The direction has length 2, yet the expected distance is 1.5 in world units, so it is not
    // measured in multiples of the direction's length.
    ASSERT_TRUE(Physics::Raycast(Ray({0.2f, 0.1f, 0}, {0, 0, 2}), hit));
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
    EXPECT_FLOAT_EQ(hit.point.z, 1.5f);
    EXPECT_FLOAT_EQ(hit.point.x, 0.2f);
    EXPECT_FLOAT_EQ(hit.normal.z, -1.0f);
    EXPECT_EQ(hit.transform(), trigger->transform());

    // Cast backwards from z = 10, so the order is the reverse of creation order. The faces met are
    // at 6.5, 4.5 and 2.5, which puts the last hit at 10 - 2.5 = 7.5.
    const auto all = Physics::RaycastAll(Ray({0, 0, 10}, {0, 0, -1}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider.Get(), plain);
    EXPECT_EQ(all[1].collider.Get(), layered);
    EXPECT_EQ(all[2].collider.Get(), trigger);
    EXPECT_FLOAT_EQ(all[2].distance, 7.5f);

    // A kept hit tests false once its collider is gone.
    SceneObject::DestroyImmediate(trigger->gameObject());
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.transform(), nullptr);
}

TEST_F(RaycastTest, RayStartingInsideAColliderSkipsIt) {
    RaycastHit hit;
    // The origin is the centre of "layered". The ray has to leave that box without reporting it
    // and go on to "plain".
    ASSERT_TRUE(Physics::Raycast({0, 0, 4}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.Get(), plain);
}

// A ray without a direction or with a negative range counts as a caller's mistake: the query
// reports no hit and logs an error instead of throwing.
TEST_F(RaycastTest, BadRaysAreRefusedWithALogLine) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_TRUE(Logged(LogType::Error, "non-zero direction"));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    EXPECT_TRUE(Logged(LogType::Error, "maxDistance must be >= 0"));
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 0})).empty());
}

TEST_F(RaycastTest, OverlapSphereFindsTouchingColliders) {
    // The sphere's centre is 0.5 from the back of "trigger" at 2.5 and 0.5 from the front of
    // "layered" at 3.5. Radius 0.6 therefore reaches both, and 0.4 reaches neither.
    const auto found = Physics::OverlapSphere({0, 0, 3}, 0.6f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], trigger);
    EXPECT_EQ(found[1], layered);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore).size(),
              1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 0.4f).empty());
}

TEST_F(PhysicsTest, WorldShapesFollowPositionRotationAndScale) {
    auto* parent = SceneObject::Create("parent");
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetPosition({10, 0, 0});
    auto* o = SceneObject::Create("child", parent);
    o->transform()->SetLocalPosition({1, 0, 0});  // world x 12
    o->transform()->SetLocalScale({1, 3, 1});     // world scale (2, 6, 2)

    // The local centre and size are scaled by the world scale (2, 6, 2). The centre height is 0.5
    // x 6 = 3, and the half sizes are 1 x 2 / 2 = 1, 1 x 6 / 2 = 3 and 0.5 x 2 / 2 = 0.5.
    auto* box = o->AddComponent<BoxCollider>();
    box->SetCenter({0, 0.5f, 0});
    box->SetSize({1, 1, 0.5f});
    const Bounds b = box->bounds();
    EXPECT_FLOAT_EQ(b.center.x, 12.0f);
    EXPECT_FLOAT_EQ(b.center.y, 3.0f);
    EXPECT_FLOAT_EQ(b.extents.x, 1.0f);
    EXPECT_FLOAT_EQ(b.extents.y, 3.0f);
    EXPECT_FLOAT_EQ(b.extents.z, 0.5f);

    auto* sphere = o->AddComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere->WorldShape().radius(), 3.0f);  // 0.5 x the largest scale

    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);  // along x: radius scales with y/z, height with x
    // The radius takes the larger of the y and z scales, 0.5 x 6 = 3. The diameter of 6 exceeds
    // the scaled height of 4, so both segment ends collapse onto the centre at x = 12.
    const CollisionShape c = capsule->WorldShape();
    EXPECT_FLOAT_EQ(c.radius(), 3.0f);
    EXPECT_FLOAT_EQ(c.a().x, 12.0f);  // height 4 is shorter than the diameter: a sphere
    EXPECT_FLOAT_EQ(c.b().x, 12.0f);

    o->transform()->SetEulerAngles({0, 90, 0});
    capsule->SetHeight(10.0f);  // world length 20, segment 20 - 6 = 14, turned onto the z axis
    const CollisionShape turned = capsule->WorldShape();
    // The absolute difference is used because the test does not care which end of the segment lies
    // at the larger z.
    EXPECT_NEAR(std::fabs(turned.a().z - turned.b().z), 14.0f, 1e-4f);
    EXPECT_NEAR(turned.a().x, 12.0f, 1e-4f);

    // Refused values are logged and leave the old setting in place, as the direction check here
    // and the radius check below both show.
    capsule->SetDirection(3);
    EXPECT_TRUE(Logged(LogType::Error, "direction must be 0, 1 or 2"));
    EXPECT_EQ(capsule->direction(), 0);
    sphere->SetRadius(-1.0f);
    EXPECT_TRUE(Logged(LogType::Error, "radius must be a finite value >= 0"));
    EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
}

TEST_F(PhysicsTest, ColliderTypesAreRegisteredByName) {
    auto* o = SceneObject::Create("o");
    for (const char* type : {"BoxCollider", "SphereCollider", "CapsuleCollider", "CharacterController", "Rigidbody"})
        EXPECT_NE(o->AddComponent(type), nullptr) << type;
    // Five components but four colliders: the CharacterController registers as a collider, the
    // Rigidbody does not.
    EXPECT_EQ(Physics::Instance().colliderCount(), 4u);
}

TEST_F(PhysicsTest, DynamicBodyFallsAndRestsOnTheFloor) {
    auto* floor = SceneObject::Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    // Ten wide and 1 high around y = -0.5, so the top is at y = 0 and a unit box rests with its
    // centre at 0.5.
    floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});

    // Three equal boxes start at the same height and 2 apart, so they do not touch; only the body
    // settings decide which of them falls.
    auto make = [](const char* name, float x) {
        auto* o = SceneObject::Create(name);
        o->transform()->SetPosition({x, 3, 0});
        o->AddComponent<BoxCollider>();
        return o->AddComponent<Rigidbody>();
    };
    auto* falling = make("falling", 0);
    auto* kinematic = make("kinematic", 2);
    kinematic->SetIsKinematic(true);
    auto* weightless = make("weightless", -2);
    weightless->SetUseGravity(false);

    FixedSteps(5);
    // After n steps of semi-implicit Euler the drop is g * dt^2 * n(n+1)/2.
    const float dt = Time::fixedDeltaTime();
    // After 5 steps n(n+1)/2 is 15. The box is still in the air, so this checks the integration
    // before any floor contact plays a part.
    EXPECT_NEAR(falling->transform()->position().y, 3.0f - 9.81f * dt * dt * 15.0f, 1e-4f);
    FixedSteps(100);
    EXPECT_NEAR(falling->transform()->position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(falling->velocity().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(kinematic->transform()->position().y, 3.0f);
    EXPECT_FLOAT_EQ(weightless->transform()->position().y, 3.0f);
}

// A body that came to rest sleeps: nothing writes its transform any more. Every way of touching
// or moving it wakes it, and it then does what an awake body does; a trigger passing over it and
// things moving elsewhere leave it asleep.
TEST_F(PhysicsTest, RestingBodySleepsUntilTouchedOrMoved) {
    struct Rig {
        SceneObject* floor;
        SceneObject* wall;  // a solid standing aside, moved in by some cases
        Rigidbody* body;
        SceneObject* foot;  // a small collider of the body's own, inside it
        SceneObject* zone;  // a trigger, far away
    };
    // The body starts one unit above its resting height and has to fall, settle and go to sleep by
    // itself; the wall and the zone stand 4 units off to either side.
    auto build = [] {
        Rig r{};
        r.floor = SceneObject::Create("floor");
        r.floor->transform()->SetPosition({0, -0.5f, 0});
        r.floor->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
        r.wall = SceneObject::Create("wall");
        r.wall->transform()->SetPosition({4, 0.5f, 0});
        r.wall->AddComponent<BoxCollider>();
        auto* o = SceneObject::Create("body");
        o->transform()->SetPosition({0, 1.5f, 0});
        o->AddComponent<BoxCollider>();
        o->AddComponent<TriggerLog>();
        r.body = o->AddComponent<Rigidbody>();
        // Being a child without a Rigidbody, its collider belongs to the body above it. It also
        // has no TriggerLog, so it never adds a line of its own.
        r.foot = SceneObject::Create("foot", o);
        r.foot->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        r.zone = Box("zone", {-4, 0.5f, 0}, true)->gameObject();
        return r;
    };
    struct Case {
        const char* what;
        std::function<void(Rig&)> touch;
        // Whether the body must be awake one step after the touch.
        bool wakes;
        // Resting heights come from the shapes. With the floor lowered to -1.5 its top is at -1,
        // so the body rests at -0.5. The foot moved to -0.8 reaches 0.9 below the body's centre
        // and holds it at 0.9. The wall moved to x = 0.7 has its near face at 0.2 and pushes the
        // body to 0.2 - 0.5 = -0.3.
        std::function<void(Rig&)> expect;  // after 100 more steps
    };
    auto y = [](const Rig& r) { return r.body->transform()->position().y; };
    // One case a row.
    // clang-format off
    const std::vector<Case> cases = {
        {"lifted by code", [](Rig& r) { r.body->transform()->SetPosition({0, 2, 0}); }, true,
         [&](Rig& r) { EXPECT_NEAR(y(r), 0.5f, 1e-3f); }},
        {"its floor switched off", [](Rig& r) { r.floor->GetComponent<BoxCollider>()->SetEnabled(false); }, true,
         [&](Rig& r) { EXPECT_LT(y(r), -1.0f); }},
        {"its floor lowered", [](Rig& r) { r.floor->transform()->SetPosition({0, -1.5f, 0}); }, true,
         [&](Rig& r) { EXPECT_NEAR(y(r), -0.5f, 1e-3f); }},
        {"gravity set off and on", [](Rig& r) { r.body->SetUseGravity(false); r.body->SetUseGravity(true); }, true,
         [&](Rig& r) { EXPECT_NEAR(y(r), 0.5f, 1e-3f); }},
        {"given a velocity", [](Rig& r) { r.body->SetVelocity({1, 0, 0}); }, true,
         [](Rig& r) { EXPECT_GT(r.body->transform()->position().x, 1.0f); }},
        {"a solid moved into its side", [](Rig& r) { r.wall->transform()->SetPosition({0.7f, 0.5f, 0}); }, true,
         [](Rig& r) { EXPECT_NEAR(r.body->transform()->position().x, -0.3f, 1e-3f); }},
        {"its own collider moved into the floor", [](Rig& r) { r.foot->transform()->SetLocalPosition({0, -0.8f, 0}); },
         true, [&](Rig& r) { EXPECT_NEAR(y(r), 0.9f, 1e-3f); }},
        {"a solid moved far away", [](Rig& r) { r.wall->transform()->SetPosition({5, 0.5f, 2}); }, false,
         [&](Rig& r) { EXPECT_NEAR(y(r), 0.5f, 1e-3f); }},
        {"a trigger moved over it", [](Rig& r) { r.zone->transform()->SetPosition({0, 0.5f, 0}); }, false,
         [](Rig&) {
             // The zone stays over the body for a hundred steps, so the Stay lines are removed.
             // What remains must be the Enter lines alone; a stray Exit or a second Enter would
             // show here.
             std::vector<std::string> enters = Texts();
             enters.erase(std::remove_if(enters.begin(), enters.end(),
                                         [](const std::string& t) { return t.find("Stay") != std::string::npos; }),
                          enters.end());
             EXPECT_EQ(enters, (std::vector<std::string>{"body Enter zone", "zone Enter body", "zone Enter foot"}));
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Rig r = build();
        // Enough steps to land and fall asleep. The assertion that follows stops the test
        // otherwise, since the rest means nothing for a body that is still awake.
        FixedSteps(150);
        ASSERT_TRUE(r.body->IsSleeping());
        EXPECT_NEAR(y(r), 0.5f, 1e-3f);
        // Compared exactly: a sleeping body has a velocity of zero, not merely a small one.
        EXPECT_EQ(r.body->velocity(), glm::vec3(0.0f));
        EXPECT_EQ(Physics::Instance().sleepingBodyCount(), 1u);
        // A snapshot of the transform's version. If it is unchanged 20 steps later, nothing wrote
        // the transform, not even with an equal position.
        const std::uint64_t rested = r.body->transform()->worldVersion();
        FixedSteps(20);
        EXPECT_EQ(r.body->transform()->worldVersion(), rested) << "a sleeping body is not written";
        // Removes what was heard while settling, so the trigger row sees only messages that follow
        // the touch.
        heard.clear();
        c.touch(r);
        FixedSteps(1);
        // Awake now, or rests again within kStepsToSleep steps of its new move.
        EXPECT_EQ(!r.body->IsSleeping(), c.wakes);
        FixedSteps(99);
        c.expect(r);
    }
}

}  // namespace

// Shapes and bodies are kept between steps: every way of changing them must still be seen.
TEST_F(PhysicsTest, KeptShapesAndBodiesFollowEveryChange) {
    // The build function returns the change as a second function that holds the pointers it needs,
    // so the test can run steps between the two.
    struct Case {
        const char* name;
        // Builds apart (no contact), then `change` brings the pair into contact.
        std::function<std::function<void()>()> build;
    };
    const Case cases[] = {
        {"moved by its own transform",
         [] {
             auto* b = KinematicBox("b", {3, 0, 0});
             Box("a", {}, true);
             return std::function<void()>([b] { b->transform()->SetPosition({0.5f, 0, 0}); });
         }},
        {"moved by a parent's transform",
         [] {
             auto* parent = SceneObject::Create("parent");
             parent->transform()->SetPosition({3, 0, 0});
             auto* b = KinematicBox("b", {3, 0, 0});
             // By default SetParent keeps the world position. The box stays at x = 3, directly on
             // its parent, and follows it to 0.5.
             b->gameObject()->SetParent(parent);
             Box("a", {}, true);
             return std::function<void()>([parent] { parent->transform()->SetPosition({0.5f, 0, 0}); });
         }},
        {"scaled by a parent",
         [] {
             auto* parent = SceneObject::Create("parent");
             parent->transform()->SetPosition({2, 0, 0});
             auto* b = KinematicBox("b", {2, 0, 0});
             b->gameObject()->SetParent(parent);
             Box("a", {}, true);
             // The box sits on its parent's origin at x = 2, so a scale of 4 stretches it from
             // 1.5..2.5 to 0..4, which reaches the trigger's edge at 0.5.
             return std::function<void()>([parent] { parent->transform()->SetLocalScale({4, 1, 1}); });
         }},
        {"reparented under a moved object",
         [] {
             auto* parent = SceneObject::Create("parent");
             parent->transform()->SetPosition({-3, 0, 0});
             auto* b = KinematicBox("b", {3, 0, 0});
             Box("a", {}, true);
             // Passing false keeps the local position instead: the local x of 3 under a parent at
             // -3 puts the box at world x = 0.
             return std::function<void()>([b, parent] { b->gameObject()->SetParent(parent, false); });
         }},
        {"grown by its size",
         [] {
             auto* b = KinematicBox("b", {2, 0, 0});
             Box("a", {}, true);
             // A width of 3 around x = 2 starts at 0.5, exactly the edge of the trigger, so this
             // row relies on touching being counted as contact.
             return std::function<void()>([b] { b->SetSize({3, 1, 1}); });
         }},
        {"a trigger moved by its parent",
         [] {
             KinematicBox("b", {0.5f, 0, 0});
             auto* parent = SceneObject::Create("parent");
             parent->transform()->SetPosition({-4, 0, 0});
             auto* a = Box("a", {-4, 0, 0}, true);
             a->gameObject()->SetParent(parent);
             return std::function<void()>([parent] { parent->transform()->SetPosition({0, 0, 0}); });
         }},
        {"a trigger's grandparent turned",
         [] {
             KinematicBox("b", {0, 0, 3});
             auto* top = SceneObject::Create("top");
             auto* mid = SceneObject::Create("mid", top);
             auto* a = Box("a", {3, 0, 0}, true);
             a->gameObject()->SetParent(mid);
             // Turning the grandparent by -90 degrees about y swings the trigger from (3, 0, 0) to
             // (0, 0, 3), onto the box. The transform that changes is two levels above the
             // collider.
             return std::function<void()>([top] { top->transform()->SetEulerAngles({0, -90, 0}); });
         }},
        {"disabled, moved and enabled again",
         [] {
             auto* b = KinematicBox("b", {3, 0, 0});
             Box("a", {}, true);
             return std::function<void()>([b] {
                 b->SetEnabled(false);
                 // Moved while it is disabled, so the new position has to be picked up when the
                 // collider comes back.
                 b->transform()->SetPosition({0.5f, 0, 0});
                 b->SetEnabled(true);
             });
         }},
        {"a sphere trigger grown by its radius",
         [] {
             KinematicBox("b", {2, 0, 0});
             auto* o = SceneObject::Create("a");
             auto* sphere = o->AddComponent<SphereCollider>();
             sphere->SetIsTrigger(true);
             o->AddComponent<TriggerLog>();
             // The near face of the box is at x = 1.5, out of reach for the default radius of 0.5
             // and within reach of 1.6.
             return std::function<void()>([sphere] { sphere->SetRadius(1.6f); });
         }},
        {"a controller grown by its radius",
         [] {
             auto* o = SceneObject::Create("b");
             o->transform()->SetPosition({2.2f, 0, 0});
             auto* controller = o->AddComponent<CharacterController>();
             // Tall enough for the later diameter of 3.6. With radius 1.8 the controller at x =
             // 2.2 reaches to 0.4, inside the trigger's edge at 0.5.
             controller->SetHeight(4.0f);
             o->AddComponent<TriggerLog>();
             Box("a", {}, true);
             return std::function<void()>([controller] { controller->SetRadius(1.8f); });
         }},
        {"given a body later",
         [] {
             // Already overlaps the trigger, but both are static, so there is no contact until the
             // Rigidbody is added.
             auto* b = Box("b", {0.5f, 0, 0}, false);
             Box("a", {}, true);
             return std::function<void()>([b] { b->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true); });
         }},
        {"a body's parent made the body",
         [] {
             auto* body = SceneObject::Create("body");
             body->AddComponent<Rigidbody>()->SetIsKinematic(true);
             body->SetActive(false);
             auto* b = Box("b", {0.5f, 0, 0}, false);
             // Put under the inactive object and taken out again, so the box goes through a change
             // of parent and ends up without a body before the steps run.
             b->gameObject()->SetParent(body);
             b->gameObject()->SetParent(nullptr);
             Box("a", {}, true);
             return std::function<void()>([b, body] {
                 body->SetActive(true);
                 b->gameObject()->SetParent(body);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const auto change = c.build();
        // The steps before the change let physics store the old shapes and bodies, which is what
        // could go stale; the zero count shows that the pair starts apart.
        FixedSteps(2);
        EXPECT_EQ(Physics::Instance().triggerContactCount(), 0u);
        change();
        // A single step has to be enough, so a change that is noticed one step late fails the row.
        FixedSteps(1);
        EXPECT_EQ(Physics::Instance().triggerContactCount(), 1u);
    }
}

TEST_F(PhysicsTest, BodyLosingItsRigidbodyOrMovedAwayGetsExit) {
    Box("zone", {0, 0, 0}, true);
    auto* a = KinematicBox("a", {0.5f, 0, 0});
    auto* b = KinematicBox("b", {-0.5f, 0, 0});
    FixedSteps(2);
    EXPECT_EQ(Physics::Instance().triggerContactCount(), 2u);
    heard.clear();
    // Unlike disabling the collider, this leaves both colliders enabled, so the pair that stops
    // qualifying ends with Exit.
    a->gameObject()->GetComponent<Rigidbody>()->SetEnabled(false);  // no body: the pair stops qualifying
    b->transform()->Translate({-5, 0, 0}, true);
    FixedSteps(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"zone Exit a", "a Exit zone", "zone Exit b", "b Exit zone"}));
}

// Many colliders in rows, moving bodies crossing them: contacts match a pair-by-pair check.
TEST_F(PhysicsTest, SweepFindsTheSameContactsAsEveryPair) {
    std::vector<Collider*> all;
    for (int i = 0; i < 60; ++i) {
        // Ten columns 1.1 apart and six rows 1.3 apart. Unit boxes therefore start with small gaps
        // between them, and a small move is enough to create or end contacts.
        const glm::vec3 at(static_cast<float>(i % 10) * 1.1f, 0, static_cast<float>(i / 10) * 1.3f);
        // Every third box has a kinematic body. The two trigger patterns mix triggers and solids
        // among both bodies and statics, so all the pair rules come into play.
        all.push_back(i % 3 == 0 ? KinematicBox("k" + std::to_string(i), at, i % 2 == 0)
                                 : Box("s" + std::to_string(i), at, i % 4 == 1));
    }
    // The top of the floor is at -0.9 + 0.5 = -0.4 and the boxes reach down to -0.5, so this one
    // wide collider overlaps many small ones at once, a hard case for a search that sorts by
    // extent.
    auto* big = Box("floor", {5, -0.9f, 3}, false);
    big->SetSize({20, 1, 20});
    all.push_back(big);
    for (int step = 0; step < 12; ++step) {
        // Going up by three selects the kinematic boxes and also the floor, which is at index 60.
        // The z shift alternates between -0.17 and 0.21, so the boxes cross their neighbours along
        // x while staying near their rows.
        for (std::size_t i = 0; i < all.size(); i += 3)
            all[i]->transform()->Translate({0.37f, 0, step % 2 ? 0.21f : -0.17f}, true);
        FixedSteps(1);
        // Counted after the step, from the positions the step worked with, by testing every pair
        // directly.
        std::size_t expected = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                Collider* p = all[i];
                Collider* q = all[j];
                SceneObject* bp = Physics::BodyOf(*p);
                SceneObject* bq = Physics::BodyOf(*q);
                // The same rules as in the pair table: skip pairs without a trigger, pairs without
                // a body, and pairs that share one body.
                if ((!p->isTrigger() && !q->isTrigger()) || (!bp && !bq) || bp == bq) continue;
                if (CollisionShape::Overlaps(p->WorldShape(), q->WorldShape())) ++expected;
            }
        EXPECT_EQ(Physics::Instance().triggerContactCount(), expected) << "step " << step;
    }
}
