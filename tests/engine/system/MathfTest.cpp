#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/system/Mathf.h"

using engine::Mathf;

namespace {

TEST(Mathf, DeltaAngleTakesTheShorterWay) {
    struct Case {
        float current, target, delta;
    };
    for (const Case& c : {Case{0, 90, 90}, Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{0, -180, 180},
                          Case{720, 0, 0}, Case{-90, 270, 0}, Case{0, 181, -179}})
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    EXPECT_NEAR(Mathf::Repeat(-1.0f, 360.0f), 359.0f, 1e-4f);
    EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);
}

// A turn of 0.05 s smoothing, as the player's body follows the stick, at 60 frames a second.
TEST(Mathf, SmoothDampSettlesWithoutOvershootAndKeepsItsState) {
    float value = 0.0f, velocity = 0.0f;
    const float dt = 1.0f / 60.0f;
    float previous = value;
    int frames = 0;
    while (std::fabs(value - 90.0f) > 0.01f && frames < 600) {
        value = Mathf::SmoothDamp(value, 90.0f, velocity, 0.05f, dt);
        EXPECT_GE(value, previous);  // monotone: critically damped
        EXPECT_LE(value, 90.0f);     // never past the target
        previous = value;
        ++frames;
    }
    // About smoothTime * 4-6 to settle: well under a second, more than a frame.
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 40);

    // Halfway point: the first frame moves by the spring's response, not a jump.
    float v2 = 0.0f;
    const float first = Mathf::SmoothDamp(0.0f, 90.0f, v2, 0.05f, dt);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 45.0f);
    EXPECT_GT(v2, 0.0f);
}

TEST(Mathf, SmoothDampHonoursMaxSpeedAndPausedFrames) {
    float value = 0.0f, velocity = 0.0f;
    const float dt = 0.02f;
    for (int i = 0; i < 10; ++i) {
        const float before = value;
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.3f, dt, 5.0f);
        EXPECT_LE((value - before) / dt, 5.0f + 1e-3f);
    }
    // A paused frame: nothing moves, the velocity is kept, and nothing divides by zero.
    const float v = velocity;
    EXPECT_EQ(Mathf::SmoothDamp(value, 100.0f, velocity, 0.3f, 0.0f), value);
    EXPECT_EQ(velocity, v);
    EXPECT_TRUE(std::isfinite(Mathf::SmoothDamp(value, 100.0f, velocity, 0.0f, dt)));
}

TEST(Mathf, SmoothDampAngleTurnsTheShortWayAcrossZero) {
    float yaw = 350.0f, velocity = 0.0f;
    for (int i = 0; i < 120; ++i) yaw = Mathf::SmoothDampAngle(yaw, 10.0f, velocity, 0.05f, 1.0f / 60.0f);
    // Unwrapped: it went up through 360 to 370, never down through 180.
    EXPECT_NEAR(yaw, 370.0f, 0.01f);
}

TEST(Mathf, SmoothDampVectorStopsOnTheTargetAndLimitsSpeed) {
    glm::vec3 p(0.0f), velocity(0.0f);
    const glm::vec3 target(3.0f, 0.0f, 4.0f);
    for (int i = 0; i < 20; ++i) {
        const glm::vec3 before = p;
        p = Mathf::SmoothDamp(p, target, velocity, 0.5f, 0.05f, 2.0f);
        EXPECT_LE(glm::length(p - before) / 0.05f, 2.0f + 1e-3f);
    }
    for (int i = 0; i < 2000; ++i) p = Mathf::SmoothDamp(p, target, velocity, 0.5f, 0.05f, 2.0f);
    EXPECT_NEAR(glm::length(p - target), 0.0f, 1e-3f);
    // Along the straight line: no sideways drift.
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    glm::vec2 q(0.0f), v2(0.0f);
    q = Mathf::SmoothDamp(q, glm::vec2(1, 0), v2, 0.1f, 1.0f);  // a huge step: nearly there, not past
    EXPECT_GT(q.x, 0.9f);
    EXPECT_LE(q.x, 1.0f);
}

}  // namespace
