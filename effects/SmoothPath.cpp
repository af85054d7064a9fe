/*
 * Evaluates position, tangent and orientation along a chain of cubic Bezier segments, with pos
 * counted in waypoints: 2.25 is a quarter of the way from waypoint 2 to the next. Each query has
 * GetBoundingIndices pick the segment and UpdateControlPoints fill the shared control points if
 * needed, then evaluates the cubic at pos minus the start index. Without a transform the results
 * stay in the path's own space. InvalidateDistanceCache empties the control points, so the next
 * query solves the spline anew.
 */
#include "effects/SmoothPath.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Turns +z onto forward with +y as close to up as possible. A forward along up leaves the
// roll free, so it takes the shortest turn from +z instead.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 side = glm::cross(up, f);
    // For a unit up this is the squared sine of the angle between up and forward; near zero, side
    // could not be normalised.
    if (glm::dot(side, side) < 1e-12f) {
        const glm::vec3 z(0.0f, 0.0f, 1.0f);
        const float cosine = glm::dot(z, f);
        if (cosine > 0.999999f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        if (cosine < -0.999999f) return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);  // half a turn about +y
        return glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(z, f)));
    }
    const glm::vec3 right = glm::normalize(side);
    // The columns are where +x, +y and +z end up. The middle one needs no normalising, being the
    // cross product of two perpendicular unit vectors.
    return glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
}

}  // namespace

float SmoothPath::MaxPos() const {
    const auto n = static_cast<int>(m_Waypoints.size());
    // With no segment the range is just 0. Four waypoints give 3 segments when open and 4 when
    // looped, the closing one included.
    if (n < 2) return 0.0f;
    return static_cast<float>(m_Looped ? n : n - 1);
}

void SmoothPath::InvalidateDistanceCache() {
    PathBase::InvalidateDistanceCache();
    // Empty lists fail the size test in UpdateControlPoints, which is what forces the next solve.
    m_ControlPoints1.clear();
    m_ControlPoints2.clear();
}

void SmoothPath::Reset() {
    m_Looped = false;
    m_Waypoints = {Waypoint{{0.0f, 0.0f, -5.0f}, 0.0f}, Waypoint{{0.0f, 0.0f, 5.0f}, 0.0f}};
    InvalidateDistanceCache();
}

void SmoothPath::UpdateControlPoints() {
    const std::size_t n = m_Waypoints.size();
    if (n < 2) return;
    if (Looped() == m_IsLoopedCache && m_ControlPoints1.size() == n && m_ControlPoints2.size() == n) return;

    // Roll rides along as the fourth component, so it gets the same spline as the position.
    std::vector<glm::vec4> knots(n);
    for (std::size_t i = 0; i < n; ++i) knots[i] = m_Waypoints[i].AsVector4();
    std::vector<glm::vec4> ctrl1(n, glm::vec4(0.0f));
    std::vector<glm::vec4> ctrl2(n, glm::vec4(0.0f));
    if (Looped()) {
        ComputeSmoothControlPointsLooped(knots, ctrl1, ctrl2);
    } else {
        ComputeSmoothControlPoints(knots, ctrl1, ctrl2);
    }
    m_ControlPoints1.resize(n);
    m_ControlPoints2.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_ControlPoints1[i] = Waypoint::FromVector4(ctrl1[i]);
        m_ControlPoints2[i] = Waypoint::FromVector4(ctrl2[i]);
    }
    m_IsLoopedCache = Looped();
}

float SmoothPath::GetBoundingIndices(float pos, int& indexA, int& indexB) const {
    pos = StandardizePos(pos);
    const auto n = static_cast<int>(m_Waypoints.size());
    if (n < 2) {
        // Equal indices tell the callers that there is no segment, only a single waypoint to read.
        indexA = indexB = 0;
        return pos;
    }
    indexA = FloorToIndex(pos);
    if (indexA >= n) {
        // A looped position that the remainder left exactly at the end.
        pos = pos - MaxPos();
        indexA = 0;
    }
    // With four waypoints, 3.25 on a looped path gives 3 -> 0, while 3 on an open one gives 2 ->
    // 3, evaluated at parameter 1.
    indexB = indexA + 1;
    if (indexB == n) {
        if (Looped()) {
            indexB = 0;
        } else {
            // The end of an open path is the end of its last segment.
            --indexA;
            --indexB;
        }
    }
    return pos;
}

glm::vec3 SmoothPath::EvaluatePosition(float pos) {
    glm::vec3 result(0.0f);
    if (!m_Waypoints.empty()) {
        UpdateControlPoints();
        int a = 0;
        int b = 0;
        pos = GetBoundingIndices(pos, a, b);
        const auto ia = static_cast<std::size_t>(a);
        if (a == b) {
            result = m_Waypoints[ia].position;
        } else {
            result = Bezier3(pos - static_cast<float>(a), m_Waypoints[ia].position, m_ControlPoints1[ia].position,
                             m_ControlPoints2[ia].position, m_Waypoints[static_cast<std::size_t>(b)].position);
        }
    }
    return transform ? transform->TransformPoint(result) : result;
}

glm::vec3 SmoothPath::EvaluateTangent(float pos) {
    // Stays the answer below two waypoints, where no curve gives a direction.
    glm::vec3 result = transform ? transform->TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f))
                                 : glm::vec3(0.0f, 0.0f, 1.0f);
    const auto n = static_cast<int>(m_Waypoints.size());
    if (n >= 2) {
        UpdateControlPoints();
        int a = 0;
        int b = 0;
        pos = GetBoundingIndices(pos, a, b);
        if (!Looped() && a == n - 1) --a;
        const auto ia = static_cast<std::size_t>(a);
        result = BezierTangent3(pos - static_cast<float>(a), m_Waypoints[ia].position, m_ControlPoints1[ia].position,
                                m_ControlPoints2[ia].position, m_Waypoints[static_cast<std::size_t>(b)].position);
        if (transform) result = transform->TransformDirection(result);
    }
    return result;
}

glm::quat SmoothPath::EvaluateOrientation(float pos) {
    const glm::quat base = transform ? transform->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 up = base * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::quat result = base;
    if (!m_Waypoints.empty()) {
        int a = 0;
        int b = 0;
        pos = GetBoundingIndices(pos, a, b);
        const auto ia = static_cast<std::size_t>(a);
        float roll;
        if (a == b) {
            roll = m_Waypoints[ia].roll;
        } else {
            UpdateControlPoints();
            roll = Bezier1(pos - static_cast<float>(a), m_Waypoints[ia].roll, m_ControlPoints1[ia].roll,
                           m_ControlPoints2[ia].roll, m_Waypoints[static_cast<std::size_t>(b)].roll);
        }
        const glm::vec3 forward = EvaluateTangent(pos);
        // The product applies the roll first, about +z, before +z is turned onto the path. A
        // vanishing tangent gives nothing to look along, so the base rotation stands and the roll
        // is dropped.
        if (!AlmostZero(forward)) result = LookRotation(forward, up) * RollAroundForward(roll);
    }
    return result;
}

glm::quat SmoothPath::RollAroundForward(float angle) {
    const float h = angle * 0.5f * kDegToRad;
    // Half the angle goes into w and z: 90 degrees gives about w 0.707, z 0.707.
    return glm::quat(std::cos(h), 0.0f, 0.0f, std::sin(h));
}
