// A steered joystick: the driver asks for the direction at every frame start and lets go when
// there is none.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/input/InputDriver.h"
#include "engine/input/Joystick.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

TEST(JoystickSteer, NeedsAFunctionAndAJoystick) {
    Engine engine;
    // An empty function is refused before a joystick matters. The second call has a usable
    // function but no joystick in the scene, and is refused as well.
    EXPECT_FALSE(InputDriver::SteerJoystick({}));
    EXPECT_FALSE(InputDriver::SteerJoystick([] { return std::optional<glm::vec2>(glm::vec2(1, 0)); }));
}

class JoystickSteerTest : public EngineFixture {
protected:
    // The base SetUp has to run first, since it provides the engine that the canvas and the stick
    // live in.
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject* canvas = MakeCanvas("UIMain");
        node = MakeNode("Stick", canvas, {300, 300}, {0, -600});
        AddImage(node);
        stick = node->AddComponent<Joystick>();
        stick->SetExecuteCallback([this](Joystick*, const glm::vec2& a) { reports.push_back(a); });
        engine_->Step();
    }
    SceneObject* node = nullptr;
    Joystick* stick = nullptr;
    std::vector<glm::vec2> reports;
};

TEST_F(JoystickSteerTest, FollowsTheDirectionEachFrameAndLetsGoWhenThereIsNone) {
    // The third direction has length 3 to show the limit at 1. The empty entry ends the steering,
    // so four entries give four reports: three directions and the closing zero.
    const std::vector<std::optional<glm::vec2>> plan = {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(0, -3),
                                                        std::nullopt};
    std::size_t asked = 0;
    // The function refers to local variables, so the steering must be over before the test
    // returns. Past the end of the plan it answers with no direction and never reads out of range.
    ASSERT_TRUE(InputDriver::SteerJoystick(
        [&]() -> std::optional<glm::vec2> { return asked < plan.size() ? plan[asked++] : std::nullopt; },
        "UIMain/Stick"));
    EXPECT_TRUE(InputDriver::busy());
    engine_->RunFrames(5);
    ASSERT_EQ(reports.size(), 4u);
    auto near = [](const glm::vec2& a, const glm::vec2& b) { return glm::length(a - b) < 1e-4f; };
    EXPECT_TRUE(near(reports[0], {1, 0}));
    EXPECT_TRUE(near(reports[1], {0, 1}));
    EXPECT_TRUE(near(reports[2], {0, -1})) << "longer than 1 counts as 1";
    EXPECT_EQ(reports[3], glm::vec2(0, 0)) << "one zero on letting go";
    EXPECT_FALSE(stick->isHeld());
    EXPECT_FALSE(InputDriver::busy());
    // Five frames ran but only four questions were asked: after the empty answer the function
    // isn't called again.
    EXPECT_EQ(asked, plan.size());
}

TEST_F(JoystickSteerTest, AJoystickSwitchedOffEndsTheSteering) {
    int asked = 0;
    // No path is given, so the driver finds the active joystick by itself.
    ASSERT_TRUE(InputDriver::SteerJoystick([&] {
        ++asked;
        return std::optional<glm::vec2>(glm::vec2(0, 1));
    }));
    engine_->RunFrames(2);
    EXPECT_TRUE(stick->isHeld());
    node->SetActive(false);
    engine_->RunFrames(2);
    EXPECT_FALSE(InputDriver::busy());
    EXPECT_EQ(asked, 2) << "not asked once the stick is off";
}

// A steering function that starts another stroke, throws or cancels everything must not upset
// the driver's own list.
TEST_F(JoystickSteerTest, ASteeringFunctionMayStartStrokesThrowOrCancel) {
    int asked = 0;
    ASSERT_TRUE(InputDriver::SteerJoystick([&]() -> std::optional<glm::vec2> {
        ++asked;
        // Starts a stroke while the driver is in the middle of asking, so its list grows under it.
        // The point is away from the stick and the tap doesn't disturb the steering.
        if (asked == 1) InputDriver::TapAt({900, 1800});
        // A throw counts as having no direction: it is logged, the stick is let go and the
        // function isn't asked a third time.
        if (asked == 2) throw std::runtime_error("lost");
        return glm::vec2(1, 0);
    }));
    engine_->RunFrames(3);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Logged(LogType::Exception, "the steering function threw: lost"));
    EXPECT_FALSE(InputDriver::busy()) << "the tap ran and the steering let go";
    EXPECT_FALSE(stick->isHeld());

    ASSERT_TRUE(InputDriver::SteerJoystick([&]() -> std::optional<glm::vec2> {
        // The direction returned after the cancel must not bring the steering back to life.
        InputDriver::CancelAll();
        return glm::vec2(0, 1);
    }));
    engine_->RunFrames(2);
    EXPECT_FALSE(InputDriver::busy());
    EXPECT_FALSE(stick->isHeld());
}

}  // namespace
