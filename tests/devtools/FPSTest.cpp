// The frame-rate meter: the measured rate over frames of given lengths, frames of no time (time
// scale 0) left out, and only finite rates handed to the graphics-quality test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "devtools/FPS.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/DebugGui.h"
#include "support/GameFixture.h"

namespace {

// Feeds made-up frame lengths and time scales straight into the meter's jisuanFPS and reads the
// rate back from fpsNum. Every case gets a fresh meter that is switched off, so engine steps add
// no frames to the hand-fed ones. The overlay test goes the other way: there the engine's own
// steps drive the meter, and the debug GUI is asked what it shows.
struct Frame {
    float duration;
    float timeScale;
};

std::vector<Frame> Repeat(Frame frame, int count) { return std::vector<Frame>(static_cast<std::size_t>(count), frame); }

std::vector<Frame> Join(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using FPSTest = GameFixture;

TEST_F(FPSTest, TheRateIsTheMeanOverHalfASecondOfFramesThatTookTime) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        float rate;  // 0: no measurement yet
    };
    // The counts go one frame past half a second: 31 frames of 1/60 s are about 0.517 s and 16 of
    // 1/30 s about 0.533 s, so float rounding cannot leave the sum just short of 0.5. At double
    // speed a frame gives 2 / (2/60) = 60. In the last case 1e30 / 1e-45 overflows float to
    // infinity.
    const std::vector<Case> cases = {
        {"sixty frames a second", Repeat({1.0f / 60.0f, 1.0f}, 31), 60.0f},
        {"thirty frames a second", Repeat({1.0f / 30.0f, 1.0f}, 16), 30.0f},
        {"frames of no time count nothing", Repeat({0.0f, 1.0f}, 200), 0.0f},
        {"time scale 0 stands the meter still", Repeat({0.0f, 0.0f}, 200), 0.0f},
        {"frames of no time among real ones", Join(Repeat({0.0f, 0.0f}, 50), Repeat({1.0f / 60.0f, 1.0f}, 31)), 60.0f},
        {"at double speed a frame is twice as long in game time", Repeat({2.0f / 60.0f, 2.0f}, 16), 60.0f},
        {"lengths that are no number are left out",
         Join(Join(Repeat({nan, 1.0f}, 5), Repeat({kInf, 1.0f}, 5)), Repeat({1.0f / 60.0f, 1.0f}, 31)), 60.0f},
        {"a tiny frame's rate beyond float is left out",
         Join(Repeat({1e-45f, 1e30f}, 3), Repeat({1.0f / 60.0f, 1.0f}, 31)), 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FPS* meter = engine::SceneObject::Create("FPS")->AddComponent<FPS>();
        meter->SetEnabled(false);  // frames are fed by hand
        for (const Frame& f : c.frames) meter->jisuanFPS(f.duration, f.timeScale);
        EXPECT_TRUE(std::isfinite(meter->fpsNum));
        // A single NaN or infinity added to a running sum would stay in it for good, so the sum is
        // checked as well as the rate.
        EXPECT_TRUE(std::isfinite(meter->accum));
        EXPECT_NEAR(meter->fpsNum, c.rate, 0.01f);
        engine::SceneObject::Destroy(meter->gameObject());
        engine_->Step();
    }
}

TEST_F(FPSTest, TheOverlayShowsTheRateAndItsButtonsOnlyWhenSwitchedOn) {
    FPS* meter = engine::SceneObject::Create("FPS")->AddComponent<FPS>();
    // Forty steps at 60 a second are about 0.67 s, enough for one full measurement.
    for (int i = 0; i < 40; ++i) engine_->Step();
    EXPECT_FALSE(engine::DebugGui::Instance()->Shows(FPS::kToolButton));
    meter->showFps = true;
    for (int i = 0; i < 40; ++i) engine_->Step();
    // rfind from position 0 is a prefix test: the quality value after the label is left open.
    EXPECT_EQ(meter->fpsTxt.rfind("FPS:60 , Quality:", 0), 0u) << meter->fpsTxt;
    EXPECT_TRUE(engine::DebugGui::Instance()->Shows(meter->fpsTxt));
    EXPECT_TRUE(engine::DebugGui::Instance()->Shows(FPS::kSmoothButton));
    engine::DebugGui::Click(FPS::kToolButton);
    engine_->Step();
    engine_->Step();
    // Two steps ran after the click and the count is still 1, so one click is not counted again in
    // the next frame.
    EXPECT_EQ(meter->gmToolPresses, 1) << "pressed, and with no screen stack it opens nothing";
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

}  // namespace
