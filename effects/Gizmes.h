#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Editor debug drawing (engine::Gizmos): arrows, rectangles, polygons, paths, dashed lines and an
// angular-limit fan, in the current gizmo colour and matrix. The 2-D variants draw in the x-y
// plane at z = 0. Odd inputs stay bounded: polygons have at most kMaxSides corners and dashed
// lines at most kMaxDashes dashes; a dash spacing that is not above 0 draws the line whole.
class Gizmes {
public:
    static constexpr int kMaxSides = 1024;
    static constexpr int kMaxDashes = 10000;

    // v turned counter-clockwise by a radians, its length kept; a vector not longer than 1e-5
    // counts as having angle 0.
    static glm::vec2 Rotate(const glm::vec2& v, float a);

    static void DrawArrow(const glm::vec2& a, const glm::vec2& b);
    // A line and the editor icon "Point" at 95 % of the way.
    static void DrawArrow(const glm::vec3& a, const glm::vec3& b);
    static void DrawRect(const glm::vec2& pos, const glm::vec2& size);
    // A closed regular polygon of max(bian, 3) corners (at most kMaxSides), the first straight up.
    static void DrawCirce(const glm::vec2& pos, float radius, int bian);
    // The same lying flat at pos.y, the first corner along +x.
    static void DrawCirce(const glm::vec3& pos, float radius, int bian);
    static void DrawPath(const std::vector<glm::vec3>& path, bool loop);
    static void DrawPath(const std::vector<glm::vec2>& path, bool loop);
    // An arrow from each point to the next; with loop, one more from the last back to the first.
    static void DrawArrowPath(const std::vector<glm::vec2>& path, bool loop);
    // Angles in degrees, applied clockwise; sets the colours itself.
    static void DrawCircleLimt(const glm::vec2& anchor, const glm::vec2& right, const glm::vec2& limt, float angleOff,
                               float len, const glm::vec2& anchor2);
    static void DrawXArrow(const glm::vec2& a, const glm::vec2& b);
    // Dashes and gaps each about `space` long.
    static void DrawXLine(const glm::vec3& a, const glm::vec3& b, float space);

private:
    static void Line(const glm::vec2& a, const glm::vec2& b);
    static void ArrowStrokes(const glm::vec2& a, const glm::vec2& b, void (*draw)(const glm::vec2&, const glm::vec2&));
};
