/*
 * Copies object trees with SceneObject::Instantiate and checks what arrives. The fixture builds a
 * Chair template with a Seat and two Legs, whose CopyChair component refers both into its own tree
 * and out of it: in a copy the inward references must lead to the copied parts, while the outward
 * ones stay. Components write their hooks into one shared journal, from which the tests read the
 * order of loading and waking. Component types take part in copying only when they are registered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/object/ObjectCopier.h"
#include "engine/object/SceneObject.h"
#include "engine/object/SerializedDictionary.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all components in all tests, so it must be cleared before each test and before each
// part that counts its entries.
std::vector<std::string> journal;

// The entries carry the object's name, and a copied child keeps its name. Seat.Awake therefore
// does not tell the copy from the original; the tests use counts and awoken() for that.
class CopySeat : public Component {
public:
    int id = 0;
    void Awake() override { journal.push_back(name() + ".Awake"); }
    void OnEnable() override { journal.push_back(name() + ".OnEnable"); }
    void Start() override { journal.push_back(name() + ".Start"); }
    void OnAfterLoad() override { journal.push_back(name() + ".OnAfterLoad"); }
};

class CopyChair : public Component {
public:
    float speed = 0.0f;
    Handle<SceneObject> self, seat, outside, otherTemplate;
    Handle<CopySeat> seatPart;
    Handle<Transform> seatTransform;
    std::vector<Handle<SceneObject>> legs;
    SerializedDictionary<int, Handle<SceneObject>> parts;
    // Remembers whether seatPart was already set when Awake ran, which cannot be seen from outside
    // afterwards.
    bool seatSetInAwake = false;
    void Awake() override {
        seatSetInAwake = static_cast<bool>(seatPart);
        journal.push_back(name() + ".Chair.Awake");
    }
};

// A specialised transform, as UI rects are.
class WideTransform : public Transform {
public:
    // Would be lost if the copier made a plain Transform, which is how the test on specialised
    // transforms notices.
    float width = 0.0f;
};

class NotRegistered : public Component {};

// The && chain stops at the first Done() that returns false, so the types after it would stay
// unregistered.
const bool registered =
    TypeRegistry::Register<CopySeat>("CopySeat").Field("id", &CopySeat::id).Done() &&
    TypeRegistry::Register<CopyChair>("CopyChair")
        .Field("speed", &CopyChair::speed)
        .Field("self", &CopyChair::self)
        .Field("seat", &CopyChair::seat)
        .Field("outside", &CopyChair::outside)
        .Field("otherTemplate", &CopyChair::otherTemplate)
        .Field("seatPart", &CopyChair::seatPart)
        .Field("seatTransform", &CopyChair::seatTransform)
        .Field("legs", &CopyChair::legs)
        .Field("parts", &CopyChair::parts)
        .Done() &&
    TypeRegistry::Register<WideTransform>("WideTransform").Field("width", &WideTransform::width).Done();

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z;
}

class Instantiate : public EngineFixture {
protected:
    // The base SetUp has to come first, since the objects below are made in the engine it starts.
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        // A chair template: Chair { Seat, Leg, Leg } with references into itself and out of it.
        outside_ = SceneObject::Create("Outside");
        otherTemplate_ = SceneObject::CreateAsset("Guest");
        chair_ = SceneObject::CreateAsset("Chair");
        seat_ = SceneObject::Create("Seat", chair_);
        leg0_ = SceneObject::Create("Leg", chair_);
        leg1_ = SceneObject::Create("Leg", chair_);
        seat_->AddComponent<CopySeat>()->id = 7;
        auto* c = chair_->AddComponent<CopyChair>();
        c->speed = 2.5f;
        c->self = chair_;
        c->seat = seat_;
        c->outside = outside_;
        c->otherTemplate = otherTemplate_;
        // Handles to a component and to a transform, so the copier must map the parts of an object
        // and not just the object.
        c->seatPart = seat_->GetComponent<CopySeat>();
        c->seatTransform = seat_->transform();
        // Two inward references and one outward in the same list, so each element has to be
        // decided by itself. The dictionary below mixes them in the same way.
        c->legs = {leg0_, leg1_, outside_};
        c->parts.Set(1, seat_);
        c->parts.Set(2, outside_);
        seat_->transform()->SetLocalPosition({0, 0.5f, 0});
        // Drops whatever the building wrote, so a test's journal holds only its own work.
        journal.clear();
    }

    SceneObject *outside_ = nullptr, *otherTemplate_ = nullptr, *chair_ = nullptr;
    SceneObject *seat_ = nullptr, *leg0_ = nullptr, *leg1_ = nullptr;
};

TEST_F(Instantiate, ReferencesIntoTheOriginalPointIntoTheCopy) {
    SceneObject* copy = SceneObject::Instantiate(chair_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Chair(Clone)");
    EXPECT_FALSE(copy->isAsset());
    EXPECT_EQ(copy->scene(), engine_->scenes().GetActiveScene());
    ASSERT_EQ(copy->childCount(), 3);
    SceneObject* seat = copy->GetChild(0);
    EXPECT_EQ(seat->name(), "Seat") << "only the copy's root gets the suffix";
    EXPECT_EQ(seat->GetComponent<CopySeat>()->id, 7);
    ExpectNear(seat->transform()->localPosition(), {0, 0.5f, 0});

    auto* c = copy->GetComponent<CopyChair>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->self.Get(), copy);
    EXPECT_EQ(c->seat.Get(), seat);
    EXPECT_EQ(c->seatPart.Get(), seat->GetComponent<CopySeat>());
    EXPECT_EQ(c->seatTransform.Get(), seat->transform());
    EXPECT_EQ(c->outside.Get(), outside_) << "an outside object is kept";
    EXPECT_EQ(c->otherTemplate.Get(), otherTemplate_) << "another template is kept";
    ASSERT_EQ(c->legs.size(), 3u);
    // Both legs are called Leg, so only a match by identity, not by name, keeps the first and
    // second apart.
    EXPECT_EQ(c->legs[0].Get(), copy->GetChild(1));
    EXPECT_EQ(c->legs[1].Get(), copy->GetChild(2));
    EXPECT_EQ(c->legs[2].Get(), outside_);
    ASSERT_EQ(c->parts.size(), 2u);
    EXPECT_EQ(c->parts.Find(1)->Get(), seat);
    EXPECT_EQ(c->parts.Find(2)->Get(), outside_);

    // The template is untouched.
    auto* t = chair_->GetComponent<CopyChair>();
    EXPECT_EQ(t->seat.Get(), seat_);
    EXPECT_EQ(t->legs[0].Get(), leg0_);
    EXPECT_EQ(chair_->name(), "Chair");
}

TEST_F(Instantiate, HooksRunOnTheCopyOnlyAfterItsFieldsAreSet) {
    SceneObject* copy = SceneObject::Instantiate(chair_);
    auto* c = copy->GetComponent<CopyChair>();
    EXPECT_TRUE(c->seatSetInAwake);
    // Fields are finished throughout the tree before the first Awake, then the root wakes before
    // its child, and OnEnable directly follows Awake. Start is missing because it waits for a
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"Seat.OnAfterLoad", "Chair(Clone).Chair.Awake", "Seat.Awake",
                                                 "Seat.OnEnable"}));
    EXPECT_FALSE(chair_->GetComponent<CopyChair>()->awoken()) << "the template never wakes";
    EXPECT_FALSE(seat_->GetComponent<CopySeat>()->awoken());
    engine_->Step();
    // Exactly one: the copy's Seat starts in the step, the template's does not.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Seat.Start"), 1);

    // Copying a live object wakes the copy, not the original again.
    journal.clear();
    SceneObject* second = SceneObject::Instantiate(copy);
    EXPECT_EQ(second->name(), "Chair(Clone)(Clone)");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Seat.Awake"), 1);
    // The source was itself a copy, so its references led to its own Seat and had to be mapped
    // once more.
    EXPECT_EQ(second->GetComponent<CopyChair>()->seat.Get(), second->GetChild(0));
    EXPECT_EQ(second->GetComponent<CopyChair>()->outside.Get(), outside_);
}

TEST_F(Instantiate, InactiveOrDisabledPartsStayThatWay) {
    seat_->SetActive(false);
    SceneObject* copy = SceneObject::Instantiate(chair_);
    SceneObject* seat = copy->GetChild(0);
    EXPECT_FALSE(seat->activeSelf());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Seat.Awake"), 0);
    // Waking was put off, not skipped: switching the object on wakes it at once.
    seat->SetActive(true);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Seat.Awake"), 1);

    // A disabled component is copied disabled: it wakes but is not enabled.
    seat_->SetActive(true);
    seat_->GetComponent<CopySeat>()->SetEnabled(false);
    journal.clear();
    SceneObject* again = SceneObject::Instantiate(chair_);
    EXPECT_FALSE(again->GetChild(0)->GetComponent<CopySeat>()->enabled());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Seat.Awake"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Seat.OnEnable"), 0);

    // An inactive root gives an inactive copy.
    chair_->SetActive(false);
    journal.clear();
    SceneObject* sleeping = SceneObject::Instantiate(chair_);
    EXPECT_FALSE(sleeping->activeSelf());
    EXPECT_EQ(journal, std::vector<std::string>{"Seat.OnAfterLoad"}) << "fields are set, nothing wakes";
}

TEST_F(Instantiate, AComponentOfAnUnregisteredTypeIsLeftOutWithAnError) {
    // leg0_ is the second child of the chair, hence GetChild(1) on the copy below.
    leg0_->AddComponent<NotRegistered>();
    SceneObject* copy = SceneObject::Instantiate(chair_);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "NotRegistered")) << "the error names the type";
    EXPECT_EQ(copy->GetChild(1)->GetComponent<NotRegistered>(), nullptr);
    EXPECT_NE(copy->GetComponent<CopyChair>(), nullptr) << "the rest is copied";
}

TEST_F(Instantiate, PlacementUnderAParentOrInTheWorld) {
    auto* holder = SceneObject::Create("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    holder->transform()->SetLocalScale({2, 2, 2});
    auto* live = SceneObject::Create("Live", holder);
    // In world space this is 10 + 2 * 1 = 12 on x, the number that the checks on the kept world
    // pose look for.
    live->transform()->SetLocalPosition({1, 0, 0});

    auto* parent = SceneObject::Create("Parent");
    parent->transform()->SetPosition({0, 5, 0});

    // Local pose kept under the new parent.
    SceneObject* local = SceneObject::Instantiate(live, parent, false);
    EXPECT_EQ(local->parent(), parent);
    ExpectNear(local->transform()->localPosition(), {1, 0, 0});
    // World pose kept.
    SceneObject* world = SceneObject::Instantiate(live, parent, true);
    // Under a parent at (0,5,0) this takes a local position of (12,-5,0); the holder's scale of 2
    // must move into the copy as well.
    ExpectNear(world->transform()->position(), {12, 0, 0});
    ExpectNear(world->transform()->lossyScale(), {2, 2, 2});
    // No parent: a root of the active scene at the original's world pose.
    SceneObject* root = SceneObject::Instantiate(live);
    EXPECT_EQ(root->parent(), nullptr);
    ExpectNear(root->transform()->position(), {12, 0, 0});
    // At a given world pose.
    const glm::quat yaw = Transform::EulerToQuat({0, 90, 0});
    // The pose is in world space even with a parent, so the copy's local position becomes
    // (3,-1,5). The yaw of 90 turns its forward from +z to +x.
    SceneObject* placed = SceneObject::Instantiate(chair_, glm::vec3(3, 4, 5), yaw, parent);
    EXPECT_EQ(placed->parent(), parent);
    ExpectNear(placed->transform()->position(), {3, 4, 5});
    ExpectNear(placed->transform()->forward(), {1, 0, 0});

    // A null original gives null and a logged error, so callers have to check the result.
    EXPECT_EQ(SceneObject::Instantiate(nullptr), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "null"));
}

TEST_F(Instantiate, ASpecialisedTransformIsCopiedByItsType) {
    // The added WideTransform serves as the leg's transform, so the copy's transform() must be of
    // that type too.
    auto* rect = static_cast<WideTransform*>(leg0_->AddComponent(std::make_unique<WideTransform>()));
    rect->width = 300.0f;
    rect->SetLocalPosition({1, 2, 3});
    SceneObject* copy = SceneObject::Instantiate(chair_);
    auto* copied = dynamic_cast<WideTransform*>(copy->GetChild(1)->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->width, 300.0f);
    ExpectNear(copied->localPosition(), {1, 2, 3});
}

TEST_F(Instantiate, CopyAndDestroyLeaveNoObjectsBehind) {
    // Counts live objects of all kinds, so it is taken after the fixture has built its own.
    const std::size_t before = Object::LiveCount();
    SceneObject* copy = SceneObject::Instantiate(chair_);
    EXPECT_GT(Object::LiveCount(), before);
    // Immediate, because the next line counts without a frame in between.
    SceneObject::DestroyImmediate(copy);
    EXPECT_EQ(Object::LiveCount(), before);
}

}  // namespace
