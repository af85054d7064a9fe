/*
 * Checks that component types can be registered in any order, and again while running, with base
 * links, inherited fields and message lookup still coming out right. The first test uses a
 * three-level chain registered from leaf to base during static initialization. The second asks
 * questions before a base is registered and repeats them after each new registration, using one
 * component that stays alive throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Holds the field and the message the leaf is expected to inherit two levels down.
class RegBase : public Component {
public:
    int hits = 0;
    float speed = 1.0f;
    void Hit() { ++hits; }
};

class RegMiddle : public RegBase {
public:
    std::string label;
};

class RegLeaf : public RegMiddle {
public:
    bool Done() const { return hits > 0; }
};

// Registered leaf first, base last: the order static registrations in different files may run in.
const bool leaf = TypeRegistry::Register<RegLeaf>("RegLeaf").Base<RegMiddle>().Done();
// Variables in one source file are initialized from top to bottom, so moving these three lines
// would change the order under test.
const bool middle =
    TypeRegistry::Register<RegMiddle>("RegMiddle").Base<RegBase>().Field("label", &RegMiddle::label).Done();
const bool base =
    TypeRegistry::Register<RegBase>("RegBase").Field("speed", &RegBase::speed).Message("Hit", &RegBase::Hit).Done();

using TypeRegistryOrder = EngineFixture;

TEST_F(TypeRegistryOrder, ATypeRegisteredBeforeItsBasesStillInheritsFromThem) {
    ASSERT_TRUE(leaf && middle && base);
    const ComponentType* type = TypeRegistry::Find<RegLeaf>();
    ASSERT_NE(type, nullptr);
    // Compares pointers: the base link must lead to the very entry Find returns, not to an equal
    // copy.
    EXPECT_EQ(TypeRegistry::BaseOf(*type), TypeRegistry::Find<RegMiddle>());
    EXPECT_TRUE(TypeRegistry::IsA(*type, "RegBase"));
    EXPECT_FALSE(TypeRegistry::IsA(*TypeRegistry::Find<RegBase>(), "RegLeaf"));

    std::vector<std::string> names;
    for (const FieldInfo* f : TypeRegistry::AllFields(*type)) names.push_back(f->name);
    EXPECT_EQ(names, (std::vector<std::string>{"speed", "label"})) << "bases first";

    auto* go = SceneObject::Create("Thing");
    auto* c = go->AddComponent<RegLeaf>();
    // One component answers to its base types' names too; no separate base component is created.
    EXPECT_EQ(go->GetComponent("RegBase"), c);
    EXPECT_EQ(go->GetComponent("RegMiddle"), c);
    // The leaf registered no message of its own, so the lookup has to climb past RegMiddle to
    // RegBase.
    EXPECT_TRUE(go->SendMessage("Hit"));
    EXPECT_TRUE(c->Done());
    // A type with no registered base ends the chain.
    EXPECT_EQ(TypeRegistry::BaseOf(*TypeRegistry::Find<RegBase>()), nullptr);
}

// Registered while the game runs, after messages were already sent to them: every earlier
// answer (no such message, no base, the base's method, the old name) must give way.
class LateBase : public Component {
public:
    int rang = 0;
    void Ring() { ++rang; }
};

class LateChild : public LateBase {
public:
    int loud = 0;
    void RingLoud() { ++loud; }
};

class LateRenamed : public Component {};

TEST_F(TypeRegistryOrder, RegisteringAgainReplacesAnswersGivenBefore) {
    // Names a base that has no entry yet. The link stays open and must take effect once LateBase
    // is registered.
    TypeRegistry::Register<LateChild>("LateChild").Base<LateBase>().Done();
    auto* go = SceneObject::Create("Bell");
    auto* c = go->AddComponent<LateChild>();
    // Asked twice, so a repeated miss is covered before the answer has to change.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(go->SendMessage("Ring")) << "the base isn't registered yet";
    EXPECT_FALSE(TypeRegistry::IsA(*TypeRegistry::Find<LateChild>(), "LateBase"));

    TypeRegistry::Register<LateBase>("LateBase").Message("Ring", &LateBase::Ring).Done();
    EXPECT_TRUE(TypeRegistry::IsA(*TypeRegistry::Find<LateChild>(), "LateBase"));
    EXPECT_TRUE(go->SendMessage("Ring"));
    EXPECT_TRUE(go->SendMessage("Ring"));
    // The component existed before its base was registered and still receives both messages, so
    // lookup doesn't depend on when it was created.
    EXPECT_EQ(c->rang, 2);

    // Replaces the earlier entry for the same class. "Ring" now leads to RingLoud, so rang stays
    // at 2 while loud becomes 1.
    TypeRegistry::Register<LateChild>("LateChild").Base<LateBase>().Message("Ring", &LateChild::RingLoud).Done();
    EXPECT_TRUE(go->SendMessage("Ring"));
    EXPECT_EQ(c->rang, 2) << "the type's own method comes before its base's";
    EXPECT_EQ(c->loud, 1);

    TypeRegistry::Register<LateRenamed>("LateRenamedOld").Done();
    ASSERT_NE(TypeRegistry::Find<LateRenamed>(), nullptr);
    EXPECT_EQ(TypeRegistry::Find<LateRenamed>()->name, "LateRenamedOld");
    // The class is the key here: registering it under a second name changes the name that Find
    // reports.
    TypeRegistry::Register<LateRenamed>("LateRenamedNew").Done();
    ASSERT_NE(TypeRegistry::Find<LateRenamed>(), nullptr);
    EXPECT_EQ(TypeRegistry::Find<LateRenamed>()->name, "LateRenamedNew");
}

}  // namespace
