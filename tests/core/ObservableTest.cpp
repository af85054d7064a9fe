/*
 * Checks Delegate equality and the Observable built on it. AddListener uses that equality to drop
 * repeats, and SetValue compares, calls the listeners and only then stores the new value. An empty
 * current value is replaced without a call, and a listener that throws stops neither the others
 * nor the store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Delegate.h"
#include "core/Observable.h"
#include "support/GameFixture.h"

namespace {

struct Counter {
    std::vector<int> seen;
    void On(const int& v) { seen.push_back(v); }
    // Has the same signature as On, so only the method itself can tell the two delegates apart.
    void Other(const int& v) { seen.push_back(-v); }
};

std::vector<int> freeSeen;
void FreeListener(const int& v) { freeSeen.push_back(v); }

TEST(DelegateIdentity, EqualWhenTheyCallTheSameThing) {
    Counter a;
    Counter b;
    EXPECT_EQ(Delegate<const int&>(&a, &Counter::On), Delegate<const int&>(&a, &Counter::On));
    EXPECT_FALSE(Delegate<const int&>(&a, &Counter::On) == Delegate<const int&>(&b, &Counter::On));
    EXPECT_FALSE(Delegate<const int&>(&a, &Counter::On) == Delegate<const int&>(&a, &Counter::Other));
    EXPECT_EQ(Delegate<const int&>(&FreeListener), Delegate<const int&>(&FreeListener));

    // A lambda has no address to compare, so equality follows the delegate: a copy is equal, while
    // a second lambda with the same body is not.
    Delegate<const int&> lambda([](const int&) {});
    Delegate<const int&> copy = lambda;
    EXPECT_EQ(lambda, copy);
    EXPECT_FALSE(lambda == Delegate<const int&>([](const int&) {}));

    int key = 0;
    // With Keyed the address of `key` is the identity, so two different lambdas under one key
    // count as the same listener.
    const auto keyed = Delegate<const int&>::Keyed(&key, [](const int&) {});
    EXPECT_EQ(keyed, Delegate<const int&>::Keyed(&key, [](const int&) {}));
}

TEST(ObservableValue, NotifiesOnChangeBeforeStoring) {
    Observable<int> value(5);  // no notification for the starting value
    std::vector<std::pair<int, int>> calls;  // (new, read inside)
    value.AddListener([&](const int& v) { calls.emplace_back(v, value.Value()); });

    value.SetValue(5);  // same value: nothing
    value.SetValue(7);
    EXPECT_EQ(value.Value(), 7);
    ASSERT_EQ(calls.size(), 1u);
    // The listener got 7 while Value() still gave 5; a listener that needs the new value must use
    // its argument.
    EXPECT_EQ(calls[0], std::make_pair(7, 5));
}

TEST(ObservableValue, TheSameListenerIsAddedOnce) {
    Counter c;
    Observable<int> value;
    value.AddListener({&c, &Counter::On});
    value.AddListener({&c, &Counter::On});
    value.AddListener(&FreeListener);
    value.AddListener(&FreeListener);
    // freeSeen is shared by the whole process and keeps what earlier notifications left in it.
    freeSeen.clear();
    // The value began as 0, so 3 is a change. Zero is not an empty value in the sense of the next
    // test.
    value.SetValue(3);
    EXPECT_EQ(value.ListenerCount(), 2u);
    EXPECT_EQ(c.seen, std::vector<int>{3});
    EXPECT_EQ(freeSeen, std::vector<int>{3});
}

TEST(ObservableValue, AnEmptyCurrentValueDoesNotNotify) {
    Observable<std::shared_ptr<int>> shared;
    int calls = 0;
    shared.AddListener([&](const std::shared_ptr<int>&) { ++calls; });
    shared.SetValue(std::make_shared<int>(1));  // from null: stored silently
    EXPECT_EQ(calls, 0);
    shared.SetValue(std::make_shared<int>(2));
    EXPECT_EQ(calls, 1);

    // The counter runs on from 1: going from no text to "a" leaves it there, and "a" to "b" makes
    // it 2.
    Observable<std::optional<std::string>> text;
    text.AddListener([&](const std::optional<std::string>&) { ++calls; });
    text.SetValue(std::string("a"));
    EXPECT_EQ(calls, 1);
    text.SetValue(std::string("b"));
    EXPECT_EQ(calls, 2);
}

using ObservableGuard = GameFixture;

TEST_F(ObservableGuard, AThrowingListenerIsLoggedAndTheValueStillChanges) {
    Observable<int> value(1);
    int after = 0;
    // Added ahead of the recording listener, so that `after` shows whether the calls went on past
    // the exception.
    value.AddListener([](const int&) { throw std::runtime_error("listener broke"); });
    value.AddListener([&](const int& v) { after = v; });
    value.SetValue(2);
    EXPECT_EQ(value.Value(), 2);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "listener broke"));
}

}  // namespace
