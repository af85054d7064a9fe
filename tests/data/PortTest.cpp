#include <gtest/gtest.h>

#include "data/Port.h"
#include "data/RunState.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"
#include "support/PortRelay.h"
#include "support/ScopedPort.h"

namespace {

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

// A fake pinned before the game loads its screens keeps answering once the real receiver binds;
// the relay reaches the receiver underneath, and it answers again after the scope.
TEST_F(PortBinding, APinnedFakeStaysOverAReceiverThatBindsLater) {
    FakeCounter fake;
    fake.value = 5;
    test::PortRelay<CounterPort> relay;
    {
        test::ScopedPort<CounterPort> scoped(fake);
        EXPECT_TRUE(Port<CounterPort>::Bound());
        EXPECT_EQ(relay.Next().Count(), -1) << "nothing underneath yet";
        engine::SceneObject* host = engine::SceneObject::Create("Counter");
        Port<CounterPort>::Bind(*host->AddComponent<Counter>());
        EXPECT_EQ(Port<CounterPort>::Get().Count(), 5);
        EXPECT_EQ(relay.Next().Count(), 7);
        engine::SceneObject::DestroyImmediate(host);
        EXPECT_EQ(relay.Next().Count(), -1) << "a destroyed receiver reads as the base";
        RunState::Reset();
        EXPECT_EQ(Port<CounterPort>::Get().Count(), 5) << "a new run keeps the test's fake";
        Port<CounterPort>::Bind(*engine::SceneObject::Create("Again")->AddComponent<Counter>());
    }
    EXPECT_EQ(Port<CounterPort>::Get().Count(), 7);
}

}  // namespace
