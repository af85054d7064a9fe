/*
 * Sends pointer input through the UI event system to one button and checks which listener
 * callbacks run and in what order. The fixture builds the button on a canvas, attaches a listener
 * and assigns callbacks that append entries such as "click:Retry" to a shared list. Tests then
 * press, drag or select through the event system and compare that list. Input is delivered inside
 * the calls themselves; only selection updates and removal need a step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventTriggerListener.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "support/GameFixture.h"
#include "support/UiTestSupport.h"

using engine::SceneObject;

namespace {

class PointerBinding : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneObject* canvas = uitest::MakeCanvas("UIMain");
        button = uitest::MakeNode("Retry", canvas, {300, 120});
        uitest::AddImage(button);
        listener = EventTriggerListener::Get(button);
        auto note = [this](const char* what) {
            // The inner lambda copies the pointer to the name, which stays valid because string
            // literals live as long as the program. The outer lambda may therefore end with SetUp.
            return [this, what](SceneObject* go) { events.push_back(std::string(what) + ":" + go->name()); };
        };
        auto noteDrag = [this](const char* what) {
            return [this, what](SceneObject* go, engine::PointerEventData& e) {
                events.push_back(std::string(what) + ":" + go->name());
                // The drag callbacks also receive the event data, so the last position can be
                // compared with the end of the movement.
                lastDragPosition = e.position;
            };
        };
        listener->onClick = note("click");
        listener->onDown = note("down");
        listener->onUp = note("up");
        listener->onEnter = note("enter");
        listener->onExit = note("exit");
        listener->onSelect = note("select");
        listener->onUpdateSelect = note("updateSelect");
        listener->onBeginDrag = noteDrag("beginDrag");
        listener->onDrag = noteDrag("drag");
        listener->onEndDrag = noteDrag("endDrag");
        es = engine::EventSystem::current();
    }

    int Count(const std::string& event) const {
        int n = 0;
        // The whole entry must match, so "select:Retry" is not counted among "updateSelect:Retry".
        for (auto& e : events) n += e == event ? 1 : 0;
        return n;
    }

    SceneObject* button = nullptr;
    EventTriggerListener* listener = nullptr;
    engine::EventSystem* es = nullptr;
    std::vector<std::string> events;
    glm::vec2 lastDragPosition{0.0f};
};

TEST_F(PointerBinding, ATapCallsBackWithTheObjectInEventOrder) {
    const glm::vec2 centre = uitest::Centre(button);
    es->PointerDown(0, centre);
    es->PointerUp(0, centre);
    // A finger that lifts also leaves the object.
    EXPECT_EQ(events, (std::vector<std::string>{"enter:Retry", "down:Retry", "up:Retry", "click:Retry",
                                                "exit:Retry"}));
}

TEST_F(PointerBinding, ADragAcrossTheButtonIsNoClick) {
    const glm::vec2 centre = uitest::Centre(button);
    es->Drag(centre - glm::vec2(100.0f, 0.0f), centre + glm::vec2(100.0f, 0.0f), 4);
    EXPECT_EQ(Count("click:Retry"), 0);
    EXPECT_EQ(Count("beginDrag:Retry"), 1);
    // How many drag calls arrive depends on how the movement is divided, so only a minimum is
    // checked; begin and end come exactly once.
    EXPECT_GE(Count("drag:Retry"), 1);
    EXPECT_EQ(Count("endDrag:Retry"), 1);
    EXPECT_EQ(Count("up:Retry"), 1);
    EXPECT_EQ(lastDragPosition, centre + glm::vec2(100.0f, 0.0f));

    // The listener's own rule, whoever sends the click: a click that ends a drag calls nothing.
    engine::PointerEventData endOfDrag;
    endOfDrag.dragging = true;
    events.clear();
    // Calling the listener directly goes round the event system, which would not have sent this
    // click. The list was cleared first so that only this call can add to it.
    listener->OnPointerClick(endOfDrag);
    EXPECT_TRUE(events.empty());
}

TEST_F(PointerBinding, SelectionAndItsPerFrameUpdate) {
    es->SetSelectedGameObject(button);
    // Selecting calls back at once, while updateSelect comes once in each frame that follows.
    EXPECT_EQ(Count("select:Retry"), 1);
    engine_->RunFrames(2);
    EXPECT_EQ(Count("updateSelect:Retry"), 2);
}

TEST_F(PointerBinding, UnassignedCallbacksAndThrowingOnesAreHarmless) {
    listener->onDown = nullptr;
    // Up comes before click in a tap, so the click counted below shows that the exception did not
    // cut the sequence short.
    listener->onUp = [](SceneObject*) { throw std::runtime_error("screen not ready"); };
    EXPECT_TRUE(es->Tap(uitest::Centre(button)));
    EXPECT_EQ(Count("click:Retry"), 1);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "screen not ready"));
}

TEST_F(PointerBinding, GetReusesTheListenerAndDelRemovesIt) {
    // Get adds a listener only when the object has none, so callers share one listener and its
    // callbacks.
    EXPECT_EQ(EventTriggerListener::Get(button), listener);
    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
    EventTriggerListener::Del(nullptr);

    // The handle is taken before removal because the raw pointer may not be used afterwards.
    const engine::Handle<EventTriggerListener> old(listener);
    EventTriggerListener::Del(button);
    engine_->Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(button->GetComponent<EventTriggerListener>(), nullptr);
    es->Tap(uitest::Centre(button));
    // The callbacks belonged to the removed listener, so the tap reaches none of them.
    EXPECT_TRUE(events.empty());

    EventTriggerListener* fresh = EventTriggerListener::Get(button);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->onClick);  // empty until a caller assigns it
}

}  // namespace
