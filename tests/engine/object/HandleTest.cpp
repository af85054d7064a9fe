/*
 * Checks that a Handle notices the death of its object: it then tests false and gives null, does
 * not revive when the slot is reused, and keeps its identity through an upcast. The objects are
 * deleted directly, without a running engine.
 */
#include <gtest/gtest.h>

#include "engine/object/Handle.h"

namespace {

struct Probe : engine::Object {};

TEST(Handle, TestsFalseAfterItsObjectDies) {
    auto* probe = new Probe();
    engine::Handle<Probe> h(probe);
    EXPECT_TRUE(h);
    EXPECT_EQ(h.Get(), probe);
    delete probe;
    EXPECT_FALSE(h);
    EXPECT_EQ(h.Get(), nullptr);
}

TEST(Handle, ReusedSlotDoesNotRevive) {
    auto* first = new Probe();
    engine::Handle<Probe> old(first);
    const auto slot = first->Slot();
    delete first;
    auto* second = new Probe();  // takes the freed slot
    // Confirms that the slot really was reused; otherwise the next check would prove nothing.
    EXPECT_EQ(second->Slot(), slot);
    EXPECT_FALSE(old);
    EXPECT_NE(second->GetInstanceID(), 0);
    delete second;
}

TEST(Handle, DefaultAndNullAreEmpty) {
    engine::Handle<Probe> a;
    engine::Handle<Probe> b(nullptr);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(a == nullptr);
}

}  // namespace

namespace {

struct Derived : Probe {};

TEST(Handle, UpcastOfADeadHandleKeepsItsIdentity) {
    auto* d = new Derived();
    engine::Handle<Derived> hd(d);
    engine::Handle<engine::Object> before(hd);
    delete d;
    // Made after the delete, so the upcast must work without the object.
    engine::Handle<engine::Object> after(hd);
    EXPECT_TRUE(before == after);
    EXPECT_FALSE(after);
}

}  // namespace
