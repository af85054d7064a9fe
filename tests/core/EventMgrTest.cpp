/*
 * Checks an event bus that keeps handlers under enumeration values and calls them with a std::any
 * message. The bus is a single shared instance that outlasts each test, so the fixture clears the
 * keys its tests use. Handlers may be bound to an ObservableLife component, in which case they
 * leave together with its object. The last test needs no engine and fixes the key numbers, which
 * must not overlap between enumerations.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/EventMgr.h"
#include "core/ObservableLife.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

using engine::SceneObject;

namespace {

class EventBus : public GameFixture {
protected:
    // The handlers capture the fixture, so one left registered would be called later on a
    // destroyed object. A test that uses another key must have it removed here too.
    void TearDown() override {
        EventMgr::Ins().UnRegHandler(EShop::OnGoldNumChanged);
        EventMgr::Ins().UnRegHandler(ELaunch::UpdateProgress);
        EventMgr::Ins().UnRegHandler(ETask::UpdateTaskState);
        GameFixture::TearDown();
    }
    std::vector<std::string> calls;
};

TEST_F(EventBus, HandlersRunInOrderWithTheMessage) {
    auto& bus = EventMgr::Ins();
    bus.RegHandler(EShop::OnGoldNumChanged, [this](const std::any& m) {
        // any_cast throws unless the message holds exactly an int, so sender and handler must
        // agree on the type.
        calls.push_back("a" + std::to_string(std::any_cast<int>(m)));
    });
    bus.RegHandler(EShop::OnGoldNumChanged, [this](const std::any& m) {
        calls.push_back("b" + std::to_string(std::any_cast<int>(m)));
    });
    bus.Notify(EShop::OnGoldNumChanged, std::any(7));
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));

    // A key without handlers, and one whose list was removed, do nothing.
    bus.Notify(ELaunch::UpdateProgress, std::any(1));
    // Without a handler argument the whole list under the key goes.
    bus.UnRegHandler(EShop::OnGoldNumChanged);
    bus.Notify(EShop::OnGoldNumChanged, std::any(8));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventBus, TheSameHandlerIsKeptOnceAndRemovedExactly) {
    auto& bus = EventMgr::Ins();
    // The handlers are kept in variables because removal needs the same Handler again; copies of
    // one count as equal, so registering it twice leaves a single entry.
    EventMgr::Handler first([this](const std::any&) { calls.push_back("first"); });
    EventMgr::Handler second([this](const std::any&) { calls.push_back("second"); });
    bus.RegHandler(ETask::UpdateTaskState, first);
    bus.RegHandler(ETask::UpdateTaskState, first);
    bus.RegHandler(ETask::UpdateTaskState, second);
    EXPECT_EQ(bus.HandlerCount(ETask::UpdateTaskState), 2u);

    bus.UnRegHandler(ETask::UpdateTaskState, first);
    bus.Notify(ETask::UpdateTaskState);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(EventBus, AHandlerBoundToAnObjectLeavesWhenItIsDestroyed) {
    auto& bus = EventMgr::Ins();
    SceneObject* owner = SceneObject::Create("Owner");
    auto* life = owner->AddComponent<ObservableLife>();
    bus.RegHandler(ELaunch::UpdateProgress, [this](const std::any&) { calls.push_back("bound"); }, life);
    bus.RegHandler(ELaunch::UpdateProgress, [this](const std::any&) { calls.push_back("free"); });
    // Binding uses the component passed in and adds no further one to the object.
    EXPECT_EQ(owner->GetComponents<ObservableLife>().size(), 1u);  // reuses the life component

    bus.Notify(ELaunch::UpdateProgress);
    SceneObject::Destroy(owner);
    // Destroy takes effect during the step, and the bound handler leaves with the object while the
    // free one stays.
    engine_->Step();
    EXPECT_EQ(bus.HandlerCount(ELaunch::UpdateProgress), 1u);
    bus.Notify(ELaunch::UpdateProgress);
    EXPECT_EQ(calls, (std::vector<std::string>{"bound", "free", "free"}));
}

TEST_F(EventBus, AHandlerBoundToANeverWokenObjectIsDroppedOnceItDies) {
    auto& bus = EventMgr::Ins();
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    auto* life = hidden->AddComponent<ObservableLife>();  // no Awake: its destroy step never runs
    bus.RegHandler(ELaunch::UpdateProgress, [this](const std::any&) { calls.push_back("dead"); }, life);
    SceneObject::DestroyImmediate(hidden);
    bus.Notify(ELaunch::UpdateProgress);
    EXPECT_TRUE(calls.empty());
    // The dead entry was not called, and by the time Notify returned it had been removed from the
    // list.
    EXPECT_EQ(bus.HandlerCount(ELaunch::UpdateProgress), 0u);
}

TEST_F(EventBus, HandlersMayChangeTheListWhileCalled) {
    auto& bus = EventMgr::Ins();
    // The variable is declared before its lambda so that the lambda can refer to it and remove
    // itself. It is captured by reference, so it must outlive both Notify calls.
    EventMgr::Handler once;
    once = EventMgr::Handler([&](const std::any&) {
        calls.push_back("once");
        bus.UnRegHandler(EShop::OnGoldNumChanged, once);
    });
    bus.RegHandler(EShop::OnGoldNumChanged, once);
    bus.RegHandler(EShop::OnGoldNumChanged, [](const std::any&) { throw std::runtime_error("handler broke"); });
    bus.RegHandler(EShop::OnGoldNumChanged, [this](const std::any&) { calls.push_back("last"); });
    // The first handler removes itself and the second throws, yet the last must still be reached.
    // The second round therefore adds only another "last".
    bus.Notify(EShop::OnGoldNumChanged);
    bus.Notify(EShop::OnGoldNumChanged);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "last", "last"}));
    // The throwing handler stays registered, so it is logged once in each round.
    EXPECT_EQ(CountLogs(engine::LogType::Exception), 2);
}

TEST(NotifyKeys, NoTwoEnumerationsShareANumber) {
    const std::vector<std::uint16_t> ends = {
        static_cast<std::uint16_t>(ECapture::End), static_cast<std::uint16_t>(EGallery::OnImgCardClick),
        static_cast<std::uint16_t>(EGallery::End), static_cast<std::uint16_t>(EShop::OnGoldNumChanged),
        static_cast<std::uint16_t>(EShop::End), static_cast<std::uint16_t>(ETask::UpdateTaskState),
        static_cast<std::uint16_t>(ETask::End), static_cast<std::uint16_t>(ELaunch::UpdateProgress),
        static_cast<std::uint16_t>(ELaunch::End)};
    // Each End is followed by the next enumeration's first value: 2 then 3, 4 then 5, 14 then 15,
    // 20 then 21. Adding a key moves the End of its group, and the groups after it must still
    // start above that number.
    EXPECT_EQ(ends, (std::vector<std::uint16_t>{2, 3, 4, 5, 14, 15, 20, 21, 22}));
    static_assert(NotifyKey<EShop>);
    static_assert(!NotifyKey<engine::LogType>);  // only 16-bit unsigned enumerations are keys
}

}  // namespace
