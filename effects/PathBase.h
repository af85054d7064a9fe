#pragma once

#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// A curve over one scalar parameter, with a distance cache that converts between the
// curve's own parameter, arc length and the fraction of the whole length.
class PathBase {
public:
    enum class PositionUnits { PathUnits = 0, Distance = 1, Normalized = 2 };

    // Stand-in for a scene transform until paths are attached to scene objects:
    // points map through position, rotation and scale, directions through rotation only.
    struct Frame {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};

        glm::vec3 TransformPoint(const glm::vec3& p) const { return position + rotation * (scale * p); }
        glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation * d; }
    };

    static constexpr float Epsilon = 0.0001f;

    virtual ~PathBase() = default;

    // Empty = results stay in the path's own coordinates.
    std::optional<Frame> transform;
    // Distance-cache samples per segment.
    int m_Resolution = 10;

    virtual float MinPos() const = 0;
    virtual float MaxPos() const = 0;
    virtual bool Looped() const = 0;
    virtual float StandardizePos(float pos) const;

    // Positions in native units. Not const: control points are built on first use.
    virtual glm::vec3 EvaluatePosition(float pos) = 0;
    // Derivative with respect to the native parameter, not normalised.
    virtual glm::vec3 EvaluateTangent(float pos) = 0;
    virtual glm::quat EvaluateOrientation(float pos) = 0;

    // Native position of the point of the path closest to p: a coarse scan refined twice.
    virtual float FindClosestPoint(const glm::vec3& p, int startSegment, int searchRadius, int stepsPerSegment);

    float MinUnit(PositionUnits units) const;
    float MaxUnit(PositionUnits units);
    virtual float StandardizeUnit(float pos, PositionUnits units);

    glm::vec3 EvaluatePositionAtUnit(float pos, PositionUnits units);
    glm::vec3 EvaluateTangentAtUnit(float pos, PositionUnits units);
    glm::quat EvaluateOrientationAtUnit(float pos, PositionUnits units);

    virtual int DistanceCacheSampleStepsPerSegment() const = 0;
    virtual void InvalidateDistanceCache();
    bool DistanceCacheIsValid() const;
    // Builds the distance cache when it is not valid.
    float PathLength();
    float StandardizePathDistance(float distance);
    float ToNativePathUnits(float pos, PositionUnits units);
    float FromPathNativeUnits(float pos, PositionUnits units);
    void ResamplePath(int stepsPerSegment);

    static float ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& s0, const glm::vec3& s1);
    // Natural cubic spline through the knots, as Bezier inner control points; ctrl1 and ctrl2
    // must already have the knots' length.
    static void ComputeSmoothControlPoints(const std::vector<glm::vec4>& knot, std::vector<glm::vec4>& ctrl1,
                                           std::vector<glm::vec4>& ctrl2);
    static void ComputeSmoothControlPointsLooped(const std::vector<glm::vec4>& knot, std::vector<glm::vec4>& ctrl1,
                                                 std::vector<glm::vec4>& ctrl2);
    // Knots added on each side of a looped spline so that it runs smoothly through its seam.
    static int LoopMargin(int knotCount);

    static bool AlmostZero(const glm::vec3& v);
    static glm::vec3 Bezier3(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                             const glm::vec3& p3);
    static float Bezier1(float t, float p0, float p1, float p2, float p3);
    static glm::vec3 BezierTangent3(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                    const glm::vec3& p3);

protected:
    // floor() as a table index; a NaN position lands on index 0 instead of undefined behaviour.
    static int FloorToIndex(float value);

    // Empty = no cache.
    std::vector<float> m_DistanceToPos;
    std::vector<float> m_PosToDistance;
    int m_CachedSampleSteps = 0;
    float m_PathLength = 0.0f;
    float m_cachedPosStepSize = 0.0f;
    float m_cachedDistanceStepSize = 0.0f;
};
