/*
 * Tests the keyframe curve on its own, without an engine. It covers the interpolation between
 * keys, the wrap modes before the first and after the last key, the upkeep of the key list, and
 * tangent smoothing. Expected values are worked out by hand from short curves.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/animation/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;

namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsThroughTheKeys) {
    // With no keys the curve is 0 at any time; a single key gives its value everywhere, even well
    // before its own time.
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe{1.0f, 7.0f}}).Evaluate(-5.0f), 7.0f);

    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case {
        const AnimationCurve* curve;
        float time, value;
    };
    // The line has slope 2, so time 0.5 gives 1. On the eased curve 0.25 gives 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625.
    for (const Case& c : {Case{&line, 0.5f, 1.0f}, Case{&line, 1.5f, 3.0f}, Case{&line, 2.0f, 4.0f},
                          // Flat ends: smoothstep 3s^2 - 2s^3.
                          Case{&ease, 0.25f, 0.15625f}, Case{&ease, 0.5f, 0.5f}, Case{&ease, 0.75f, 0.84375f}})
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f) << c.time;

    // Tangents shape the segment: leaving at slope 4 overshoots a flat arrival.
    AnimationCurve bump({Keyframe{0, 0, 0, 4}, Keyframe{1, 1, 0, 0}});
    // Halfway, the end value counts 0.5 and the leaving tangent 0.125, which gives 0.5 + 0.5 = 1.
    EXPECT_NEAR(bump.Evaluate(0.5f), 0.5f + 0.125f * 4.0f, 1e-5f);
    // An infinite tangent makes a step.
    AnimationCurve step({Keyframe{0, 1, 0, std::numeric_limits<float>::infinity()}, Keyframe{1, 5}});
    // The first value holds right up to the second key, whose own time already gives the new
    // value.
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    AnimationCurve c = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 2.0f);  // value = time - 1 on [1, 3]
    struct Case {
        WrapMode mode;
        float time, value;
    };
    // The keys span 2 s. Loop takes 7.25 back by three spans to 1.25, value 0.25; PingPong mirrors
    // 3.5 at 3 to 2.5, value 1.5, and 5.5 is running forwards again at 1.5.
    for (const Case& w :
         {Case{WrapMode::Clamp, 10.0f, 2.0f}, Case{WrapMode::Loop, 3.5f, 0.5f}, Case{WrapMode::Loop, 7.25f, 0.25f},
          Case{WrapMode::PingPong, 3.5f, 1.5f}, Case{WrapMode::PingPong, 5.5f, 0.5f}}) {
        c.postWrapMode = w.mode;
        EXPECT_NEAR(c.Evaluate(w.time), w.value, 1e-5f) << static_cast<int>(w.mode) << " at " << w.time;
    }
    c.preWrapMode = WrapMode::Loop;
    // Before the first key Loop moves 0.5 on by one span to 2.5, while PingPong mirrors it at 1 to
    // 1.5.
    EXPECT_NEAR(c.Evaluate(0.5f), 1.5f, 1e-5f);
    c.preWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5f);
    c.preWrapMode = WrapMode::Clamp;
    EXPECT_EQ(c.Evaluate(-1.0f), 0.0f);
    // Nothing undefined for odd times.
    c.postWrapMode = WrapMode::Loop;
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), 2.0f);
    EXPECT_TRUE(std::isfinite(c.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurve, KeysStaySortedAndUniqueInTime) {
    AnimationCurve c;
    // AddKey returns the place in time order, so the key at 0 goes in front of the one at 2 and
    // also gets index 0.
    EXPECT_EQ(c.AddKey(2.0f, 20.0f), 0);
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 1);
    EXPECT_EQ(c.AddKey(1.0f, 99.0f), -1);  // a key already stands there
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].value, 10.0f);

    // The keys at 0, 1, 2 become 1, 2, 3, and the result is the moved key's new index.
    EXPECT_EQ(c.MoveKey(0, Keyframe{3.0f, 30.0f}), 2);  // moves to the end
    EXPECT_EQ(c[0].time, 1.0f);
    EXPECT_EQ(c.MoveKey(0, Keyframe{2.0f, 0.0f}), -1);  // onto another key: refused
    EXPECT_EQ(c[0].value, 10.0f);
    // An index outside the list is refused with -1, as a clash in time is.
    EXPECT_EQ(c.MoveKey(7, Keyframe{}), -1);
    EXPECT_TRUE(c.RemoveKey(1));
    EXPECT_FALSE(c.RemoveKey(5));
    EXPECT_EQ(c.length(), 2);

    c.SetKeys({Keyframe{2, 1}, Keyframe{0, 5}, Keyframe{2, 3}});
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c[1].value, 3.0f);  // the last of the two at time 2
}

TEST(AnimationCurve, SmoothTangentsAverageTheNeighbourSlopes) {
    AnimationCurve c({Keyframe{0, 0}, Keyframe{1, 2}, Keyframe{3, 2}});
    c.SmoothTangents(1, 0.0f);
    // The mean ignores the spacing of the keys: the slope of 2 lasts 1 s and the slope of 0 lasts
    // 2 s, yet both count half. The second argument blends from this mean at 0 to flat at 1.
    EXPECT_FLOAT_EQ(c[1].inTangent, 1.0f);  // mean of 2 and 0
    EXPECT_FLOAT_EQ(c[1].outTangent, 1.0f);
    c.SmoothTangents(0, 0.0f);
    EXPECT_FLOAT_EQ(c[0].outTangent, 2.0f);  // the one slope at an end
    c.SmoothTangents(1, 1.0f);
    EXPECT_FLOAT_EQ(c[1].outTangent, 0.0f);  // flat
    c.SmoothTangents(9, 0.0f);               // out of range: nothing
    EXPECT_EQ(c.length(), 3);
}

}  // namespace
