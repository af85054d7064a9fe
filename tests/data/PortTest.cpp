/*
 * Exercises Port<CounterPort>, the static slot through which callers reach the bound receiver or,
 * with none bound, the interface's own defaults. The number from Count() tells who answered: -1
 * for the base, 7 for the component, and a chosen value for a fake. Since bindings are static
 * rather than held by a test, the first case depends on starting with nothing bound.
 */
#include <gtest/gtest.h>

#include "data/Port.h"
#include "data/RunState.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"
#include "support/ScopedPort.h"

namespace {

// Left concrete so that an unbound port can answer with it; -1 is returned by no receiver here.
class CounterPort {
public:
    virtual ~CounterPort() = default;
    virtual int Count() const { return -1; }
};

class Counter : public engine::Component, public CounterPort {
public:
    int Count() const override { return 7; }
};

struct FakeCounter : CounterPort {
    int value = 0;
    int Count() const override { return value; }
};

class PortBinding : public GameFixture {};

TEST_F(PortBinding, AMissingOrDestroyedReceiverReadsAsTheBase) {
    EXPECT_FALSE(Port<CounterPort>::Bound());
    EXPECT_EQ(Port<CounterPort>::Get().Count(), -1);

    auto* object = engine::SceneObject::Create("Counter");
    auto* counter = object->AddComponent<Counter>();
    Port<CounterPort>::Bind(*counter);
    EXPECT_EQ(Port<CounterPort>::Get().Count(), 7);

    // Nothing calls Unbind here: the port has to notice for itself that the component went with
    // its object.
    engine::SceneObject::DestroyImmediate(object);
    EXPECT_FALSE(Port<CounterPort>::Bound());
    EXPECT_EQ(Port<CounterPort>::Get().Count(), -1);
}

TEST_F(PortBinding, UnbindLeavesALaterReceiverAndAResetUnbindsAll) {
    FakeCounter first, second;
    first.value = 1;
    second.value = 2;
    Port<CounterPort>::BindPlain(first);
    Port<CounterPort>::BindPlain(second);
    Port<CounterPort>::Unbind(first);  // the first left after the second took over
    EXPECT_EQ(Port<CounterPort>::Get().Count(), 2);

    RunState::Reset();
    EXPECT_EQ(Port<CounterPort>::Get().Count(), -1);
}

TEST_F(PortBinding, AScopedFakePutsBackWhatWasBound) {
    FakeCounter outer, inner;
    outer.value = 3;
    inner.value = 4;
    Port<CounterPort>::BindPlain(outer);
    {
        test::ScopedPort<CounterPort> scoped(inner);
        EXPECT_EQ(Port<CounterPort>::Get().Count(), 4);
    }
    EXPECT_EQ(Port<CounterPort>::Get().Count(), 3);
}

}  // namespace
