#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Stateless plane geometry: perpendiculars, rotations, projections, segment and contour tests,
// angles, bumps and smoothing of float arrays and contours, plus a few curve, bounds and path
// string helpers. Angles are radians unless a name says degrees.
class Zor {
public:
    // One key of an animation curve.
    struct CurveKey {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
        float inWeight = 0.0f;
        float outWeight = 0.0f;
    };

    // Axis-aligned bounds by centre and full size.
    struct Box {
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
    };

    // Where debug lines go; none set = they are dropped. The engine's debug drawing plugs in here.
    using DebugLineSink = std::function<void(const glm::vec3& from, const glm::vec3& to)>;
    static void SetDebugLineSink(DebugLineSink sink);

    static glm::vec2 NormLeft90(const glm::vec2& normal);
    static glm::vec2 NormRight90(const glm::vec2& normal);
    static glm::vec2 Rotate(const glm::vec2& v, float a);
    static glm::vec2 Rotate2(const glm::vec2& v, float a);
    // Degrees in, degrees out.
    static float NormalAngle(float angle);
    static float SinLimt(const glm::vec2& limt, float t);

    // `line` is a unit direction in all of these.
    static float PointToDirDistance(const glm::vec2& line, const glm::vec2& p);
    static glm::vec2 PointToDirPos(const glm::vec2& line, const glm::vec2& p, const glm::vec2& pos);
    static glm::vec2 PointToSegmentPos(const glm::vec2& line, float len, const glm::vec2& p, const glm::vec2& pos);
    static glm::vec2 PointToSegmentPos(const glm::vec2& line, float len, float radius, const glm::vec2& p,
                                       const glm::vec2& pos);
    static float PointToSegmentDis(const glm::vec2& line, float len, const glm::vec2& p, const glm::vec2& pos);

    // Collinear segments count as meeting even when they do not overlap.
    static bool SegmentIntersection(const glm::vec2& seg0l, const glm::vec2& seg0r, const glm::vec2& seg1l,
                                    const glm::vec2& seg1r);
    static bool PointInContour(const glm::vec2& p, const std::vector<glm::vec2>& ps);
    // Distance to the nearest vertex, negative outside.
    static float PointInContourDis(const glm::vec2& p, const std::vector<glm::vec2>& ps);

    static glm::vec3 GetCirclePosRad(float rad, const glm::vec2& circleRatio);
    static glm::vec3 GetCirclePosRadUp(float rad, const glm::vec2& circleRatio);
    static float LineStepDistance(const glm::ivec2& a, const glm::ivec2& b);
    static float PathDistance(const std::vector<glm::vec2>& path);
    // Cuts the path, in place, after the last point within maxDistance of walking; false when
    // fewer than 2 points remain.
    static bool GetInRangePath(std::vector<glm::vec2>& path, float maxDistance);

    static bool IsRight(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c);
    static float IsRightV(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c);
    // Degrees, counter-clockwise from +x, in [-180, 180).
    static float GetAngle(const glm::vec2& a);
    // Degrees counter-clockwise from `from` to `target`, in [0, 360).
    static float ClampAngle(const glm::vec2& from, const glm::vec2& target);
    static glm::vec2 Bezier(const glm::vec2& a, const glm::vec2& a1, const glm::vec2& b, const glm::vec2& b1,
                            float t);
    static std::vector<glm::vec2> CheckLoop(const std::vector<glm::vec2>& temp, float preci);

    // A raised-cosine bump over l_..r_ peaking at c_.
    static std::vector<float> GetCurvePointArray(float values_, int l_, int c_, int r_);
    static std::vector<float> SmoothPointArray(const std::vector<float>& values_, int l_, int c_, int r_);
    static void SmoothPointArray(std::vector<float>& values_);
    static std::vector<glm::vec2> SmoothContour(const std::vector<glm::vec2>& points, int smCount);

    static void DebugDrawSphere(const glm::vec2& pos, float radius, int bian);
    static void LinerCurve(std::vector<CurveKey>& curve);
    // The bounds seen from a target at targetPosition turned by rotationZ (radians) about z.
    static Box Bounds(const glm::vec3& targetPosition, float rotationZ, const Box& bounds);

    static std::string PathNormal(const std::string& path);
    static std::vector<std::string>& PathNormal(std::vector<std::string>& path);
    static void Loop(const std::function<void()>& action, int rad);
};
