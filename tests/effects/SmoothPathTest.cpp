/*
 * Exercises SmoothPath from its control points up to lookups by distance, orientation and closest
 * point. The helpers fill a path's waypoints, loop flag and resolution, then invalidate its
 * distance cache, and the tests query the result. Path positions count waypoints: 1.5 lies halfway
 * through the parameter range between waypoints 1 and 2, and a loop has one more segment leading
 * back to waypoint 0. Length queries build the tables that convert between such positions and
 * distance, so tests that inspect the tables ask for PathLength() first. Unit-spaced straight
 * lines keep position, distance and x equal, which makes expected values easy to derive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/SmoothPath.h"

namespace {

using Units = PathBase::PositionUnits;

// Gives each point a roll of zero. Writing to the waypoint list sends the path no signal, so the
// invalidation comes last, once all fields are in place. A test that edits waypoints later has to
// invalidate again before its next query.
SmoothPath MakePath(const std::vector<glm::vec3>& points, bool looped, int resolution = 10) {
    SmoothPath path;
    for (const glm::vec3& p : points) path.m_Waypoints.push_back({p, 0.0f});
    path.m_Looped = looped;
    path.m_Resolution = resolution;
    path.InvalidateDistanceCache();
    return path;
}

// EXPECT rather than ASSERT lets all three axes report even when the first one fails. A failure is
// located in this helper and not in the caller, so a SCOPED_TRACE in the caller is what identifies
// the failing pass of a loop.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A single NaN or infinite component makes the whole vector count as not finite.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Opens up the distance cache, to check its layout and that no entry is NaN or infinite.
struct InspectablePath : SmoothPath {
    // Returns a reference to the live table, not a snapshot, so the tests call PathLength() before
    // reading it to have it built.
    const std::vector<float>& DistanceToPos() const { return m_DistanceToPos; }
    const std::vector<float>& PosToDistance() const { return m_PosToDistance; }
};

// Repeats the steps of MakePath() because that returns a plain SmoothPath, which cannot be turned
// into the derived type afterwards. Keep the two in step when the setup changes.
InspectablePath MakeInspectable(const std::vector<glm::vec3>& points, bool looped, int resolution) {
    InspectablePath path;
    for (const glm::vec3& p : points) path.m_Waypoints.push_back({p, 0.0f});
    path.m_Looped = looped;
    path.m_Resolution = resolution;
    path.InvalidateDistanceCache();
    return path;
}

// With a spacing of 1 along x, the point at path position t is simply (t, 0, 0). Open, the path
// ends at position 2; looped, it ends at 3.
const std::vector<glm::vec3> kLine3 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
// Sides of length 2 in the xz plane, without repeating the first corner: a looped path adds the
// fourth side itself. Open, it ends at position 3; looped, at 4.
const std::vector<glm::vec3> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};

// On evenly spaced collinear points the smooth curve is the straight line, so the two control
// points of a segment sit at its thirds. For the segment from 1 to 2 that is 4/3 and 5/3.
TEST(SmoothPathControlPoints, OpenThreeCollinearWaypointsGiveThirds) {
    SmoothPath path = MakePath(kLine3, false);
    path.UpdateControlPoints();
    ASSERT_EQ(path.ControlPoints1().size(), 3u);
    EXPECT_NEAR(path.ControlPoints1()[0].position.x, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(path.ControlPoints2()[0].position.x, 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(path.ControlPoints1()[1].position.x, 4.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(path.ControlPoints2()[1].position.x, 5.0f / 3.0f, 1e-6f);
    // No segment starts at the last waypoint of an open path.
    EXPECT_EQ(path.ControlPoints1()[2].position, glm::vec3(0.0f));
    EXPECT_EQ(path.ControlPoints2()[2].position, glm::vec3(0.0f));
}

// Two waypoints take a branch of their own with truncated constants. 3 * 0.33333 gives 0.99999 and
// not 1, so the last check would fail if the general solution or an exact third were used here.
TEST(SmoothPathControlPoints, TwoWaypointsUseTheFixedFractions) {
    SmoothPath path = MakePath({{0, 0, 0}, {3, 0, 0}}, false);
    path.UpdateControlPoints();
    EXPECT_FLOAT_EQ(path.ControlPoints1()[0].position.x, 3.0f * 0.33333f);
    EXPECT_FLOAT_EQ(path.ControlPoints2()[0].position.x, 3.0f * 0.66666f);
    EXPECT_NE(path.ControlPoints1()[0].position.x, 1.0f);
}

// Compares the looped solver with an open solve over a padded list. The last margin knots are put
// in front and the first margin knots behind, so every real knot sees its neighbours across the
// seam. With 6 knots and a margin of 4 the padded list has 14 entries, and knot i sits at index i
// + 4.
TEST(SmoothPathControlPoints, LoopedSolveWrapsMarginKnotsAroundBothEnds) {
    struct Case {
        int knots;
        int margin;
    };
    // The expected margins are one less than the knot count, up to a limit of 4: 3 knots give 2,
    // while 6 and 9 knots both give 4.
    for (const Case& c : {Case{2, 1}, Case{3, 2}, Case{5, 4}, Case{6, 4}, Case{9, 4}}) {
        SCOPED_TRACE(c.knots);
        EXPECT_EQ(PathBase::LoopMargin(c.knots), c.margin);
        std::vector<glm::vec4> knot;
        for (int i = 0; i < c.knots; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(c.knots);
            // All four components vary, and y and w jump from their highest value back to 0 at the
            // seam, so an error in wrapping shows up in the result.
            knot.emplace_back(std::cos(a) * 3.0f, 0.5f * static_cast<float>(i), std::sin(a) * 2.0f, 10.0f * i);
        }
        std::vector<glm::vec4> extended;
        for (int i = c.knots - c.margin; i < c.knots; ++i) extended.push_back(knot[static_cast<std::size_t>(i)]);
        extended.insert(extended.end(), knot.begin(), knot.end());
        for (int i = 0; i < c.margin; ++i) extended.push_back(knot[static_cast<std::size_t>(i)]);
        ASSERT_EQ(extended.size(), static_cast<std::size_t>(c.knots + 2 * c.margin));
        std::vector<glm::vec4> e1(extended.size()), e2(extended.size());
        PathBase::ComputeSmoothControlPoints(extended, e1, e2);

        std::vector<glm::vec4> c1(knot.size()), c2(knot.size());
        PathBase::ComputeSmoothControlPointsLooped(knot, c1, c2);
        for (std::size_t i = 0; i < knot.size(); ++i) {
            // Exact equality, not a tolerance: both solves have to perform the same arithmetic on
            // the same padded values.
            EXPECT_EQ(c1[i], e1[i + static_cast<std::size_t>(c.margin)]);
            EXPECT_EQ(c2[i], e2[i + static_cast<std::size_t>(c.margin)]);
        }
    }
}

TEST(SmoothPathControlPoints, LoopCrossesItsClosingWaypointSmoothly) {
    SmoothPath path = MakePath(kSquare, true);
    // The closing waypoint is both position 4 and position 0, so the two samples lie at 3.999 and
    // 0.001, one on each side of the seam. A dot product of unit tangents near 1 means that there
    // is no corner.
    const glm::vec3 before = glm::normalize(path.EvaluateTangent(path.MaxPos() - 0.001f));
    const glm::vec3 after = glm::normalize(path.EvaluateTangent(0.001f));
    EXPECT_GT(glm::dot(before, after), 0.99f);
    ExpectNear(path.EvaluatePosition(path.MaxPos()), kSquare[0], 1e-6f);
    for (std::size_t i = 0; i < kSquare.size(); ++i) {
        ExpectNear(path.EvaluatePosition(static_cast<float>(i)), kSquare[i], 1e-6f);
    }
}

// Control points at the thirds make each cubic linear in its parameter, so position and distance
// both equal x. The positions include 1.3, which falls inside a segment, as well as the waypoints
// themselves.
TEST(SmoothPathEvaluate, StraightPathRunsAtConstantSpeed) {
    SmoothPath path = MakePath(kLine3, false);
    EXPECT_NEAR(path.PathLength(), 2.0f, 1e-5f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.3f, 1.75f, 2.0f}) {
        SCOPED_TRACE(t);
        ExpectNear(path.EvaluatePosition(t), {t, 0, 0}, 1e-5f);
        ExpectNear(path.EvaluatePositionAtUnit(t, Units::Distance), {t, 0, 0}, 1e-5f);
    }
}

// On a loop of length 3, the position 7.25 loses two full rounds and becomes 1.25, and the end
// position 3 is the same place as 0. An open path keeps its end: 5 is held at 2, and -1 at 0.
TEST(SmoothPathEvaluate, StandardizePosWrapsLoopsAndClampsOpenPaths) {
    SmoothPath looped = MakePath(kLine3, true);
    SmoothPath open = MakePath(kLine3, false);
    ASSERT_EQ(looped.MaxPos(), 3.0f);
    ASSERT_EQ(open.MaxPos(), 2.0f);
    struct Case {
        SmoothPath* path;
        float pos;
        float expected;
    };
    for (const Case& c : {Case{&looped, -0.5f, 2.5f}, Case{&looped, 3.0f, 0.0f}, Case{&looped, 7.25f, 1.25f},
                          Case{&open, 5.0f, 2.0f}, Case{&open, -1.0f, 0.0f}, Case{&open, 1.5f, 1.5f}}) {
        EXPECT_FLOAT_EQ(c.path->StandardizePos(c.pos), c.expected) << c.pos;
    }
}

// The end of an open path belongs to its last segment, so position 2 gives indices 1 and 2 and
// never an index past the waypoints. On a loop, 2.5 lies on the closing segment from 2 to 0, and 3
// wraps to the start of segment 0 before the indices are chosen.
TEST(SmoothPathEvaluate, BoundingIndicesOfSegments) {
    SmoothPath open = MakePath(kLine3, false);
    SmoothPath looped = MakePath(kLine3, true);
    struct Case {
        SmoothPath* path;
        float pos;
        int a;
        int b;
        float standardized;
    };
    for (const Case& c : {Case{&open, 2.0f, 1, 2, 2.0f}, Case{&open, 0.0f, 0, 1, 0.0f}, Case{&open, 1.5f, 1, 2, 1.5f},
                          Case{&open, 9.0f, 1, 2, 2.0f}, Case{&looped, 2.5f, 2, 0, 2.5f},
                          Case{&looped, 3.0f, 0, 1, 0.0f}, Case{&looped, -0.5f, 2, 0, 2.5f}}) {
        SCOPED_TRACE(c.pos);
        int a = -1;
        int b = -1;
        EXPECT_FLOAT_EQ(c.path->GetBoundingIndices(c.pos, a, b), c.standardized);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
    // The end has to hit the last waypoint exactly, without rounding.
    EXPECT_EQ(open.EvaluatePosition(2.0f), kLine3[2]);
}

// The key count is MaxPos() times the resolution, plus one for the starting point. The looped
// square with resolution 7 has 4 * 7 + 1 = 29 keys, and both tables have the same size.
TEST(SmoothPathDistance, CacheHasOneKeyPerSampleStep) {
    struct Case {
        std::vector<glm::vec3> points;
        bool looped;
        int resolution;
        std::size_t keys;
    };
    const std::vector<Case> cases = {
        {kLine3, false, 10, 21}, {kLine3, true, 10, 31}, {kSquare, false, 3, 10}, {kSquare, true, 7, 29}};
    for (const Case& c : cases) {
        InspectablePath path = MakeInspectable(c.points, c.looped, c.resolution);
        path.PathLength();
        EXPECT_EQ(path.PosToDistance().size(), c.keys);
        EXPECT_EQ(path.DistanceToPos().size(), c.keys);
        EXPECT_TRUE(path.DistanceCacheIsValid());
    }
}

// No invalidation follows the change: the cache has to notice by itself that it was built with
// another resolution. The next length query rebuilds it with 2 * 4 + 1 = 9 keys.
TEST(SmoothPathDistance, CacheFollowsAResolutionChange) {
    InspectablePath path = MakeInspectable(kLine3, false, 10);
    path.PathLength();
    path.m_Resolution = 4;
    EXPECT_FALSE(path.DistanceCacheIsValid());
    EXPECT_NEAR(path.PathLength(), 2.0f, 1e-5f);
    EXPECT_EQ(path.PosToDistance().size(), 9u);
}

TEST(SmoothPathDistance, UnitConversionsMeetAtTheEnds) {
    SmoothPath path = MakePath(kSquare, false);
    const float length = path.PathLength();
    // The three straight sides add up to 6, so a curve that bows out between the corners has to be
    // longer.
    ASSERT_GT(length, 6.0f);
    EXPECT_EQ(path.ToNativePathUnits(0.0f, Units::Normalized), path.MinPos());
    EXPECT_NEAR(path.ToNativePathUnits(length, Units::Distance), path.MaxPos(), 1e-5f);
    EXPECT_NEAR(path.FromPathNativeUnits(path.MaxPos(), Units::Normalized), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(path.MaxUnit(Units::Distance), length);
    EXPECT_EQ(path.MaxUnit(Units::Normalized), 1.0f);
    EXPECT_EQ(path.MaxUnit(Units::PathUnits), 3.0f);
    // Round trip through the two tables on a curved path.
    for (float d = 0.0f; d <= length; d += 0.37f) {
        const float native = path.ToNativePathUnits(d, Units::Distance);
        EXPECT_NEAR(path.FromPathNativeUnits(native, Units::Distance), d, 5e-3f) << d;
    }
}

// One unit beyond the loop's length comes out as 1, and a normalized -0.25 as 0.75. The open path
// clamps instead, whichever unit is used.
TEST(SmoothPathDistance, StandardizeUnitWrapsOnlyLoops) {
    SmoothPath looped = MakePath(kSquare, true);
    SmoothPath open = MakePath(kSquare, false);
    const float loopLength = looped.PathLength();
    EXPECT_NEAR(looped.StandardizeUnit(loopLength + 1.0f, Units::Distance), 1.0f, 1e-4f);
    EXPECT_NEAR(looped.StandardizeUnit(-0.25f, Units::Normalized), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(open.StandardizeUnit(100.0f, Units::Distance), open.PathLength());
    EXPECT_FLOAT_EQ(open.StandardizeUnit(-2.0f, Units::PathUnits), 0.0f);
}

// Without sample steps there is no length to divide by. Every distance then maps to the start, and
// every position to a distance of 0.
TEST(SmoothPathDistance, ResolutionZeroMeasuresNothing) {
    SmoothPath path = MakePath(kSquare, false, 0);
    EXPECT_EQ(path.PathLength(), 0.0f);
    for (float d : {0.0f, 1.0f, 5.0f}) {
        EXPECT_EQ(path.ToNativePathUnits(d, Units::Distance), path.MinPos());
        EXPECT_EQ(path.ToNativePathUnits(d, Units::Normalized), path.MinPos());
    }
    EXPECT_EQ(path.FromPathNativeUnits(2.0f, Units::Distance), 0.0f);
}

TEST(SmoothPathDegenerate, ZeroLengthPathMapsEveryDistanceToItsStart) {
    // At the origin the curve measures exactly 0, elsewhere a rounding speck below Epsilon.
    for (const glm::vec3& p : {glm::vec3(0.0f), glm::vec3(1.5f, -2.0f, 4.0f)}) {
        SCOPED_TRACE(p.x);
        // Two waypoints in the same place still form a segment, so MaxPos() is 1 and the table
        // gets 1 * 10 + 1 = 11 entries.
        InspectablePath path = MakeInspectable({p, p}, false, 10);
        EXPECT_LT(path.PathLength(), PathBase::Epsilon);
        ASSERT_EQ(path.DistanceToPos().size(), 11u);
        for (float entry : path.DistanceToPos()) {
            // Comparisons with NaN are false, so this range check rejects NaN as well.
            EXPECT_TRUE(entry >= 0.0f && entry <= path.MaxPos()) << entry;
            if (p == glm::vec3(0.0f)) {
                EXPECT_EQ(entry, 0.0f);
            }
        }
        for (float u : {0.0f, 0.5f, 1.0f}) {
            EXPECT_EQ(path.EvaluatePositionAtUnit(u, Units::Normalized), p);
            EXPECT_EQ(path.EvaluatePositionAtUnit(u, Units::Distance), p);
        }
    }
}

// Equal neighbours produce segments of no length, where an interpolation by distance could divide
// by zero. The shapes repeat a waypoint at the end, at the start and in the middle; the last one
// returns to its start, so its closing segment collapses when looped.
TEST(SmoothPathDegenerate, RepeatedWaypointsLeaveTheCacheFinite) {
    const std::vector<std::vector<glm::vec3>> shapes = {
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 1}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
    };
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        for (bool looped : {false, true}) {
            // Numbers the combinations: the third shape, looped, is 2 * 2 + 1 = 5.
            SCOPED_TRACE(s * 2 + looped);
            InspectablePath path = MakeInspectable(shapes[s], looped, 10);
            const float length = path.PathLength();
            ASSERT_TRUE(std::isfinite(length));
            for (float entry : path.DistanceToPos()) EXPECT_TRUE(std::isfinite(entry));
            for (int i = 0; i <= 200; ++i) {
                const float d = length * static_cast<float>(i) / 200.0f;
                EXPECT_TRUE(Finite(path.EvaluatePositionAtUnit(d, Units::Distance))) << d;
            }
        }
    }
}

// Too few waypoints to form a curve still give usable answers: the origin or the single point, +z
// as the tangent, and the identity rotation, whose w comes first in glm::quat.
TEST(SmoothPathDegenerate, EmptyAndSingleWaypointPaths) {
    SmoothPath empty;
    EXPECT_EQ(empty.MaxPos(), 0.0f);
    EXPECT_EQ(empty.PathLength(), 0.0f);
    EXPECT_EQ(empty.EvaluatePosition(0.7f), glm::vec3(0.0f));
    EXPECT_EQ(empty.EvaluateTangent(0.7f), glm::vec3(0, 0, 1));
    EXPECT_EQ(empty.EvaluateOrientation(0.7f), glm::quat(1, 0, 0, 0));

    SmoothPath single = MakePath({{3, 4, 5}}, false);
    single.m_Waypoints[0].roll = 90.0f;
    single.InvalidateDistanceCache();
    EXPECT_EQ(single.EvaluatePosition(0.4f), glm::vec3(3, 4, 5));
    EXPECT_EQ(single.EvaluateTangent(0.4f), glm::vec3(0, 0, 1));
    EXPECT_EQ(single.PathLength(), 0.0f);
    // Forward stays +z; the roll turns up onto -x.
    const glm::quat q = single.EvaluateOrientation(0.0f);
    ExpectNear(q * glm::vec3(0, 0, 1), {0, 0, 1}, 1e-6f);
    ExpectNear(q * glm::vec3(0, 1, 0), {-1, 0, 0}, 1e-6f);
}

// The roll is applied in the path's own frame. Facing +x with +y up, local +x points to -z; a roll
// of 90 degrees turns local up onto local -x, which is therefore +z in the world.
TEST(SmoothPathOrientation, FacesAlongThePathWithItsRoll) {
    SmoothPath path = MakePath(kLine3, false);
    glm::quat q = path.EvaluateOrientation(0.5f);
    ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-5f);
    ExpectNear(q * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-5f);

    for (auto& w : path.m_Waypoints) w.roll = 90.0f;
    path.InvalidateDistanceCache();
    q = path.EvaluateOrientation(1.2f);
    ExpectNear(q * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-5f);
    ExpectNear(q * glm::vec3(0, 1, 0), {0, 0, 1}, 1e-5f);

    // Straight up: no frame keeps +y up, but the result still faces along the path.
    SmoothPath vertical = MakePath({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, false);
    q = vertical.EvaluateOrientation(1.0f);
    ExpectNear(q * glm::vec3(0, 0, 1), {0, 1, 0}, 1e-5f);
}

// A quaternion stores half the angle: 90 degrees becomes 45, so w and z are both about 0.7071.
TEST(SmoothPathOrientation, RollAroundForwardTurnsAboutZ) {
    const glm::quat q = SmoothPath::RollAroundForward(90.0f);
    EXPECT_NEAR(q.w, std::cos(0.25f * 3.14159265f), 1e-6f);
    EXPECT_NEAR(q.z, std::sin(0.25f * 3.14159265f), 1e-6f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
}

// The start segment is 0 and the point lies beside segment 1, so a search radius of -1 has to
// reach past the start segment. The result is equally fine with 10 steps or with a single one.
TEST(SmoothPathClosestPoint, RefinesToAThousandthOfASegment) {
    SmoothPath path = MakePath(kLine3, false);
    const glm::vec3 p(1.2345f, 1.0f, 0.0f);
    EXPECT_NEAR(path.FindClosestPoint(p, 0, -1, 10), 1.2345f, 1e-3f);
    EXPECT_NEAR(path.FindClosestPoint(p, 0, -1, 1), 1.2345f, 1e-3f);
    // A search window around segment 0 cannot reach beyond it.
    EXPECT_NEAR(path.FindClosestPoint({1.8f, 0, 0}, 0, 0, 10), 1.0f, 2e-3f);
}

// Floats between 32 and 64 are about 3.8e-6 apart, so adding 1e-6 to 35 gives 35 again. A loop
// that waits for such a position to advance would never finish.
TEST(SmoothPathClosestPoint, FineStepsFarAlongALongPathStillEnd) {
    std::vector<glm::vec3> points;
    for (int i = 0; i < 40; ++i) points.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    SmoothPath path = MakePath(points, false);
    // At 35 a step of 1e-6 is below float resolution: the scan must stop, not spin.
    EXPECT_NEAR(path.FindClosestPoint({35.3f, 2.0f, 0.0f}, 35, 1, 100), 35.3f, 1e-3f);
}

// The length is queried before the reset so that a cache exists which must not survive it.
// Afterwards the control points are empty, and the new length is 10, from z = -5 to z = 5.
TEST(SmoothPathLifecycle, ResetGivesTheDefaultPair) {
    SmoothPath path = MakePath(kSquare, true);
    path.PathLength();
    path.Reset();
    EXPECT_FALSE(path.Looped());
    ASSERT_EQ(path.m_Waypoints.size(), 2u);
    EXPECT_EQ(path.m_Waypoints[0].position, glm::vec3(0, 0, -5));
    EXPECT_EQ(path.m_Waypoints[1].position, glm::vec3(0, 0, 5));
    EXPECT_TRUE(path.ControlPoints1().empty());
    EXPECT_NEAR(path.PathLength(), 10.0f, 1e-4f);
}

// Position 1 is (1, 0, 0) in the path's space. Scaling gives (2, 0, 0), the turn gives (0, 0, -2),
// and adding the frame's position gives (1, 2, 1). Directions take the turn but not the offset.
TEST(SmoothPathLifecycle, FrameMapsPointsAndDirections) {
    SmoothPath path = MakePath(kLine3, false);
    PathBase::Frame frame;
    frame.position = {1, 2, 3};
    frame.rotation = glm::angleAxis(3.14159265f / 2.0f, glm::vec3(0, 1, 0));  // +x turns to -z
    frame.scale = glm::vec3(2.0f);
    path.transform = frame;
    ExpectNear(path.EvaluatePosition(1.0f), {1, 2, 1}, 1e-5f);
    ExpectNear(glm::normalize(path.EvaluateTangent(1.0f)), {0, 0, -1}, 1e-5f);
    ExpectNear(path.EvaluateOrientation(1.0f) * glm::vec3(0, 0, 1), {0, 0, -1}, 1e-5f);
}

}  // namespace
