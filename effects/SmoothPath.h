#pragma once

#include <vector>

#include "effects/PathBase.h"

// A chain of cubic Bezier segments through an ordered list of waypoints, shaped as a natural
// cubic spline; a looped path also closes from the last waypoint back to the first.
// Change m_Waypoints, m_Looped or m_Resolution, then call InvalidateDistanceCache.
class SmoothPath : public PathBase {
public:
    struct Waypoint {
        glm::vec3 position{0.0f};
        float roll = 0.0f;  // degrees about the path's forward direction

        glm::vec4 AsVector4() const { return {position, roll}; }
        static Waypoint FromVector4(const glm::vec4& v) { return {glm::vec3(v), v.w}; }
    };

    bool m_Looped = false;
    std::vector<Waypoint> m_Waypoints;

    float MinPos() const override { return 0.0f; }
    float MaxPos() const override;
    bool Looped() const override { return m_Looped; }
    int DistanceCacheSampleStepsPerSegment() const override { return m_Resolution; }

    glm::vec3 EvaluatePosition(float pos) override;
    glm::vec3 EvaluateTangent(float pos) override;
    glm::quat EvaluateOrientation(float pos) override;

    void InvalidateDistanceCache() override;

    // Back to the default straight pair of waypoints.
    void Reset();
    // Recomputes the control points when they are missing or no longer match the waypoint
    // count or looping; a moved waypoint needs InvalidateDistanceCache.
    void UpdateControlPoints();
    // The segment indexA -> indexB holding pos, and pos brought into range.
    float GetBoundingIndices(float pos, int& indexA, int& indexB) const;
    static glm::quat RollAroundForward(float angle);

    // Empty until first needed; one entry per waypoint, for the segment starting there.
    const std::vector<Waypoint>& ControlPoints1() const { return m_ControlPoints1; }
    const std::vector<Waypoint>& ControlPoints2() const { return m_ControlPoints2; }

private:
    std::vector<Waypoint> m_ControlPoints1;
    std::vector<Waypoint> m_ControlPoints2;
    bool m_IsLoopedCache = false;
};
