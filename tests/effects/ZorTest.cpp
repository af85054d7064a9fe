/*
 * Checks the Zor helpers for plane geometry, contours, paths, arrays, curves and strings against
 * values worked out by hand. Most tests walk a table of cases and call static functions whose
 * results depend on their arguments alone. Two things are shared across calls: the sink that
 * receives debug lines and the log's error count. LineRecorder installs a sink for one scope, and
 * ErrorsDuring() measures how far the count rises during an action, so that earlier tests do not
 * disturb either check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "effects/Zor.h"
#include "engine/system/Log.h"

namespace {

constexpr float kPi = 3.14159265f;

// Compares each axis by itself, so the tolerance bounds x and y separately and not the distance
// between the points.
void ExpectNear(const glm::vec2& actual, const glm::vec2& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Records debug lines for the test's lifetime.
class LineRecorder {
public:
    // The sink keeps a pointer to this recorder, so the object has to stay at its address while it
    // is installed.
    LineRecorder() {
        Zor::SetDebugLineSink([this](const glm::vec3& a, const glm::vec3& b) { lines.emplace_back(a, b); });
    }
    // Clears the sink instead of restoring an earlier one, so only one recorder may be active at a
    // time.
    ~LineRecorder() { Zor::SetDebugLineSink(nullptr); }
    // A copy would not be the object the sink writes to, and its destructor would remove the
    // original's sink. Deleting the copy operations also rules out moving.
    LineRecorder(const LineRecorder&) = delete;
    LineRecorder& operator=(const LineRecorder&) = delete;

    // Kept in drawing order, which the tests use to check where a shape starts and closes.
    std::vector<std::pair<glm::vec3, glm::vec3>> lines;
};

// The log's count keeps running across tests, so only the difference tells what the action caused.
int ErrorsDuring(const std::function<void()>& action) {
    const int before = engine::Log::Count(engine::LogType::Error);
    action();
    return engine::Log::Count(engine::LogType::Error) - before;
}

// Runs counter-clockwise and does not repeat its first point; contour functions have to supply the
// closing edge.
const std::vector<glm::vec2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Angles are in radians and turn counter-clockwise: a quarter turn takes +x to +y. Rotate() and
// Rotate2() reach the same result with different rounding, hence the tolerance, and turning (3, 4)
// keeps its length of 5.
TEST(ZorVectors, QuarterTurnsAndRotations) {
    EXPECT_EQ(Zor::NormRight90({0, 1}), glm::vec2(1, 0));
    EXPECT_EQ(Zor::NormLeft90({0, 1}), glm::vec2(-1, 0));
    ExpectNear(Zor::Rotate({1, 0}, kPi / 2), {0, 1}, 1e-6f);
    EXPECT_EQ(Zor::Rotate({0, 0}, 1.0f), glm::vec2(0, 0));
    ExpectNear(Zor::Rotate({3, 4}, 1.0f), Zor::Rotate2({3, 4}, 1.0f), 1e-5f);
    EXPECT_NEAR(glm::length(Zor::Rotate({3, 4}, 2.5f)), 5.0f, 1e-5f);
    // Below the normalising threshold the direction is lost and the angle alone decides.
    ExpectNear(Zor::Rotate({0, 5e-6f}, 0.0f), {5e-6f, 0}, 1e-9f);
}

// Each expected result differs from its input by whole turns: 190 loses one, and -540 gains two to
// become 180. Exactly 180 and -180 both stay as they are, so neither sign is preferred at the
// boundary.
TEST(ZorAngles, NormalAngleFoldsIntoHalfTurns) {
    const std::vector<std::pair<float, float>> cases = {
        {190, -170}, {-190, 170}, {400, -320}, {180, 180}, {-180, -180}, {45, 45}, {-540, 180}};
    for (const auto& [in, out] : cases) EXPECT_FLOAT_EQ(Zor::NormalAngle(in), out) << in;
}

// GetAngle() is signed and measured from +x; straight left gives -180, not 180. ClampAngle() goes
// counter-clockwise from the first vector to the second, so swapping the two turns 90 into 270.
// Zero vectors give 0 in both.
TEST(ZorAngles, SignedAndCounterClockwiseAngles) {
    struct Case {
        glm::vec2 v;
        float degrees;
    };
    for (const Case& c : {Case{{0, 1}, 90}, Case{{0, -1}, -90}, Case{{-1, 0}, -180}, Case{{1, 0}, 0},
                          Case{{2, 2}, 45}, Case{{0, 0}, 0}}) {
        EXPECT_NEAR(Zor::GetAngle(c.v), c.degrees, 1e-4f) << c.v.x << "," << c.v.y;
    }
    EXPECT_NEAR(Zor::ClampAngle({1, 0}, {0, -1}), 270.0f, 1e-4f);
    EXPECT_NEAR(Zor::ClampAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Zor::ClampAngle({0, 1}, {1, 0}), 270.0f, 1e-4f);
    EXPECT_EQ(Zor::ClampAngle({0, 0}, {1, 0}), 0.0f);
}

TEST(ZorAngles, SinLimtStartsAtZeroOrNearLow) {
    // The range -1 to 3 has its middle at 1 and an amplitude of 2. Starting at 0 needs a sine of
    // -0.5, so the phase is shifted back by pi / 6, and the crest comes that much later than pi /
    // 2.
    EXPECT_NEAR(Zor::SinLimt({-1, 3}, 0), 0.0f, 1e-6f);
    // The range 1 to 3 does not contain 0, so the wave starts just above its low end instead.
    EXPECT_NEAR(Zor::SinLimt({1, 3}, 0), 1.00018f, 1e-5f);
    EXPECT_NEAR(Zor::SinLimt({-1, 3}, kPi / 2 + 0.5235988f), 3.0f, 1e-5f);  // the crest
}

// The segment starts at the origin, points along +x and is 2 long. Projections beyond an end are
// held there: (3, 1) lands on (2, 0), at a distance of sqrt(2).
TEST(ZorProjection, PointsOntoLinesAndSegments) {
    const glm::vec2 line(1, 0);
    EXPECT_FLOAT_EQ(Zor::PointToDirDistance(line, {5, -2}), 2.0f);
    EXPECT_EQ(Zor::PointToDirPos(line, {3, 7}, {0, 1}), glm::vec2(3, 1));
    struct Case {
        glm::vec2 p;
        glm::vec2 closest;
    };
    for (const Case& c : {Case{{1, 1}, {1, 0}}, Case{{3, 1}, {2, 0}}, Case{{-1, 1}, {0, 0}}, Case{{0, 4}, {0, 0}}}) {
        EXPECT_EQ(Zor::PointToSegmentPos(line, 2.0f, c.p, {0, 0}), c.closest) << c.p.x;
    }
    EXPECT_FLOAT_EQ(Zor::PointToSegmentDis(line, 2.0f, {3, 1}, {0, 0}), std::sqrt(2.0f));
    // The extra argument moves the result from the closest point towards the given one: from (1,
    // 0) by 0.5 towards (1, 1).
    ExpectNear(Zor::PointToSegmentPos(line, 2.0f, 0.5f, {1, 1}, {0, 0}), {1, 0.5f}, 1e-6f);
    // A point on the segment has no direction to push along.
    EXPECT_EQ(Zor::PointToSegmentPos(line, 2.0f, 0.5f, {1, 0}, {0, 0}), glm::vec2(1, 0));
}

// Segments on the same line count as meeting even with a gap between them, as in the second case.
// In the fourth, the lines would cross at (1, 1), but the second segment only begins at (2, 0).
// Touching at an end counts.
TEST(ZorSegments, IntersectionCountsCollinearAsMeeting) {
    struct Case {
        glm::vec2 a, b, c, d;
        bool meet;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {{0, 0}, {1, 1}, {2, 0}, {3, -1}, false},
        {{0, 0}, {1, 0}, {1, 0}, {1, 5}, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(Zor::SegmentIntersection(c.a, c.b, c.c, c.d), c.meet) << i;
    }
}

TEST(ZorContour, InsideTestsAndNearestVertex) {
    LineRecorder recorder;
    EXPECT_TRUE(Zor::PointInContour({0.5f, 0.5f}, kUnitSquare));
    // The size is the distance to the nearest vertex, not to the nearest edge, and the sign is
    // positive inside. From (2, 0.5) the nearest corner is sqrt(1 + 0.25) = 1.118 away, so the
    // result is negative.
    EXPECT_NEAR(Zor::PointInContourDis({0.5f, 0.5f}, kUnitSquare), 0.70710678f, 1e-5f);
    EXPECT_FALSE(Zor::PointInContour({2, 0.5f}, kUnitSquare));
    EXPECT_NEAR(Zor::PointInContourDis({2, 0.5f}, kUnitSquare), -1.118034f, 1e-5f);
    // Every call draws the four edges at z = 0, the last one closing the contour.
    ASSERT_EQ(recorder.lines.size(), 16u);
    EXPECT_EQ(recorder.lines[3].first, glm::vec3(0, 1, 0));
    EXPECT_EQ(recorder.lines[3].second, glm::vec3(0, 0, 0));
}

// The first point is appended only if the gap to the last one exceeds the threshold: 0.005 is
// within 0.01 and leaves the contour alone. An empty contour logs one error and stays empty.
TEST(ZorContour, CheckLoopClosesOpenContours) {
    const std::vector<glm::vec2> open = {{0, 0}, {1, 0}, {1, 1}};
    const std::vector<glm::vec2> closed = Zor::CheckLoop(open, 0.01f);
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed.back(), open.front());
    const std::vector<glm::vec2> nearlyClosed = {{0, 0}, {1, 0}, {0.005f, 0}};
    EXPECT_EQ(Zor::CheckLoop(nearlyClosed, 0.01f), nearlyClosed);
    EXPECT_EQ(ErrorsDuring([] { EXPECT_TRUE(Zor::CheckLoop({}, 0.01f).empty()); }), 1);
}

TEST(ZorContour, SmoothContourLeavesSmallContoursAndEvensOutSpikes) {
    EXPECT_EQ(Zor::SmoothContour(kUnitSquare, 5), kUnitSquare);
    // The fifth point, at y = 6, is the spike. A larger second argument flattens it further, and 0
    // leaves every point where it is.
    const std::vector<glm::vec2> spiked = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 6}, {0, 2}};
    EXPECT_EQ(Zor::SmoothContour(spiked, 0), spiked);
    const std::vector<glm::vec2> once = Zor::SmoothContour(spiked, 1);
    ASSERT_EQ(once.size(), spiked.size());
    EXPECT_LT(once[4].y, 5.0f);
    const std::vector<glm::vec2> thrice = Zor::SmoothContour(spiked, 3);
    EXPECT_LT(thrice[4].y, once[4].y);
}

TEST(ZorPaths, DistancesAndRangeCuts) {
    // Adds the steps along both axes, 3 + 4 = 7, instead of taking the straight distance of 5.
    EXPECT_EQ(Zor::LineStepDistance({1, 2}, {4, -2}), 7.0f);
    const std::vector<glm::vec2> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_FLOAT_EQ(Zor::PathDistance(line), 3.0f);
    struct Case {
        float maxDistance;
        std::size_t kept;
        bool enough;
    };
    // Points are kept while the distance walked stays within the limit: 1.5 keeps those at 0 and
    // 1. With 0.5 only the start remains, which is too little for a path, so the result is false.
    for (const Case& c : {Case{1.5f, 2, true}, Case{0.5f, 1, false}, Case{3.0f, 4, true}, Case{10.0f, 4, true}}) {
        // The function shortens the path it is given, so each case works on a fresh copy.
        std::vector<glm::vec2> path = line;
        EXPECT_EQ(Zor::GetInRangePath(path, c.maxDistance), c.enough) << c.maxDistance;
        EXPECT_EQ(path.size(), c.kept) << c.maxDistance;
    }
}

TEST(ZorPaths, TurnDirection) {
    EXPECT_TRUE(Zor::IsRight({0, 0}, {1, 0}, {1, -1}));
    EXPECT_FALSE(Zor::IsRight({0, 0}, {1, 0}, {1, 1}));
    // The value is the sine of the turn between the two normalised steps: from (1, 0) to (1, -1) /
    // sqrt(2) gives -0.7071, negative for a right turn. A step of no length gives 0.
    EXPECT_NEAR(Zor::IsRightV({0, 0}, {1, 0}, {2, -1}), -0.7071068f, 1e-6f);
    EXPECT_EQ(Zor::IsRightV({0, 0}, {0, 0}, {1, 1}), 0.0f);
}

TEST(ZorPaths, CirclesAndBezier) {
    const glm::vec3 p = Zor::GetCirclePosRad(-kPi / 2, {2, 3});
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, -3.0f, 1e-6f);
    // The lower half is flattened to y = 0, while the upper half matches the plain ellipse.
    EXPECT_EQ(Zor::GetCirclePosRadUp(-kPi / 2, {2, 3}).y, 0.0f);
    EXPECT_NEAR(Zor::GetCirclePosRadUp(kPi / 2, {2, 3}).y, 3.0f, 1e-6f);
    // Each end point is followed by its own control point in the argument list, which is not the
    // usual curve order. At 0.5 the weights are 1, 3, 3, 1 over 8: x = (3 + 9 + 4) / 8 = 2 and y =
    // (6 + 6) / 8 = 1.5.
    const glm::vec2 a(0, 0), a1(1, 2), b(4, 0), b1(3, 2);
    EXPECT_EQ(Zor::Bezier(a, a1, b, b1, 0), a);
    EXPECT_EQ(Zor::Bezier(a, a1, b, b1, 1), b);
    ExpectNear(Zor::Bezier(a, a1, b, b1, 0.5f), {2, 1.5f}, 1e-6f);
}

TEST(ZorArrays, CurvePointArrayIsARaisedCosineBump) {
    // Both ends of the range are included, so 0 to 4 gives five values, with the full height at
    // the centre index 2.
    const std::vector<float> bump = Zor::GetCurvePointArray(1.0f, 0, 2, 4);
    const std::vector<float> expected = {0.4477f, 0.8346f, 1.0f, 0.4477f, 0.0955f};
    ASSERT_EQ(bump.size(), expected.size());
    for (std::size_t i = 0; i < bump.size(); ++i) EXPECT_NEAR(bump[i], expected[i], 1e-4f) << i;
    // A right end of 2 before the left end of 3 is refused with one error and an empty array.
    EXPECT_EQ(ErrorsDuring([] { EXPECT_TRUE(Zor::GetCurvePointArray(1.0f, 3, 3, 2).empty()); }), 1);
}

// Each entry is blended with a 1-2-1 average of the original values. The weight grows from 0 at
// the centre to 1 at the ends of the range. In the first case, entry 1 averages to 0.5 and has
// weight 0.5, so 1 becomes 0.75.
TEST(ZorArrays, SmoothPointArrayFadesTowardsTheCentre) {
    struct Case {
        std::vector<float> values;
        int l, c, r;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {{0, 1, 0, 1, 0}, 0, 2, 4, {0.25f, 0.75f, 0, 0.75f, 0.25f}},
        // The centre on the range's first entry: no division by zero, that entry stays.
        {{1, 0, 1}, 0, 0, 2, {1, 0.25f, 0.75f}},
        // Outside the range nothing moves; the range's edge counts itself as neighbour.
        {{5, 0, 1, 0, 5}, 1, 2, 3, {5, 0.25f, 1, 0.25f, 5}},
        // Range clipped to the array.
        {{1, 0}, -3, 0, 9, {1, 0.25f}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::vector<float> result = Zor::SmoothPointArray(c.values, c.l, c.c, c.r);
        ASSERT_EQ(result.size(), c.expected.size());
        for (std::size_t j = 0; j < result.size(); ++j) EXPECT_NEAR(result[j], c.expected[j], 1e-6f) << i << ":" << j;
    }
}

TEST(ZorArrays, SmoothPointArrayInPlaceClampsToTheUsableRange) {
    std::vector<float> values = {0, 1, 0};
    Zor::SmoothPointArray(values);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.25f}));
    // Before clamping, the averages are 0, 0, 0.75, 2.25 and 3. The results are held between 0.2
    // and 1, so only the middle one passes unchanged.
    values = {0, 0, 0, 3, 3};
    Zor::SmoothPointArray(values);
    EXPECT_EQ(values, (std::vector<float>{0.2f, 0.2f, 0.75f, 1.0f, 1.0f}));
}

// Fewer than three sides are raised to three. A regular polygon with n sides and radius 2 has
// sides of 4 * sin(pi / n), about 1.53 for eight. The start and end are compared exactly, so the
// outline has to close without rounding.
TEST(ZorDebug, SphereIsARegularPolygonFromItsTop) {
    struct Case {
        int bian;
        std::size_t sides;
    };
    for (const Case& c : {Case{1, 3}, Case{3, 3}, Case{8, 8}}) {
        LineRecorder recorder;
        Zor::DebugDrawSphere({1, 1}, 2.0f, c.bian);
        ASSERT_EQ(recorder.lines.size(), c.sides);
        EXPECT_EQ(recorder.lines.front().first, glm::vec3(1, 3, 0));
        EXPECT_EQ(recorder.lines.back().second, glm::vec3(1, 3, 0));
        for (const auto& [from, to] : recorder.lines) {
            EXPECT_NEAR(glm::length(glm::vec2(to) - glm::vec2(1, 1)), 2.0f, 1e-5f);
            EXPECT_NEAR(glm::length(to - from), 4.0f * std::sin(kPi / static_cast<float>(c.sides)), 1e-5f);
            EXPECT_EQ(to.z, 0.0f);
        }
    }
    // Without a sink the lines are simply dropped.
    Zor::DebugDrawSphere({0, 0}, 1.0f, 4);
}

// Keys are time and value, and each tangent is the slope of its own segment: 2 / 1, then 0 / 2,
// then -2 / 1. The outer tangents of the first and last key have no segment and stay 0.
TEST(ZorCurves, LinerCurveMakesStraightTangents) {
    std::vector<Zor::CurveKey> keys = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    Zor::LinerCurve(keys);
    const std::vector<std::pair<float, float>> tangents = {{0, 2}, {2, 0}, {0, -2}, {-2, 0}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_FLOAT_EQ(keys[i].inTangent, tangents[i].first) << i;
        EXPECT_FLOAT_EQ(keys[i].outTangent, tangents[i].second) << i;
        EXPECT_EQ(keys[i].inWeight, 1.0f / 3.0f);
        EXPECT_EQ(keys[i].outWeight, 1.0f / 3.0f);
    }
}

// The centre is taken relative to the target, (1, 0), and turned back by the target's angle to (0,
// -1). The size turns as a vector too, so (2, 4) becomes (4, -2) and keeps its sign. Depth is
// dropped from both.
TEST(ZorBounds, BoundsSeenFromATurnedTarget) {
    const Zor::Box box{{2, 1, 7}, {2, 4, 9}};
    const Zor::Box seen = Zor::Bounds({1, 1, 0}, kPi / 2, box);
    EXPECT_NEAR(seen.center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(seen.center.y, -1.0f, 1e-5f);
    EXPECT_EQ(seen.center.z, 0.0f);
    EXPECT_NEAR(seen.size.x, 4.0f, 1e-5f);
    EXPECT_NEAR(seen.size.y, -2.0f, 1e-5f);
    EXPECT_EQ(seen.size.z, 0.0f);
}

TEST(ZorStrings, PathNormalUsesForwardSlashesAndATrailingOne) {
    EXPECT_EQ(Zor::PathNormal(std::string("a\\b")), "a/b/");
    EXPECT_EQ(Zor::PathNormal(std::string("a/")), "a/");
    std::vector<std::string> paths = {"x\\y\\", "z"};
    // The list version changes the strings in place and returns the same list, not a copy.
    EXPECT_EQ(&Zor::PathNormal(paths), &paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"x/y/", "z/"}));
    EXPECT_EQ(ErrorsDuring([] { EXPECT_EQ(Zor::PathNormal(std::string()), ""); }), 1);
}

// A negative count runs nothing, and an empty function is skipped; the last call passes simply by
// returning.
TEST(ZorLoop, RunsTheActionTheGivenNumberOfTimes) {
    int calls = 0;
    Zor::Loop([&] { ++calls; }, 3);
    EXPECT_EQ(calls, 3);
    Zor::Loop([&] { ++calls; }, -2);
    EXPECT_EQ(calls, 3);
    Zor::Loop(nullptr, 5);
}

}  // namespace
