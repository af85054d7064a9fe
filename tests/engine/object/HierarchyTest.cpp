/*
 * Exercises the object tree and what follows from it: lookups, sibling order, world poses,
 * reparenting, waking and scene unloading. Much of it guards world poses and versions that are
 * kept between reads. Those tests read first, so that there is something kept, then change an
 * object up the chain and read again. ComposedByHand and the fresh lambda work out the expected
 * pose from local values alone, which keeps them independent of what was kept.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Random.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Hierarchy = EngineFixture;

// Checks the axes one by one, so a failure tells which one is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Hierarchy, FindByNameAndPath) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("a", root);
    auto* b = SceneObject::Create("b", a);
    SceneObject::Create("c", root);
    EXPECT_EQ(root->FindChild("a"), a);
    EXPECT_EQ(root->FindChild("a/b"), b);
    EXPECT_EQ(root->FindChild("b"), nullptr) << "a plain name looks at direct children only";
    EXPECT_EQ(SceneObject::Find("b"), b);
    // A path need not begin at a root: a is itself a child of Root.
    EXPECT_EQ(SceneObject::Find("a/b"), b);
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->GetChild(1)->name(), "c");
    // Only a is switched off; b is lost to the search because its parent is inactive.
    a->SetActive(false);
    EXPECT_EQ(SceneObject::Find("b"), nullptr) << "find looks at active objects only";
}

TEST_F(Hierarchy, SiblingOrder) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("a", root);
    SceneObject::Create("b", root);
    SceneObject::Create("c", root);
    // The order a, b, c becomes b, c, a, which puts a at index 2.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    a->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), a);
}

TEST_F(Hierarchy, WorldPoseThroughParents) {
    auto* parent = SceneObject::Create("p");
    parent->transform()->SetPosition({1, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = SceneObject::Create("c", parent);
    child->transform()->SetLocalPosition({0, 0, 1});
    // Yaw 90 turns +z into +x; scale 2 doubles the offset.
    ExpectNear(child->transform()->position(), {3, 0, 0});
    ExpectNear(parent->transform()->forward(), {1, 0, 0});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    // The way back: (3,0,0) less the position is (2,0,0), undoing the yaw gives (0,0,2), and
    // halving for the scale gives (0,0,1).
    ExpectNear(parent->transform()->InverseTransformPoint({3, 0, 0}), {0, 0, 1});
}

// The world pose composed by hand from the local values up the chain.
glm::mat4 ComposedByHand(const Transform* t) {
    glm::mat4 m(1.0f);
    // Climbs from the object to its root, so each step adds the next outer space.
    for (; t; t = t->parent()) {
        // Read from the right: scale first, then rotation, then translation. Another order would
        // let the scale stretch the object's own offset or skew its rotation.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t->localPosition()) *
                                glm::mat4_cast(t->localRotation()) * glm::scale(glm::mat4(1.0f), t->localScale());
        // The parent goes on the left, which ends in root * mid * leaf. Swapping the factors would
        // apply the parents in the wrong order.
        m = local * m;
    }
    return m;
}

// World poses are kept between reads: every kind of change anywhere up the chain shows at once
// in the leaf, read just before and just after.
TEST_F(Hierarchy, WorldPoseFollowsEveryChangeUpTheChain) {
    auto* root = SceneObject::Create("root");
    auto* mid = SceneObject::Create("mid", root);
    auto* leaf = SceneObject::Create("leaf", mid);
    auto* other = SceneObject::Create("other");
    other->transform()->SetPosition({0, 5, 0});
    mid->transform()->SetLocalPosition({1, 0, 0});
    leaf->transform()->SetLocalPosition({0, 0, 2});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The steps build on each other, so their order matters. The leaf starts at (1,0,2); moving
    // the root by 3 takes it to (4,0,2), and turning the root by 90 degrees then takes it to
    // (5,0,-1). Once mid hangs under other, the root no longer affects the leaf until it is
    // reparented there.
    const std::vector<Change> changes = {
        {"root moved", [&] { root->transform()->SetPosition({3, 0, 0}); }},
        {"root turned", [&] { root->transform()->SetEulerAngles({0, 90, 0}); }},
        {"mid scaled", [&] { mid->transform()->SetLocalScale({2, 1, 2}); }},
        {"mid turned", [&] { mid->transform()->SetLocalRotation(Transform::EulerToQuat({30, 0, 0})); }},
        {"leaf moved", [&] { leaf->transform()->Translate({0, 1, 0}); }},
        {"mid moved to another parent", [&] { mid->SetParent(other, false); }},
        {"the new parent moved", [&] { other->transform()->SetLocalPosition({-4, 0, 1}); }},
        {"leaf moved to the root", [&] { leaf->SetParent(root, true); }},
        {"leaf made a root", [&] { leaf->SetParent(nullptr, false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // This read comes before the change on purpose: it fills the kept pose that the change
        // must make stale.
        const glm::vec3 before = leaf->transform()->position();
        ExpectNear(before, glm::vec3(ComposedByHand(leaf->transform())[3]));
        c.apply();
        const glm::mat4 expected = ComposedByHand(leaf->transform());
        ExpectNear(leaf->transform()->position(), glm::vec3(expected[3]));
        // A point away from the origin also brings in rotation and scale, which the position alone
        // would not show.
        ExpectNear(leaf->transform()->TransformPoint({1, 1, 1}), glm::vec3(expected * glm::vec4(1, 1, 1, 1)));
        // Checks mid as well, since the later steps take the leaf out from under it.
        ExpectNear(mid->transform()->position(), glm::vec3(ComposedByHand(mid->transform())[3]));
    }
}

// The world version is kept between changes: every setter on the object or up its chain, and
// every reparenting, must still move it on, while an object off that chain keeps its own.
TEST_F(Hierarchy, WorldVersionMovesOnWithEverySetterAndReparenting) {
    auto* root = SceneObject::Create("root");
    auto* mid = SceneObject::Create("mid", root);
    auto* leaf = SceneObject::Create("leaf", mid);
    auto* sibling = SceneObject::Create("sibling", mid);
    auto* other = SceneObject::Create("other");
    auto* aside = SceneObject::Create("aside");
    Transform* t = leaf->transform();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Covers the local setters, the world setters, changes higher up and reparenting, each
    // starting from the state the last one left. SetForward asks for the direction that the yaw of
    // 90 just before it already gives, and the version is still expected to move. A new setter on
    // Transform belongs in this list.
    const std::vector<Change> changes = {
        {"SetLocalPosition", [&] { t->SetLocalPosition({1, 2, 3}); }},
        {"SetLocalRotation", [&] { t->SetLocalRotation(Transform::EulerToQuat({0, 30, 0})); }},
        {"SetLocalScale", [&] { t->SetLocalScale({2, 2, 2}); }},
        {"SetLocalEulerAngles", [&] { t->SetLocalEulerAngles({10, 0, 0}); }},
        {"SetPosition", [&] { t->SetPosition({-1, 0, 4}); }},
        {"SetRotation", [&] { t->SetRotation(Transform::EulerToQuat({0, 0, 45})); }},
        {"SetEulerAngles", [&] { t->SetEulerAngles({0, 90, 0}); }},
        {"SetForward", [&] { t->SetForward({1, 0, 0}); }},
        {"LookAt a point", [&] { t->LookAt(glm::vec3(5, 0, 5)); }},
        {"LookAt a transform", [&] { t->LookAt(*aside->transform()); }},
        {"Translate", [&] { t->Translate({0, 1, 0}); }},
        {"Translate in world space", [&] { t->Translate({0, 1, 0}, true); }},
        {"Rotate", [&] { t->Rotate({0, 15, 0}); }},
        {"Rotate in world space", [&] { t->Rotate({0, 15, 0}, true); }},
        {"parent moved", [&] { mid->transform()->SetLocalPosition({0, 0, 7}); }},
        {"root scaled", [&] { root->transform()->SetLocalScale({3, 1, 1}); }},
        {"root turned", [&] { root->transform()->Rotate({0, 20, 0}, true); }},
        {"reparented keeping the world pose", [&] { leaf->SetParent(other, true); }},
        {"the new parent moved", [&] { other->transform()->SetPosition({2, 0, 0}); }},
        {"reparented keeping the local values", [&] { t->SetParent(sibling->transform(), false); }},
        {"made a root", [&] { leaf->SetParent(nullptr, false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Read along the whole chain and off it first, so everything answers from what it kept.
        const std::uint64_t before = t->worldVersion();
        // The result is dropped; the call is there only so that a neighbour under the same parent
        // has been read too.
        sibling->transform()->worldVersion();
        const std::uint64_t asideBefore = aside->transform()->worldVersion();
        // Reading alone must not move the version on.
        EXPECT_EQ(t->worldVersion(), before);
        c.apply();
        // Only a difference is required, not a larger number, so callers should compare versions
        // for equality and not for order.
        EXPECT_NE(t->worldVersion(), before);
        EXPECT_EQ(aside->transform()->worldVersion(), asideBefore);
    }
}

// The kept world matrices and rotations against the product of the local poses worked out
// afresh, over a random run of moves, turns, scalings, reparentings and reads on a small forest:
// a transform read, then left alone while something above it changes (once or many times, with
// reads in between at other depths), must answer the new pose.
TEST_F(Hierarchy, KeptWorldPosesFollowEveryChangeAboveThem) {
    // A fixed seed repeats the same run, so a step number in a failure can be reached again.
    Random::InitState(77);
    std::vector<SceneObject*> nodes;
    // Starts as three chains of four: n0, n4 and n8 are roots, and each other node hangs under the
    // one before it.
    for (int i = 0; i < 12; ++i)
        nodes.push_back(SceneObject::Create("n" + std::to_string(i), i > 0 && i % 4 ? nodes[i - 1] : nullptr));
    // Gives the matrix and the rotation separately. The matrix also holds the scale, so the
    // rotation is multiplied up on its own.
    auto fresh = [](const Transform* t) {
        glm::mat4 m(1.0f);
        glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
        for (const Transform* at = t; at; at = at->parent()) {
            m = glm::translate(glm::mat4(1.0f), at->localPosition()) * glm::mat4_cast(at->localRotation()) *
                glm::scale(glm::mat4(1.0f), at->localScale()) * m;
            q = at->localRotation() * q;
        }
        return std::pair{m, q};
    };
    // The result is used as an index, which relies on the integer Range leaving out its upper
    // bound.
    auto any = [&] { return nodes[static_cast<std::size_t>(Random::Range(0, static_cast<int>(nodes.size())))]; };
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        SceneObject* n = any();
        Transform* t = n->transform();
        // Draws 0 to 5: four values change something, and 4 and 5 both fall to the default, so
        // about one step in three compares. A node can thus sit through several changes before it
        // is asked.
        switch (Random::Range(0, 6)) {
            case 0: t->SetLocalPosition({Random::Range(-2.0f, 2.0f), Random::Range(-2.0f, 2.0f), 0.5f}); break;
            case 1: t->SetLocalEulerAngles({0.0f, Random::Range(0.0f, 360.0f), Random::Range(0.0f, 30.0f)}); break;
            // The same factor on all axes. Uneven scales above a turned child would cause shear,
            // which a position, rotation and scale cannot express when a reparenting keeps the
            // world pose.
            case 2: t->SetLocalScale(glm::vec3(Random::Range(0.5f, 2.0f))); break;
            case 3: {
                // One time in four the node is made a root; otherwise it goes under a random node.
                SceneObject* parent = Random::Range(0, 4) == 0 ? nullptr : any();
                // Leaves out the node itself and whatever lies below it, since either would close
                // a loop. The last draw decides whether the world pose or the local values are
                // kept.
                if (parent != n && !(parent && parent->IsChildOf(n))) n->SetParent(parent, Random::Range(0, 2) == 0);
                break;
            }
            default: {
                const auto [m, q] = fresh(t);
                const glm::vec3 p = t->position();
                // Chains can grow deep here and scales multiply along them, so rounding weighs
                // more than in the small fixed cases.
                ExpectNear(p, glm::vec3(m[3]), 1e-3f);
                const glm::quat r = t->rotation();
                // Normalised because a product of many unit quaternions drifts from length 1; the
                // absolute value accepts either sign of the same rotation.
                EXPECT_NEAR(std::abs(glm::dot(r, glm::normalize(q))), 1.0f, 1e-4f);
                break;
            }
        }
    }
}

TEST_F(Hierarchy, ReparentKeepsWorldPoseOrLocalValues) {
    auto* p = SceneObject::Create("p");
    p->transform()->SetPosition({10, 0, 0});
    auto* a = SceneObject::Create("a");
    a->transform()->SetPosition({1, 2, 3});
    a->SetParent(p, true);
    ExpectNear(a->transform()->position(), {1, 2, 3});
    // Keeping the world x of 1 under a parent at 10 needs a local x of -9.
    ExpectNear(a->transform()->localPosition(), {-9, 2, 3});

    auto* b = SceneObject::Create("b");
    b->transform()->SetPosition({1, 2, 3});
    b->SetParent(p, false);
    ExpectNear(b->transform()->localPosition(), {1, 2, 3});
    // Here the local x of 1 stays, so the parent's 10 is added and the object jumps to 11.
    ExpectNear(b->transform()->position(), {11, 2, 3});

    p->SetParent(b);  // a cycle is refused
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "descendant"));
}

TEST_F(Hierarchy, EulerRoundTripAndLookAt) {
    // Compares rotations, not angles, because different Euler triples can describe the same
    // rotation.
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 200, 350}, {0, 270, 0}};
    for (auto e : cases) {
        auto q = Transform::EulerToQuat(e);
        auto back = Transform::QuatToEuler(q);
        auto q2 = Transform::EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    auto* o = SceneObject::Create("o");
    o->transform()->LookAt(glm::vec3(-5, 0, 0));
    ExpectNear(o->transform()->forward(), {-1, 0, 0});
    // A yaw of 270 turns +z into -x; the angle is reported as 270, not as -90.
    EXPECT_NEAR(o->transform()->eulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(Hierarchy, ComponentLookupsRespectActiveState) {
    class Marker : public Component {};
    class Special : public Marker {};
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child", root);
    auto* special = child->AddComponent<Special>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), special) << "lookups are polymorphic";
    EXPECT_EQ(child->GetComponentExact<Marker>(), nullptr);
    EXPECT_EQ(child->GetComponentExact<Special>(), special);
    // The search upwards begins with the object itself, which is where the component sits.
    EXPECT_EQ(child->GetComponentInParent<Special>(), special);
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    // Inactive objects are included only on request, through the true argument.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), special);
    EXPECT_EQ(engine_->scenes().FindObjectOfType<Marker>(), nullptr);
    child->SetActive(true);
    EXPECT_EQ(engine_->scenes().FindObjectOfType<Marker>(), special);
}

TEST_F(Hierarchy, AssetsNeverRunAndMoveIntoScenesAwake) {
    class Probe : public Component {
    public:
        int awakes = 0;
        void Awake() override { ++awakes; }
    };
    auto* tpl = SceneObject::CreateAsset("Template");
    auto* probe = tpl->AddComponent<Probe>();
    EXPECT_FALSE(tpl->activeInHierarchy());
    engine_->RunFrames(2);
    EXPECT_EQ(probe->awakes, 0);
    auto* holder = SceneObject::Create("holder");
    tpl->SetParent(holder);
    // Awake runs inside SetParent, without waiting for a frame. Code that moves a template into a
    // scene must therefore have set it up beforehand.
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_EQ(tpl->scene(), holder->scene());
}

TEST_F(Hierarchy, AdditiveScenesAndUnload) {
    auto* boot = engine_->scenes().GetActiveScene();
    auto* extra = engine_->scenes().CreateScene("extra");
    auto* o = SceneObject::CreateInScene("inExtra", *extra);
    Handle<SceneObject> h(o);
    EXPECT_EQ(SceneObject::Find("inExtra"), o);
    EXPECT_EQ(engine_->scenes().sceneCount(), 2);
    EXPECT_TRUE(engine_->scenes().UnloadScene(extra));
    // No frame has run since the unload, so the scene's objects are gone by the time UnloadScene
    // returns.
    EXPECT_FALSE(h);
    EXPECT_EQ(engine_->scenes().GetActiveScene(), boot);
    EXPECT_FALSE(engine_->scenes().UnloadScene(boot)) << "the last scene stays";
}

}  // namespace
