/*
 * Checks when debug lines and labels become readable and how long they stay. Draw calls made
 * during a frame are gathered, and the engine's Step publishes them in place of the previous
 * frame's set.
 */
#include <gtest/gtest.h>

#include "engine/frame/Time.h"
#include "engine/render/DebugDraw.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class DebugDrawing : public EngineFixture {};

TEST_F(DebugDrawing, AFramesDrawingIsReadUntilTheNextFrameEnds) {
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1});
    DebugDraw::DrawRay({0, 1, 0}, {0, 0, 2});
    DebugDraw::Text("FPS 60", {10, 1900});
    DebugDraw& d = *DebugDraw::Find();
    EXPECT_TRUE(d.lines().empty());  // not before the frame ends
    engine_->Step();
    ASSERT_EQ(d.lines().size(), 2u);
    // A ray is stored as a line ending at origin plus direction: (0, 1, 0) + (0, 0, 2).
    EXPECT_EQ(d.lines()[1].end, glm::vec3(0, 1, 2));
    ASSERT_EQ(d.labels().size(), 1u);
    EXPECT_EQ(d.labels()[0].text, "FPS 60");
    engine_->Step();  // nothing drawn this frame
    EXPECT_TRUE(d.lines().empty());
    EXPECT_TRUE(d.labels().empty());
}

TEST_F(DebugDrawing, TimedLinesLastTheirUnscaledSeconds) {
    Time::SetTimeScale(0.0f);  // a paused game still shows them for their time
    DebugDraw::DrawLine({0, 0, 0}, {0, 1, 0}, glm::vec4(1.0f), 0.5f);
    int frames = 0;
    engine_->Step();
    // The cap ends the loop if a line never expires. Half a second at 60 frames a second is about
    // 30 steps.
    while (!DebugDraw::Find()->lines().empty() && frames < 120) {
        engine_->Step();
        ++frames;
    }
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 31);
}

}  // namespace
