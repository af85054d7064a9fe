#include <gtest/gtest.h>

#include <vector>

#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using ComponentLookup = EngineFixture;

// An interface some components have and others do not, across unrelated branches.
class IServes {
public:
    virtual ~IServes() = default;
    virtual int Serves() const = 0;
};
class Table : public Component {};
class ServingTable : public Table, public IServes {
public:
    int Serves() const override { return 2; }
};
class Waiter : public Component, public IServes {
public:
    int Serves() const override { return 1; }
};
class Plant : public Component {};

// Lookups remember which dynamic types are not what was asked for; a type's answer must never
// leak to another type, to another target, or to a derived type.
TEST_F(ComponentLookup, EachLookupAnswersForTheDynamicTypeAndTarget) {
    auto* a = SceneObject::Create("a");
    a->AddComponent<Table>();
    a->AddComponent<Plant>();
    Waiter* waiter = a->AddComponent<Waiter>();
    auto* b = SceneObject::Create("b");
    Table* plainTable = b->AddComponent<Table>();
    ServingTable* serving = b->AddComponent<ServingTable>();
    Waiter* second = b->AddComponent<Waiter>();

    // Each asked twice: the second answer comes from what the first remembered.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(a->GetComponent<IServes>(), nullptr);
        EXPECT_EQ(a->GetComponent<IServes>()->Serves(), 1) << "a table is no server, the waiter is";
        EXPECT_EQ(a->GetComponent<Waiter>(), waiter);
        EXPECT_EQ(b->GetComponent<IServes>(), static_cast<IServes*>(serving)) << "a derived table serves";
        EXPECT_EQ(b->GetComponent<Table>(), plainTable);
        EXPECT_EQ(b->GetComponentExact<ServingTable>(), serving);
        EXPECT_EQ(b->GetComponent<Plant>(), nullptr);
        const std::vector<Table*> tables = b->GetComponents<Table>();
        EXPECT_EQ(tables, (std::vector<Table*>{plainTable, serving}));
        const std::vector<IServes*> servers = b->GetComponents<IServes>();
        EXPECT_EQ(servers, (std::vector<IServes*>{serving, second}));
        const Component* asComponent = serving;
        EXPECT_EQ(ComponentCast<ServingTable>(asComponent), serving);
        EXPECT_EQ(ComponentCast<Waiter>(asComponent), nullptr);
        EXPECT_EQ(ComponentCast<Component>(plainTable), plainTable);
        EXPECT_EQ(ComponentCast<Table>(static_cast<Component*>(nullptr)), nullptr);
    }
    // One being destroyed is passed over; the next of its kind answers.
    SceneObject::Destroy(serving);
    EXPECT_EQ(b->GetComponent<IServes>(), static_cast<IServes*>(second));
}

}  // namespace
