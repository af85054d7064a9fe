/*
 * Exercises two groups of ToolClass helpers inside a running engine fixture: delayed calls, and
 * the conversion of a scene position into a rect's local coordinates, with a small check of
 * switching objects on and off. Delayed calls advance only when a test steps the engine, so delays
 * are measured in frames. The conversion goes through a screen point, and its expected values are
 * worked out by hand from the canvas centre or the camera's view ray.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "core/ToolClass.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "support/UiTestSupport.h"

using engine::SceneObject;

namespace {

class DelayedCall : public GameFixture {
protected:
    void TearDown() override {
        // The time scale is global, so it is put back before the base teardown; a scale of 0 would
        // otherwise stall delayed calls in later tests.
        engine::Time::SetTimeScale(1.0f);
        GameFixture::TearDown();
    }
    // Frames stepped until the call came; -1 when it did not within `limit`.
    int FramesUntil(const bool& called, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine_->Step();
            if (called) return frame;
        }
        return -1;
    }
};

TEST_F(DelayedCall, ComesAfterItsTimeOfScaledGameTimeWithNoSceneObject) {
    bool called = false;
    auto handle = ToolClass::DTDelayMethod(0.5f, [&] { called = true; });
    EXPECT_TRUE(handle.IsActive());
    // 1/60 s a frame: half a second is 30 frames (31 if the sum of deltas falls short).
    const int frames = FramesUntil(called, 100);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_FALSE(handle.IsActive());  // gone once done
}

TEST_F(DelayedCall, FollowsTheTimeScaleAndHaltsAtZero) {
    engine::Time::SetTimeScale(0.5f);
    bool called = false;
    // The returned handle is dropped here, and the call must still come: letting go of the handle
    // does not cancel it.
    ToolClass::DTDelayMethod(0.5f, [&] { called = true; });
    // At half scale each frame adds 1/120 s, so 0.5 s takes 60 frames, or 61 with rounding.
    const int frames = FramesUntil(called, 100);
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);

    engine::Time::SetTimeScale(0.0f);
    bool frozen = false;
    ToolClass::DTDelayMethod(0.1f, [&] { frozen = true; });
    EXPECT_EQ(FramesUntil(frozen, 120), -1);  // two real seconds at time scale 0
    engine::Time::SetTimeScale(1.0f);
    // The waiting call was paused, not lost: once time runs again, 0.1 s needs about 6 frames,
    // within the limit of 10.
    EXPECT_GT(FramesUntil(frozen, 10), 0);
}

TEST_F(DelayedCall, ZeroDelayWaitsForTheNextTweenUpdate) {
    bool called = false;
    ToolClass::DTDelayMethod(0.0f, [&] { called = true; });
    // Even with no delay the action does not run inside DTDelayMethod, so a caller can finish its
    // own work first.
    EXPECT_FALSE(called);
    engine_->Step();
    EXPECT_TRUE(called);
}

TEST_F(DelayedCall, AnEmptyActionOrAThrowingOneDoesNotStopTheOthers) {
    bool later = false;
    ToolClass::DTDelayMethod(0.0f, nullptr);
    ToolClass::DTDelayMethod(0.0f, [] { throw std::runtime_error("guest gone"); });
    ToolClass::DTDelayMethod(0.0f, [&] { later = true; });
    // All three are due in this one step; the exception is caught and logged for its own call, and
    // the one queued after it still runs.
    engine_->Step();
    EXPECT_TRUE(later);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "guest gone"));
}

using ScreenPoint = GameFixture;

TEST_F(ScreenPoint, OverlayCanvasPointIsTheTargetRelativeToTheRect) {
    SceneObject* canvas = uitest::MakeCanvas("UIMain");
    SceneObject* panel = uitest::MakeNode("Hints", canvas, {400, 300}, {100, -200});
    SceneObject* guest = SceneObject::Create("Guest");
    guest->transform()->SetPosition({700.0f, 500.0f, 3.0f});

    // Screen centre (540, 960) plus the panel's offset puts its pivot at (640, 760).
    const glm::vec2 local = ToolClass::WorldToUI(nullptr, guest->transform(), uitest::RT(panel));
    EXPECT_NEAR(local.x, 60.0f, 1e-3f);
    EXPECT_NEAR(local.y, -260.0f, 1e-3f);  // outside the rect, still converted
}

TEST_F(ScreenPoint, ThroughACameraThePointLandsOnTheRectsPlane) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1080.0f / 1920.0f, 0.1f, 100.0f);
    // The matrices apply from right to left, so view comes first; swapping them would project
    // points before moving them into camera space.
    const engine::CameraView camera(projection * view, {1080.0f, 1920.0f});

    SceneObject* plane = SceneObject::Create("WorldPanel");
    auto* rect = engine::RectTransform::Require(plane);
    rect->SetPosition({0.5f, 0.5f, 0.0f});
    SceneObject* target = SceneObject::Create("Target");

    struct Case {
        glm::vec3 world;
        glm::vec2 local;
    };
    // The camera stands at z = 10, so the second target is 15 away and the plane 10. Its ray meets
    // the plane at (1.5 * 10 / 15, 3 * 10 / 15) = (1, 2), the first target's position, and less
    // the rect's (0.5, 0.5) both rows give (0.5, 1.5).
    const Case cases[] = {
        {{1.0f, 2.0f, 0.0f}, {0.5f, 1.5f}},                       // on the plane: the point itself
        {{1.5f, 3.0f, -5.0f}, {1.5f * 10 / 15 - 0.5f, 2.0f - 0.5f}},  // behind it: where the view ray meets it
    };
    for (const auto& c : cases) {
        target->transform()->SetPosition(c.world);
        const glm::vec2 local = ToolClass::WorldToUI(&camera, target->transform(), rect);
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    }
}

TEST_F(ScreenPoint, FailedConversionsGiveTheOrigin) {
    SceneObject* canvas = uitest::MakeCanvas("UIMain");
    SceneObject* edgeOn = uitest::MakeNode("EdgeOn", canvas, {100, 100}, {50, 50});
    edgeOn->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // seen edge-on: no ray meets it
    SceneObject* guest = SceneObject::Create("Guest");
    guest->transform()->SetPosition({10.0f, 20.0f, 0.0f});

    EXPECT_EQ(ToolClass::WorldToUI(nullptr, guest->transform(), uitest::RT(edgeOn)), glm::vec2(0.0f));
    // A ray that misses the plane is an ordinary outcome and logs nothing, whereas a null target
    // or rect below logs one error each. The returned origin alone does not tell these cases from
    // a real hit at the pivot.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    EXPECT_EQ(ToolClass::WorldToUI(nullptr, nullptr, uitest::RT(edgeOn)), glm::vec2(0.0f));
    EXPECT_EQ(ToolClass::WorldToUI(nullptr, guest->transform(), nullptr), glm::vec2(0.0f));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 2);
}

TEST_F(ScreenPoint, SetAllStateSwitchesEveryListedObject) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    // The null entry is skipped, and the object listed after it is still switched.
    ToolClass::SetAllState(false, {a->transform(), nullptr, b->transform()});
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    ToolClass::SetAllState(true, {b->transform()});
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(a->activeSelf());
}

}  // namespace
