/*
 * Presses a joystick with injected touches, and later through InputDriver, and checks the
 * deflections its callback reports. While a finger holds the stick, its offset from the centre is
 * divided by the radius, cut to length 1 and reported once a frame; letting go reports a single
 * zero. The fixture builds a stick 300 pixels wide and keeps its screen centre, so the tests place
 * touches as offsets from it. Most checks need an engine step after the touch, but Reset and
 * switching the object off report at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/content/ContentLoader.h"
#include "engine/frame/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/input/Joystick.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// The frame is kept next to the amount so a test can show that reports came in consecutive frames,
// with none skipped or doubled.
struct Deflection {
    std::int64_t frame;
    glm::vec2 amount;
};

class JoystickTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = MakeCanvas("UIMain");
        node = MakeNode("Joystick", canvas, {300, 300}, {0, -600});
        AddImage(node);
        stick = node->AddComponent<Joystick>();  // radius 100, dead zone 0.1
        stick->SetExecuteCallback([this](Joystick* s, const glm::vec2& a) {
            EXPECT_EQ(s, stick);
            reports.push_back({Time::frameCount(), a});
        });
        centre = Centre(node);
        engine_->Step();
        // Drops whatever was reported while the stick started, so the tests count from zero.
        reports.clear();
    }

    SceneObject* canvas = nullptr;
    SceneObject* node = nullptr;
    Joystick* stick = nullptr;
    glm::vec2 centre{0.0f};
    std::vector<Deflection> reports;
};

// For deflections that come from a division. A released or resting stick reads exactly zero, and
// the tests compare that without a tolerance.
void ExpectNear(const glm::vec2& a, const glm::vec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST_F(JoystickTest, ReportsTheHeldDirectionEveryFrameAndOneZeroOnRelease) {
    Input::InjectTouchDown(0, centre + glm::vec2(0, 50));
    engine_->Step();
    const std::int64_t first = Time::frameCount();
    ASSERT_EQ(reports.size(), 1u) << "reported in the frame the finger went down";
    // 50 pixels of a radius of 100 is 0.5.
    ExpectNear(reports[0].amount, {0, 0.5f});
    EXPECT_TRUE(stick->isHeld());

    engine_->RunFrames(2);
    ASSERT_EQ(reports.size(), 3u) << "and every frame while held, moved or not";
    ExpectNear(reports[2].amount, {0, 0.5f});

    // A small move below the UI's drag threshold still counts; beyond the radius it is clamped.
    Input::InjectTouchMove(0, centre + glm::vec2(4, 50));
    engine_->Step();
    ExpectNear(reports.back().amount, {0.04f, 0.5f});
    // 300 pixels is three times the radius. The length is cut to 1 and the direction kept, giving
    // (-1, 0).
    Input::InjectTouchMove(0, centre + glm::vec2(-300, 0));
    engine_->Step();
    ExpectNear(reports.back().amount, {-1, 0});

    Input::InjectTouchUp(0);
    engine_->Step();
    // One report for the press, two while held still, two for the moves and the zero on release
    // make six.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports.back().amount, glm::vec2(0, 0));
    EXPECT_FALSE(stick->isHeld());
    engine_->RunFrames(3);
    EXPECT_EQ(reports.size(), 6u) << "one zero, then silence";
    for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].frame, first + static_cast<std::int64_t>(i));
}

TEST_F(JoystickTest, DeadZoneOtherFingersAndTouchesOutside) {
    // 5 of 100 pixels is 0.05, below the dead zone of 0.1. The stick still counts as held and
    // still reports, only with zero.
    Input::InjectTouchDown(0, centre + glm::vec2(5, 0));
    engine_->Step();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].amount, glm::vec2(0, 0)) << "inside the dead zone the stick reads zero";

    // A second finger on the stick changes nothing, and its lift doesn't release the first.
    Input::InjectTouchDown(1, centre + glm::vec2(0, -80));
    // The second finger is within the rect and would read -0.8 if it steered. The stick stays with
    // the finger that pressed it first until that one lifts.
    engine_->Step();
    ExpectNear(reports.back().amount, {0, 0});
    Input::InjectTouchUp(1);
    engine_->Step();
    EXPECT_TRUE(stick->isHeld());
    EXPECT_EQ(stick->pointerId(), 0);
    Input::InjectTouchUp(0);
    engine_->Step();
    reports.clear();

    // The rect reaches 150 pixels to either side of the centre, so 400 is well outside.
    Input::InjectTouchDown(2, centre + glm::vec2(400, 0));
    engine_->RunFrames(2);
    EXPECT_TRUE(reports.empty()) << "a touch outside the stick's rect doesn't hold it";
    EXPECT_FALSE(stick->isHeld());
}

TEST_F(JoystickTest, ResetAndSwitchingOffEndTheHold) {
    Input::InjectTouchDown(0, centre + glm::vec2(100, 0));
    engine_->Step();
    stick->Reset();
    // No step has run since Reset: the zero is sent from within the call.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].amount, glm::vec2(0, 0));
    // After a reset only a new press can take hold of the stick, so this move has no effect
    // although the finger never left the screen.
    Input::InjectTouchMove(0, centre + glm::vec2(0, 100));
    engine_->RunFrames(2);
    EXPECT_EQ(reports.size(), 2u) << "the finger still down no longer steers";
    Input::InjectTouchUp(0);
    engine_->Step();
    EXPECT_EQ(reports.size(), 2u) << "and its release reports nothing more";

    Input::InjectTouchDown(0, centre + glm::vec2(0, -100));
    engine_->Step();
    ExpectNear(reports.back().amount, {0, -1});
    node->SetActive(false);
    // Switching the object off also reports its zero inside the call, before any frame runs.
    // Listeners therefore don't keep steering with the last direction.
    EXPECT_EQ(reports.back().amount, glm::vec2(0, 0));
    const std::size_t n = reports.size();
    engine_->RunFrames(2);
    EXPECT_EQ(reports.size(), n);

    // Destroyed while held, it calls no one: its listener may be going down with it.
    node->SetActive(true);
    // Uses finger 1 because finger 0 was never lifted, and a second down for it would be dropped.
    Input::InjectTouchDown(1, centre + glm::vec2(0, 100));
    engine_->Step();
    ASSERT_TRUE(stick->isHeld());
    const std::size_t held = reports.size();
    // Unlike switching off, this sends no closing zero. Neither node nor stick may be used after
    // this call.
    SceneObject::DestroyImmediate(node);
    EXPECT_EQ(reports.size(), held);
}

TEST_F(JoystickTest, FollowTouchCentresOnThePressAndTheKnobFollows) {
    auto* knob = MakeNode("Knob", node, {60, 60});
    stick->knob = RT(knob);
    stick->SetFollowTouch(true);
    // The press is 60 pixels off the centre on both axes, still inside the rect. A fixed stick
    // would read (0.6, 0.6) here; a following one takes the press as its centre and reads zero.
    const glm::vec2 press = centre + glm::vec2(60, 60);
    Input::InjectTouchDown(0, press);
    engine_->Step();
    EXPECT_EQ(reports.back().amount, glm::vec2(0, 0));
    Input::InjectTouchMove(0, press + glm::vec2(0, 40));
    engine_->Step();
    ExpectNear(reports.back().amount, {0, 0.4f});
    // The knob's position is relative to the stick: the press at (60, 60) plus the move of (0,
    // 40). On release it returns to the middle.
    ExpectNear(glm::vec2(knob->transform()->localPosition()), {60, 100});
    Input::InjectTouchUp(0);
    engine_->Step();
    ExpectNear(glm::vec2(knob->transform()->localPosition()), {0, 0});
}

TEST_F(JoystickTest, TheDriverHoldsTheStickForItsSeconds) {
    ASSERT_TRUE(InputDriver::HoldJoystick({1, 1}, 0.25f));
    engine_->RunFrames(30);
    // Down in the first frame, lifted in the first frame 0.25 s later: 15 frames of 1/60 s.
    ASSERT_EQ(reports.size(), 16u);
    // The direction (1, 1) is longer than 1 and is scaled to unit length, about 0.707 on each
    // axis. The last report is left out because it is the zero of the release.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) ExpectNear(reports[i].amount, {0.70710677f, 0.70710677f});
    EXPECT_EQ(reports.back().amount, glm::vec2(0, 0));
    EXPECT_FALSE(InputDriver::busy());

    stick->SetFollowTouch(true);
    reports.clear();
    ASSERT_TRUE(InputDriver::HoldJoystick({0, -1}, 0.1f, "UIMain/Joystick"));
    engine_->RunFrames(10);
    ASSERT_GE(reports.size(), 3u);
    // On a following stick the press itself sets the centre, so the driver can't deflect it with
    // the first touch. It has to press, then move, and the direction shows from the second frame.
    EXPECT_EQ(reports[0].amount, glm::vec2(0, 0)) << "a following stick is pressed at its centre first";
    ExpectNear(reports[1].amount, {0, -1});

    EXPECT_FALSE(InputDriver::HoldJoystick({1, 0}, 1.0f, "UIMain/Nope"));
    EXPECT_TRUE(Logged(LogType::Warning, "\"UIMain/Nope\": no active object at that path"));
}

TEST_F(JoystickTest, SettingsComeFromContent) {
    const char* text = R"({"objects": [{"name": "Stick", "components": [
        {"type": "RectTransform"},
        {"type": "Joystick", "fields": {"radius": 80, "deadZone": 0.25, "followTouch": true,
                                        "knob": {"ref": "Stick/Knob", "component": "RectTransform"}}}],
      "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]})";
    Scene* scene = engine_->scenes().CreateScene("content");
    std::string error;
    // The knob refers to an object that comes later in the text, as a child of the stick itself,
    // so the reference can only be filled in once that child exists.
    ASSERT_TRUE(ContentLoader::Of(*engine_).LoadSceneFromText(text, "scenes/stick.json", *scene, &error)) << error;
    auto* loaded = SceneObject::Find("Stick")->GetComponent<Joystick>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->radius(), 80.0f);
    EXPECT_EQ(loaded->deadZone(), 0.25f);
    EXPECT_TRUE(loaded->followTouch());
    EXPECT_EQ(loaded->knob.Get(), RT(SceneObject::Find("Stick/Knob")));
}

TEST_F(JoystickTest, BadSettingsAreRefused) {
    stick->SetRadius(0.0f);
    stick->SetDeadZone(1.0f);
    // A refused setting leaves the old value in place, here the defaults, and logs one error. A
    // radius of 0 couldn't scale an offset, and a dead zone of 1 would reach up to full
    // deflection.
    EXPECT_EQ(stick->radius(), 100.0f);
    EXPECT_EQ(stick->deadZone(), 0.1f);
    EXPECT_EQ(CountLogs(LogType::Error), 2);
}

}  // namespace
