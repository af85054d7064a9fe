/*
 * Injects raw touches and checks what Input reports frame by frame, to game code in Update and to
 * the UI. Injected events wait in a queue until the next engine step takes them in, so a test
 * injects first, steps, and then reads the touches. A touch goes from Began through Moved or
 * Stationary to Ended or Canceled, and is dropped in the step after that. The rule that shapes
 * many of the checks is that a down and an up of one finger never share a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using TouchInput = EngineFixture;

// What game code sees of the touches in its Update.
class TouchProbe : public Component {
public:
    // One entry per Update, each a copy of that frame's touches, so older frames can still be read
    // after the input has moved on.
    std::vector<std::vector<Touch>> seen;
    void Update() override { seen.push_back(Input::touches()); }
};

TEST_F(TouchInput, PhasesAcrossFrames) {
    auto* probe = SceneObject::Create("Probe")->AddComponent<TouchProbe>();
    engine_->Step();  // the probe starts

    Input::InjectTouchDown(0, {100, 200});
    engine_->Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a touch injected before a frame begins in it";
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
    ASSERT_EQ(probe->seen.back().size(), 1u);
    EXPECT_EQ(probe->seen.back()[0].phase, TouchPhase::Began) << "Update sees the touch in the same frame";

    engine_->Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // From (100, 200) the two moves end at (130, 190). The delta spans the whole frame, (30, -10),
    // and isn't just the last step of (20, -10).
    Input::InjectTouchMove(0, {110, 200});
    Input::InjectTouchMove(0, {130, 190});
    engine_->Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10)) << "moves within one frame add up";

    engine_->Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    Input::InjectTouchUp(0, {140, 190});
    engine_->Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, 0));
    engine_->Step();
    EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
    EXPECT_TRUE(probe->seen.back().empty());
}

TEST_F(TouchInput, ADownAndAnUpTogetherTakeTwoFrames) {
    Input::InjectTouchDown(3, {10, 10});
    Input::InjectTouchMove(3, {20, 10});
    Input::InjectTouchUp(3);
    // Asked before any step: the answer comes from the queued events, not from the touches now on
    // the screen.
    EXPECT_FALSE(Input::IsFingerBusy(3)) << "the last queued event lifts it";
    engine_->Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 10));
    engine_->Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(20, 10)) << "the move waited with the up";
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, 0));

    // A finger lifted and put down again in one batch: the new touch starts a frame later.
    Input::InjectTouchDown(3, {50, 50});
    // The lift was already taken in by the step before, so this step drops the ended touch and
    // begins the new one under the same id. The count stays at one.
    engine_->Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(TouchInput, TwoFingersKeepTheirOrderAndIds) {
    Input::InjectTouchDown(1, {10, 10});
    Input::InjectTouchDown(0, {90, 90});
    engine_->Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // Touches are listed in the order the fingers went down, not by id. Once finger 1 is gone,
    // finger 0 moves up to index 0, so code that follows a finger has to compare fingerId and not
    // keep an index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    Input::InjectTouchUp(1);
    engine_->Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    engine_->Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(TouchInput, BadEventsAreLoggedAndDropped) {
    Input::InjectTouchMove(5, {1, 1});
    Input::InjectTouchDown(-2, {1, 1});
    engine_->Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Logged(LogType::Warning, "finger 5 is not down; its move is dropped"));
    EXPECT_TRUE(Logged(LogType::Error, "refused the negative finger id -2"));

    Input::InjectTouchDown(0, {1, 1});
    engine_->Step();
    // A second down for a finger already on the screen is dropped whole. The touch keeps its first
    // position, (1, 1).
    Input::InjectTouchDown(0, {2, 2});
    engine_->Step();
    EXPECT_TRUE(Logged(LogType::Warning, "finger 0 is already down"));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(1, 1));

    // An index out of range gives back a touch with finger id -1 and logs an error. No real touch
    // can have that id, as negative ids are refused.
    const Touch none = Input::GetTouch(4);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_TRUE(Logged(LogType::Error, "Input.GetTouch: index 4 is out of range (1 touches)"));
}

TEST_F(TouchInput, TouchesReachTheUiAndACancelNeverClicks) {
    auto* canvas = MakeCanvas("UIMain");
    auto* play = MakeNode("Play", canvas, {200, 100});
    AddImage(play);
    int clicks = 0;
    play->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
    const glm::vec2 c = Centre(play);

    Input::InjectTouchDown(0, c);
    // Both events are queued at once but take two frames, which leaves one frame in which the
    // button is pressed and not yet clicked.
    Input::InjectTouchUp(0);
    engine_->Step();
    EXPECT_EQ(clicks, 0) << "pressed, not yet released";
    const PointerEventData* pointer = EventSystem::current()->GetPointer(0);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->pressed);
    EXPECT_EQ(pointer->pointerPress.Get(), play);
    engine_->Step();
    EXPECT_EQ(clicks, 1) << "the click comes with the Ended frame";

    Input::InjectTouchDown(1, c);
    Input::InjectTouchCancel(1);
    engine_->Step();
    engine_->Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::current()->GetPointer(1)->pressed);
    // The touch of finger 0 ended earlier and is gone, so the cancelled finger 1 is at index 0.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
