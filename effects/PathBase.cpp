/*
 * Converts between a curve's own parameter, distance and fraction of length, finds the closest
 * point on it, and computes the control points of smooth splines. Subclasses supply the range and
 * the evaluation; the distance side works from two tables that ResamplePath fills by walking the
 * curve. PathLength is the gate to those tables: it rebuilds them when they are not valid, so
 * conversions call it before reading any cached step size. The spline and Bezier helpers are
 * static and touch none of this state.
 */
#include "effects/PathBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace {

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// One component of the open-spline solve; a, b, c, r are scratch rows reused across components.
void SolveAxis(const std::vector<glm::vec4>& knot, std::vector<glm::vec4>& ctrl1, std::vector<glm::vec4>& ctrl2,
               int axis, std::vector<float>& a, std::vector<float>& b, std::vector<float>& c,
               std::vector<float>& r) {
    // There are m segments between m + 1 knots, and m must be at least 2 so that the first and
    // last rows differ; the caller handles shorter input. Knots 0, 1, 2 give first handles 0.333
    // and 1.333 and second handles 0.667 and 1.667, an evenly spaced straight line.
    const int m = static_cast<int>(knot.size()) - 1;
    auto k = [&](int i) { return knot[static_cast<std::size_t>(i)][axis]; };
    auto at = [](std::vector<float>& v, int i) -> float& { return v[static_cast<std::size_t>(i)]; };
    auto c1 = [&](int i) -> float& { return ctrl1[static_cast<std::size_t>(i)][axis]; };
    auto c2 = [&](int i) -> float& { return ctrl2[static_cast<std::size_t>(i)][axis]; };

    // The first and last rows set the curvature at the open ends to zero; the rows between make
    // slope and curvature continue across each inner knot.
    at(a, 0) = 0.0f;
    at(b, 0) = 2.0f;
    at(c, 0) = 1.0f;
    at(r, 0) = k(0) + 2.0f * k(1);
    for (int i = 1; i < m - 1; ++i) {
        at(a, i) = 1.0f;
        at(b, i) = 4.0f;
        at(c, i) = 1.0f;
        at(r, i) = 4.0f * k(i) + 2.0f * k(i + 1);
    }
    at(a, m - 1) = 2.0f;
    at(b, m - 1) = 7.0f;
    at(c, m - 1) = 0.0f;
    at(r, m - 1) = 8.0f * k(m - 1) + k(m);

    // Forward elimination removes the entry below each pivot. The pivots start at 2 and stay above
    // that afterwards, so no division by zero can arise.
    for (int i = 1; i < m; ++i) {
        const float f = at(a, i) / at(b, i - 1);
        at(b, i) = at(b, i) - f * at(c, i - 1);
        at(r, i) = at(r, i) - f * at(r, i - 1);
    }

    c1(m - 1) = at(r, m - 1) / at(b, m - 1);
    for (int i = m - 2; i >= 0; --i) c1(i) = (at(r, i) - at(c, i) * c1(i + 1)) / at(b, i);

    // Each inner knot is the midpoint of the handles on its two sides, which keeps the tangent
    // continuous. The last handle has no following segment and comes from the zero curvature at
    // the end instead.
    for (int i = 0; i < m - 1; ++i) c2(i) = 2.0f * k(i + 1) - c1(i + 1);
    c2(m - 1) = 0.5f * (k(m) + c1(m - 1));
}

}  // namespace

// A looped path wraps: with a maximum of 4, position -1 becomes 3 and 4 becomes 0. fmod keeps the
// sign of its input, hence the correction for negative results. An open path clamps.
float PathBase::StandardizePos(float pos) const {
    const float maxPos = MaxPos();
    if (Looped() && maxPos > 0.0f) {
        float r = std::fmod(pos, maxPos);
        if (r < 0.0f) r += maxPos;
        return r;
    }
    return std::clamp(pos, 0.0f, maxPos);
}

// A negative searchRadius scans the whole path. Otherwise the window covers the start segment and
// that many segments on each side: segment 5 with radius 2 scans 3 to 8. A looped path does not
// clamp the window, so the result can lie outside MinPos to MaxPos.
float PathBase::FindClosestPoint(const glm::vec3& p, int startSegment, int searchRadius, int stepsPerSegment) {
    float start = MinPos();
    float end = MaxPos();
    if (searchRadius >= 0) {
        const float r = std::floor(std::min(static_cast<float>(searchRadius), (end - start) / 2.0f));
        start = static_cast<float>(startSegment) - r;
        end = static_cast<float>(startSegment) + r + 1.0f;
        if (!Looped()) {
            start = std::max(start, MinPos());
            end = std::min(end, MaxPos());
        }
    }
    const int steps = std::clamp(stepsPerSegment, 1, 100);
    // With one step per segment, dividing the step by 1 would never refine it, so a single pass is
    // enough.
    const int passes = steps == 1 ? 1 : 3;
    float step = 1.0f;
    float best = static_cast<float>(startSegment);
    float bestDistance = std::numeric_limits<float>::max();
    for (int pass = 0; pass < passes; ++pass) {
        // With 10 steps per segment the passes use steps of 0.1, 0.01 and 0.001. bestDistance
        // carries over, so a finer pass replaces the result only when it finds something nearer.
        step = step / static_cast<float>(steps);
        glm::vec3 a = EvaluatePosition(start);
        for (float f = start + step; f <= end;) {
            const glm::vec3 b = EvaluatePosition(f);
            const float t = ClosestPointOnSegment(p, a, b);
            const glm::vec3 offset = p - (a + (b - a) * t);
            const float d = glm::dot(offset, offset);
            if (d < bestDistance) {
                bestDistance = d;
                // f is the end of the tested chord, so the match is counted back from it: f 2.3,
                // step 0.1 and t 0.25 give 2.225.
                best = f - (1.0f - t) * step;
            }
            a = b;
            // Far from the origin a fine step can fall below float resolution; stop rather than spin.
            const float next = f + step;
            if (!(next > f)) break;
            f = next;
        }
        // The next pass looks one step to either side of the best match. This window is not
        // clamped, so EvaluatePosition must accept positions slightly beyond the ends.
        start = best - step;
        end = best + step;
    }
    return best;
}

float PathBase::MinUnit(PositionUnits units) const { return units == PositionUnits::PathUnits ? MinPos() : 0.0f; }

float PathBase::MaxUnit(PositionUnits units) {
    switch (units) {
        case PositionUnits::Distance: return PathLength();
        case PositionUnits::Normalized: return 1.0f;
        case PositionUnits::PathUnits: break;
    }
    return MaxPos();
}

// Normalized positions are wrapped or clamped as distances and scaled back: 1.25 on a path of
// length 8 is distance 10, which gives 0.25 when looped and 1 when open.
float PathBase::StandardizeUnit(float pos, PositionUnits units) {
    switch (units) {
        case PositionUnits::Distance: return StandardizePathDistance(pos);
        case PositionUnits::Normalized: {
            const float length = PathLength();
            if (length < Epsilon) return 0.0f;
            return StandardizePathDistance(pos * length) / length;
        }
        case PositionUnits::PathUnits: break;
    }
    return StandardizePos(pos);
}

glm::vec3 PathBase::EvaluatePositionAtUnit(float pos, PositionUnits units) {
    return EvaluatePosition(ToNativePathUnits(pos, units));
}

glm::vec3 PathBase::EvaluateTangentAtUnit(float pos, PositionUnits units) {
    return EvaluateTangent(ToNativePathUnits(pos, units));
}

glm::quat PathBase::EvaluateOrientationAtUnit(float pos, PositionUnits units) {
    return EvaluateOrientation(ToNativePathUnits(pos, units));
}

// Must be called when the shape of the curve changes, since DistanceCacheIsValid compares only the
// sample count and cannot notice moved points.
void PathBase::InvalidateDistanceCache() {
    m_DistanceToPos.clear();
    m_PosToDistance.clear();
    m_CachedSampleSteps = 0;
    m_PathLength = 0.0f;
}

bool PathBase::DistanceCacheIsValid() const {
    // A path without any parameter range has nothing to sample, so it counts as valid and
    // PathLength does not resample it.
    if (MaxPos() == MinPos()) return true;
    return !m_DistanceToPos.empty() && !m_PosToDistance.empty() &&
           m_CachedSampleSteps == DistanceCacheSampleStepsPerSegment() && m_CachedSampleSteps > 0;
}

// A step count below 1 switches distance support off, and the length is then 0.
float PathBase::PathLength() {
    const int steps = DistanceCacheSampleStepsPerSegment();
    if (steps < 1) return 0.0f;
    if (!DistanceCacheIsValid()) ResamplePath(steps);
    return m_PathLength;
}

float PathBase::StandardizePathDistance(float distance) {
    const float length = PathLength();
    if (length < 0.00001f) return 0.0f;
    if (Looped()) {
        // On a loop of length 8, distance 10 becomes 2 and -1 becomes 7; exactly 8 wraps to 0.
        distance = std::fmod(distance, length);
        if (distance < 0.0f) distance += length;
    }
    return std::clamp(distance, 0.0f, length);
}

float PathBase::ToNativePathUnits(float pos, PositionUnits units) {
    if (units == PositionUnits::PathUnits) return pos;
    // PathLength also fills the tables here, so the step size divided by below belongs to the
    // current samples and is not zero.
    if (DistanceCacheSampleStepsPerSegment() < 1 || PathLength() < Epsilon) return MinPos();
    if (units == PositionUnits::Normalized) pos = pos * PathLength();
    pos = StandardizePathDistance(pos);
    // The table has one entry per equal stretch of distance. With stretches of 0.4, distance 3
    // gives d 7.5, halfway between entries 7 and 8.
    const float d = pos / m_cachedDistanceStepSize;
    const int i = FloorToIndex(d);
    if (i >= static_cast<int>(m_DistanceToPos.size()) - 1) return MaxPos();
    const float f = std::clamp(d - static_cast<float>(i), 0.0f, 1.0f);
    const float d0 = m_DistanceToPos[static_cast<std::size_t>(i)];
    const float d1 = m_DistanceToPos[static_cast<std::size_t>(i) + 1];
    return MinPos() + d0 + (d1 - d0) * f;
}

// Reverse of ToNativePathUnits, interpolating in the table that is evenly spaced in the parameter;
// the position is wrapped or clamped first.
float PathBase::FromPathNativeUnits(float pos, PositionUnits units) {
    if (units == PositionUnits::PathUnits) return pos;
    const float length = PathLength();
    if (length < Epsilon || DistanceCacheSampleStepsPerSegment() < 1) return 0.0f;
    const float p = StandardizePos(pos);
    const float d = p / m_cachedPosStepSize;
    const int i = FloorToIndex(d);
    float result;
    if (i >= static_cast<int>(m_PosToDistance.size()) - 1) {
        result = m_PathLength;
    } else {
        const float f = std::clamp(d - static_cast<float>(i), 0.0f, 1.0f);
        result = Lerp(m_PosToDistance[static_cast<std::size_t>(i)], m_PosToDistance[static_cast<std::size_t>(i) + 1],
                      f);
    }
    if (units == PositionUnits::Normalized) result /= length;
    return result;
}

// Fills both tables with the same number of entries. The first holds the length walked at each
// parameter step, as a sum of straight chords; the second inverts it at equal distances. Three
// segments at 10 steps give 31 entries.
void PathBase::ResamplePath(int stepsPerSegment) {
    InvalidateDistanceCache();
    const float step = 1.0f / static_cast<float>(std::max(1, stepsPerSegment));
    // Default rounding mode: halves go to the even neighbour.
    const int keys = static_cast<int>(std::nearbyint((MaxPos() - MinPos()) / step)) + 1;
    const auto count = static_cast<std::size_t>(keys);
    m_PosToDistance.assign(count, 0.0f);
    m_CachedSampleSteps = stepsPerSegment;
    m_cachedPosStepSize = step;

    glm::vec3 previous = EvaluatePosition(0.0f);
    float pos = MinPos();
    for (std::size_t i = 1; i < count; ++i) {
        pos = pos + step;
        const glm::vec3 current = EvaluatePosition(pos);
        m_PathLength = m_PathLength + glm::distance(previous, current);
        previous = current;
        m_PosToDistance[i] = m_PathLength;
    }

    m_DistanceToPos.assign(count, 0.0f);
    if (keys > 1) {
        const float distanceStep = m_PathLength / static_cast<float>(keys - 1);
        m_cachedDistanceStepSize = distanceStep;
        float distance = 0.0f;
        std::size_t k = 1;
        // Both distances only grow, so k never has to move back. For walked lengths 0, 1, 4 at
        // parameter step 0.5, the distance step is 2; entry 1 lies a third of the way from 1 to 4
        // and becomes 0.667.
        for (std::size_t i = 1; i < count; ++i) {
            distance = distance + distanceStep;
            float d = m_PosToDistance[k];
            // The bound on k keeps rounding in the accumulated distance from running past the last
            // entry.
            while (d < distance && k < count - 1) {
                ++k;
                d = m_PosToDistance[k];
            }
            const float d0 = m_PosToDistance[k - 1];
            // A stretch without length (a zero-length path, a repeated waypoint) maps to its start
            // instead of dividing by zero.
            const float span = d - d0;
            const float fraction = span > 0.0f ? (distance - d0) / span : 0.0f;
            m_DistanceToPos[i] = m_cachedPosStepSize * (fraction + static_cast<float>(k) - 1.0f);
        }
    }
}

// Returns the fraction along the segment, not the point: 0.3 for p (3, 4, 0) on a segment from the
// origin to (10, 0, 0). A segment shorter than 0.01 counts as a point and gives 0.
float PathBase::ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& s0, const glm::vec3& s1) {
    const glm::vec3 s = s1 - s0;
    const float lengthSquared = glm::dot(s, s);
    if (lengthSquared < Epsilon) return 0.0f;
    return std::clamp(glm::dot(p - s0, s) / lengthSquared, 0.0f, 1.0f);
}

// Entry i of both outputs belongs to the segment from knot i to knot i + 1. With two or more knots
// the last entry is not written, as no segment starts there.
void PathBase::ComputeSmoothControlPoints(const std::vector<glm::vec4>& knot, std::vector<glm::vec4>& ctrl1,
                                          std::vector<glm::vec4>& ctrl2) {
    const std::size_t n = knot.size();
    if (n == 0) return;
    if (ctrl1.size() < n) ctrl1.resize(n);
    if (ctrl2.size() < n) ctrl2.resize(n);
    if (n == 1) {
        ctrl1[0] = knot[0];
        ctrl2[0] = knot[0];
        return;
    }
    // Two knots make one segment, too few for SolveAxis, so the handles go at the thirds of the
    // straight line.
    if (n == 2) {
        ctrl1[0] = knot[0] + (knot[1] - knot[0]) * 0.33333f;
        ctrl2[0] = knot[0] + (knot[1] - knot[0]) * 0.66666f;
        return;
    }
    std::vector<float> a(n), b(n), c(n), r(n);
    for (int axis = 0; axis < 4; ++axis) SolveAxis(knot, ctrl1, ctrl2, axis, a, b, c, r);
}

// Ten knots get a margin of 4, three get 2, and a single knot gets 0.
int PathBase::LoopMargin(int knotCount) { return std::min(4, knotCount - 1); }

void PathBase::ComputeSmoothControlPointsLooped(const std::vector<glm::vec4>& knot, std::vector<glm::vec4>& ctrl1,
                                                std::vector<glm::vec4>& ctrl2) {
    const std::size_t n = knot.size();
    if (n == 0) return;
    if (ctrl1.size() < n) ctrl1.resize(n);
    if (ctrl2.size() < n) ctrl2.resize(n);
    if (n == 1) {
        ctrl1[0] = knot[0];
        ctrl2[0] = knot[0];
        return;
    }
    // Wrap copies of the neighbouring knots around both ends and solve as open; the middle
    // stretch then crosses the seam smoothly.
    const auto margin = static_cast<std::size_t>(LoopMargin(static_cast<int>(n)));
    std::vector<glm::vec4> extended;
    extended.reserve(n + 2 * margin);
    extended.insert(extended.end(), knot.end() - static_cast<std::ptrdiff_t>(margin), knot.end());
    extended.insert(extended.end(), knot.begin(), knot.end());
    extended.insert(extended.end(), knot.begin(), knot.begin() + static_cast<std::ptrdiff_t>(margin));
    std::vector<glm::vec4> extended1(extended.size()), extended2(extended.size());
    ComputeSmoothControlPoints(extended, extended1, extended2);
    // Only the middle stretch is copied back. Here the last entry does count: it is the segment
    // from the last knot back to the first.
    for (std::size_t i = 0; i < n; ++i) {
        ctrl1[i] = extended1[i + margin];
        ctrl2[i] = extended2[i + margin];
    }
}

bool PathBase::AlmostZero(const glm::vec3& v) { return glm::dot(v, v) < Epsilon * Epsilon; }

glm::vec3 PathBase::Bezier3(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                            const glm::vec3& p3) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

float PathBase::Bezier1(float t, float p0, float p1, float p2, float p3) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

// Derivative of Bezier3 in expanded form: 3 * (p1 - p0) at t 0 and 3 * (p3 - p2) at t 1.
glm::vec3 PathBase::BezierTangent3(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                   const glm::vec3& p3) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (-3.0f * p0 + 9.0f * p1 - 9.0f * p2 + 3.0f * p3) + t * (6.0f * p0 - 12.0f * p1 + 6.0f * p2) -
           3.0f * p0 + 3.0f * p1;
}

int PathBase::FloorToIndex(float value) {
    if (std::isnan(value)) return 0;
    const float f = std::floor(value);
    // Converting a float outside the int range is undefined, so it saturates. The upper test
    // includes 2^31 because the largest int has no exact float; the lower limit has one and may
    // pass.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
