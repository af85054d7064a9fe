/*
 * Exercises MCurve on small polylines, many of them along the x axis, where the expected samples
 * can be worked out by hand. GetSmoothXPath walks back from the end in fixed distances,
 * GetSmoothPath takes even fractions, and Rectify and RectifyMin halve long segments. Tests of
 * refused or capped input compare what comes back and count the log entries caught by a
 * LogCapture, which must be made before the call it watches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/MCurve.h"
#include "effects/SmoothPath.h"
#include "engine/system/Log.h"

namespace {

using Points = std::vector<glm::vec3>;

// Collects the log entries written while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::Subscribe([this](const std::string& condition, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(condition);
            if (type == engine::LogType::Warning) warnings.push_back(condition);
        });
    }
    ~LogCapture() { engine::Log::Unsubscribe(id_); }
    // The subscribed lambda holds this object's address, so a copy would never fill its own lists,
    // yet would unsubscribe the same id a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    int id_ = 0;
};

void ExpectXs(const Points& points, const std::vector<float>& expected, float tolerance) {
    // A failed ASSERT in a helper returns from the helper alone: the loop is kept from reading
    // past the end of points, but the calling test runs on.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i], tolerance) << "point " << i;
        EXPECT_EQ(points[i].y, 0.0f);
        EXPECT_EQ(points[i].z, 0.0f);
    }
}

TEST(MCurveSmoothX, SamplesEveryStepBackFromTheEnd) {
    struct Case {
        float end;
        std::vector<float> xs;
    };
    // Leftover 0 and 0.7 keep the start; 0.4 (at most half a step) drops it.
    const std::vector<Case> cases = {
        {3.0f, {0.0f, 1.0f, 2.0f, 3.0f}},
        {2.4f, {0.4f, 1.4f, 2.4f}},
        {2.7f, {0.0f, 0.7f, 1.7f, 2.7f}},
        {0.3f, {0.3f}},
        {0.7f, {0.0f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // End 2.4 gives samples at 2.4, 1.4 and 0.4, and the leftover 0.4 is below 0.5, so 0 is
        // left out. End 2.7 leaves 0.7, which is above 0.5, so 0 goes in front.
        ExpectXs(MCurve::GetSmoothXPath({{0, 0, 0}, {c.end, 0, 0}}, 1.0f, 10), c.xs, 1e-4f);
    }
}

TEST(MCurveSmoothX, ALeftoverOfExactlyHalfAStepDropsTheStart) {
    // Length 3 in steps of 2: samples at 3 and 1, leftover 1 = half a step, so no start; the
    // same at a step of 6 (leftover 3). Just above half a step the start comes back.
    ExpectXs(MCurve::GetSmoothXPath({{0, 0, 0}, {3, 0, 0}}, 2.0f, 10), {1.0f, 3.0f}, 1e-4f);
    ExpectXs(MCurve::GetSmoothXPath({{0, 0, 0}, {3, 0, 0}}, 6.0f, 10), {3.0f}, 1e-4f);
    ExpectXs(MCurve::GetSmoothXPath({{0, 0, 0}, {3, 0, 0}}, 1.9f, 10), {0.0f, 1.1f, 3.0f}, 1e-4f);
}

TEST(MCurveSmoothX, AlwaysEndsAtTheLastPoint) {
    const Points path = {{0, 0, 0}, {2, 0, 1}, {3, 0, -1}, {5, 0, 0}};
    for (float step : {0.1f, 0.33f, 1.0f, 50.0f}) {
        const Points result = MCurve::GetSmoothXPath(path, step, 8);
        ASSERT_FALSE(result.empty());
        EXPECT_NEAR(glm::distance(result.back(), path.back()), 0.0f, 1e-5f) << step;
    }
}

TEST(MCurveSmoothX, PolylineEndingAtItsStartIsSmoothedAsALoop) {
    const Points closed = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 0, 0}};
    EXPECT_TRUE(MCurve::BuildCurve(closed, 10).Looped());
    Points nearlyClosed = closed;
    // The ends need not match exactly to close the loop: a gap of 1e-6 still does, one of 1e-4
    // does not.
    nearlyClosed.back() = {1e-6f, 0, 0};
    EXPECT_TRUE(MCurve::BuildCurve(nearlyClosed, 10).Looped());
    Points open = closed;
    open.back() = {1e-4f, 0, 0};
    EXPECT_FALSE(MCurve::BuildCurve(open, 10).Looped());

    // The same samples as a looped curve through the points, not as an open one.
    SmoothPath loop = MCurve::BuildCurve(closed, 10);
    const Points result = MCurve::GetSmoothXPath(closed, 0.5f, 10);
    const float length = loop.PathLength();
    std::size_t taken = 0;
    // The result runs from start to end while this walk runs from the end, so sample number taken
    // is looked up from the back. The ASSERT keeps the unsigned index from wrapping.
    for (float d = length; d >= 0.0f; d -= 0.5f, ++taken) {
        ASSERT_LT(taken, result.size());
        const glm::vec3 expected = loop.EvaluatePositionAtUnit(d, PathBase::PositionUnits::Distance);
        EXPECT_NEAR(glm::distance(result[result.size() - 1 - taken], expected), 0.0f, 1e-5f) << d;
    }
    EXPECT_LE(result.size() - taken, 1u);
    SmoothPath openCurve = MCurve::BuildCurve(closed, 10);
    openCurve.m_Looped = false;
    // m_Looped is changed directly, so the cached distances must be dropped before PathLength. The
    // differing lengths show that the comparison above can tell a loop from an open curve.
    openCurve.InvalidateDistanceCache();
    EXPECT_GT(std::fabs(openCurve.PathLength() - length), 1e-3f);
}

TEST(MCurveSmoothX, SmoothLevelBelowOneGivesTheFirstPoint) {
    const Points path = {{1, 2, 3}, {4, 5, 6}, {7, 0, 0}};
    const Points result = MCurve::GetSmoothXPath(path, 0.5f, 0);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], path[0]);
}

TEST(MCurveSmoothX, RefusesStepsThatNeverFinish) {
    const Points path = {{0, 0, 0}, {3, 0, 0}};
    // NaN fails every ordered comparison, so a plain test for step <= 0 would let it through. With
    // 1e-7, floats near 3 lie about 2.4e-7 apart, so 3 - 1e-7 rounds back to 3.
    for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-7f}) {
        SCOPED_TRACE(step);
        LogCapture log;
        EXPECT_EQ(MCurve::GetSmoothXPath(path, step, 10), path);
        EXPECT_EQ(log.errors.size(), 1u);
    }
    // Far past float resolution: subtracting the step would leave the distance unchanged.
    const Points longPath = {{0, 0, 0}, {1e8f, 0, 0}};
    LogCapture log;
    EXPECT_EQ(MCurve::GetSmoothXPath(longPath, 1.0f, 10), longPath);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(MCurveSmoothX, RefusesACurveOfNoFiniteLength) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Points& path : {Points{{0, 0, 0}, {inf, 0, 0}}, Points{{0, 0, 0}, {1, nan, 0}, {2, 0, 0}}}) {
        LogCapture log;
        const Points result = MCurve::GetSmoothXPath(path, 1.0f, 10);
        // Only the size is compared, because NaN is unequal to itself and the returned path would
        // not equal its input even when unchanged.
        ASSERT_EQ(result.size(), path.size());
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

TEST(MCurveSmoothX, ZeroLengthPolylineGivesOnePoint) {
    const Points path = {{1, 1, 1}, {1, 1, 1}};
    const Points result = MCurve::GetSmoothXPath(path, 0.25f, 10);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], path[0]);
}

TEST(MCurveSmoothPath, SamplesEvenFractionsWithALongLastStep) {
    const Points result = MCurve::GetSmoothPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2, false);
    // Three points at level 2 make 6 samples, at 0, 1/6, 2/6 and so on of the length 2. The sixth
    // is moved from 10/6 to the end, so the last step is twice as long.
    ExpectXs(result, {0.0f, 2.0f / 6.0f, 4.0f / 6.0f, 1.0f, 8.0f / 6.0f, 2.0f}, 1e-4f);
}

TEST(MCurveSmoothPath, AHugeSampleCountIsCappedWithAWarning) {
    // 3 points at level 2^30 would be 3 * 2^30 samples, past what an int holds.
    const Points path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    LogCapture log;
    const Points result = MCurve::GetSmoothPath(path, 1 << 30, false);
    EXPECT_LE(result.size(), static_cast<std::size_t>(MCurve::kMaxSamples));
    EXPECT_GE(result.size(), static_cast<std::size_t>(MCurve::kMaxSamples) - 3);
    ASSERT_FALSE(result.empty());
    EXPECT_NEAR(result.front().x, 0.0f, 1e-4f);
    EXPECT_NEAR(result.back().x, 2.0f, 1e-4f);
    // A middle sample near 1 shows that the capped samples are spread over the whole path, not cut
    // off partway.
    EXPECT_NEAR(result[result.size() / 2].x, 1.0f, 1e-3f);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("exceed"), std::string::npos) << log.warnings[0];
}

TEST(MCurveSmoothPath, RefusesASmoothLevelBelowOne) {
    const Points path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    for (int level : {0, -3}) {
        LogCapture log;
        EXPECT_EQ(MCurve::GetSmoothPath(path, level, true), path);
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

TEST(MCurveRectify, CutsLongSegmentsByHalving) {
    struct Case {
        const char* name;
        bool byMean;
        std::vector<float> input;
        std::vector<float> expected;
    };
    // For 0, 1, 4 the shortest segment is 1, and 3 is halved to 1.5 and again to 0.75. A zero
    // segment is ignored as the shortest but counts in the mean: 0, 0, 4 has mean 2, so 4 is cut
    // once.
    const std::vector<Case> cases = {
        {"shortest 1, 4 cut in four", false, {0, 1, 5}, {0, 1, 2, 3, 4, 5}},
        {"1.5 still above 1", false, {0, 1, 4}, {0, 1, 1.75f, 2.5f, 3.25f, 4}},
        {"mean 2.5", true, {0, 1, 5}, {0, 1, 3, 5}},
        {"repeated point is skipped as shortest", false, {0, 0, 1, 3}, {0, 0, 1, 2, 3}},
        {"all the same point", false, {2, 2, 2}, {2, 2, 2}},
        {"mean with a repeated point", true, {0, 0, 4}, {0, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points input;
        for (float x : c.input) input.emplace_back(x, 0.0f, 0.0f);
        const Points result = c.byMean ? MCurve::Rectify(input) : MCurve::RectifyMin(input);
        ExpectXs(result, c.expected, 1e-6f);
    }
}

TEST(MCurveRectify, CapsTheMidpointsOfAnExtremeRatio) {
    // 1e9 : 1 would need 2^30 pieces.
    const Points input = {{0, 0, 0}, {1e-6f, 0, 0}, {1000, 0, 0}, {1000, 0, 5}};
    LogCapture log;
    const Points result = MCurve::RectifyMin(input);
    // The limit is for the whole polyline, not for each segment: the last one, 5 long, is also
    // millions of times the shortest.
    EXPECT_EQ(result.size(), input.size() + MCurve::kMaxInsertedPoints);
    EXPECT_EQ(log.warnings.size(), 1u);
    // Every input point survives, in order, and x never runs backwards.
    std::size_t next = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (next < input.size() && result[i] == input[next]) ++next;
        if (i > 0) {
            EXPECT_GE(result[i].x, result[i - 1].x);
        }
    }
    EXPECT_EQ(next, input.size());
}

TEST(MCurveShortInput, ComesBackUnchanged) {
    for (const Points& path : {Points{}, Points{{1, 2, 3}}}) {
        EXPECT_EQ(MCurve::RectifyMin(path), path);
        EXPECT_EQ(MCurve::Rectify(path), path);
        EXPECT_EQ(MCurve::GetSmoothXPath(path, 1.0f, 10), path);
        EXPECT_EQ(MCurve::GetSmoothPath(path, 10, false), path);
    }
    // Two points are too few for GetSmoothPath, though GetSmoothXPath does sample them.
    const Points two = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(MCurve::GetSmoothPath(two, 10, false), two);
}

}  // namespace
