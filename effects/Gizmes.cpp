/*
 * Builds debug shapes out of single gizmo line segments. The flat variants lift their points to z
 * = 0 through Flat, and Rotate supplies arrowheads, polygon corners and the edges of the limit
 * fan. Solid and dashed arrows share ArrowStrokes, which takes the line-drawing function as a
 * parameter. Nothing is kept between calls except the gizmo colour, which DrawCircleLimt leaves
 * changed.
 */
#include "effects/Gizmes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "effects/Zor.h"
#include "engine/render/Gizmos.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kHeadAngle = 0.5235988f;

glm::vec3 Flat(const glm::vec2& p) { return glm::vec3(p, 0.0f); }

// Fixes the spacing at 0.01 so that the dashed line fits the two-point signature ArrowStrokes
// expects.
void XLine2(const glm::vec2& a, const glm::vec2& b) { Gizmes::DrawXLine(Flat(a), Flat(b), 0.01f); }
}  // namespace

glm::vec2 Gizmes::Rotate(const glm::vec2& v, float a) {
    // Works in polar form: (0, 1) turned by a quarter circle has angle 90 + 90 degrees and becomes
    // (-1, 0).
    const float length = glm::length(v);
    const float theta = length > 1e-5f ? std::atan2(v.y, v.x) : 0.0f;
    return glm::vec2(length * std::cos(theta + a), length * std::sin(theta + a));
}

void Gizmes::Line(const glm::vec2& a, const glm::vec2& b) { engine::Gizmos::DrawLine(Flat(a), Flat(b)); }

void Gizmes::ArrowStrokes(const glm::vec2& a, const glm::vec2& b, void (*draw)(const glm::vec2&, const glm::vec2&)) {
    draw(a, b);
    // The head strokes start at the tip and are a fifth of the shaft long. From (0, 0) to (10, 0),
    // `back` is (-2, 0), and turning it 30 degrees either way ends the strokes near (8.27, -1) and
    // (8.27, 1).
    const glm::vec2 back = (a - b) * 0.2f;
    draw(b, b + Rotate(back, kHeadAngle));
    draw(b, b + Rotate(back, -kHeadAngle));
}

void Gizmes::DrawArrow(const glm::vec2& a, const glm::vec2& b) { ArrowStrokes(a, b, &Gizmes::Line); }

void Gizmes::DrawArrow(const glm::vec3& a, const glm::vec3& b) {
    engine::Gizmos::DrawLine(a, b);
    engine::Gizmos::DrawIcon(a + (b - a) * 0.95f, "Point");
}

void Gizmes::DrawRect(const glm::vec2& pos, const glm::vec2& size) {
    const glm::vec2 h = size * 0.5f;
    const glm::vec2 c[4] = {pos + glm::vec2(-h.x, -h.y), pos + glm::vec2(h.x, -h.y), pos + glm::vec2(h.x, h.y),
                            pos + glm::vec2(-h.x, h.y)};
    // The corners run around the outline, and the modulo joins the last to the first; any other
    // corner order would draw diagonals.
    for (int i = 0; i < 4; ++i) Line(c[i], c[(i + 1) % 4]);
}

void Gizmes::DrawCirce(const glm::vec2& pos, float radius, int bian) {
    // The clamp also keeps the divisor `n` above zero when `bian` is 0 or negative.
    const int n = std::clamp(bian, 3, kMaxSides);
    auto corner = [&](int k) { return pos + radius * Rotate(glm::vec2(0.0f, 1.0f), float(k) / float(n) * 2.0f * kPi); };
    for (int k = 0; k < n; ++k) Line(corner(k), corner((k + 1) % n));
}

void Gizmes::DrawCirce(const glm::vec3& pos, float radius, int bian) {
    const int n = std::clamp(bian, 3, kMaxSides);
    auto corner = [&](int k) {
        const glm::vec2 uv = radius * Rotate(glm::vec2(1.0f, 0.0f), float(k) / float(n) * 2.0f * kPi);
        // The second component of the rotated vector goes to z, which lays the polygon flat.
        return glm::vec3(pos.x + uv.x, pos.y, pos.z + uv.y);
    };
    for (int k = 0; k < n; ++k) engine::Gizmos::DrawLine(corner(k), corner((k + 1) % n));
}

void Gizmes::DrawPath(const std::vector<glm::vec3>& path, bool loop) {
    // Starting at 1 lets an empty or single-point path draw nothing, without subtracting from an
    // unsigned size.
    for (std::size_t i = 1; i < path.size(); ++i) engine::Gizmos::DrawLine(path[i - 1], path[i]);
    if (loop && path.size() >= 2) engine::Gizmos::DrawLine(path.back(), path.front());
}

void Gizmes::DrawPath(const std::vector<glm::vec2>& path, bool loop) {
    for (std::size_t i = 1; i < path.size(); ++i) Line(path[i - 1], path[i]);
    if (loop && path.size() >= 2) Line(path.back(), path.front());
}

void Gizmes::DrawArrowPath(const std::vector<glm::vec2>& path, bool loop) {
    for (std::size_t i = 1; i < path.size(); ++i) DrawArrow(path[i - 1], path[i]);
    // The loop closes the way the path runs: from the last point back to the first.
    if (loop && path.size() >= 2) DrawArrow(path.back(), path.front());
}

void Gizmes::DrawCircleLimt(const glm::vec2& anchor, const glm::vec2& right, const glm::vec2& limt, float angleOff,
                            float len, const glm::vec2& anchor2) {
    const float toRad = kPi / 180.0f;
    // `len` is the true radius only if `right` has length 1.
    const glm::vec2 r = right * len;
    const glm::vec2 a1 = Rotate(r, -(limt.x + angleOff) * toRad);
    const glm::vec2 a2 = Rotate(r, -(limt.y + angleOff) * toRad);
    engine::Gizmos::SetColor(glm::vec4(0.0f, 1.0f, 1.0f, 0.3f));
    Line(anchor, anchor + a1);
    engine::Gizmos::SetColor(glm::vec4(0.0f, 0.0f, 1.0f, 0.3f));
    Line(anchor, anchor + a2);
    const float range = (limt.y - limt.x) * toRad;
    // Ten chords approximate the arc, starting at the `limt.x` edge. Limits of -30 and 60 give a
    // range of 90 degrees, so each chord spans 9, while the colour fades from cyan towards blue.
    for (int step = 0; step < 10; ++step) {
        const float t = float(step) * 0.1f;
        const float c = std::clamp(t, 0.0f, 1.0f);
        engine::Gizmos::SetColor(glm::vec4(0.0f, 1.0f - c, 1.0f - c, 0.3f));
        Line(anchor + Zor::Rotate(a1, -range * t), anchor + Zor::Rotate(a1, -range * (t + 0.1f)));
    }
    const glm::vec2 away = anchor - anchor2;
    // Anchors closer than about 1e-5 have no usable direction, and normalising a zero vector would
    // divide by zero.
    if (glm::dot(away, away) >= 1e-10f) {
        engine::Gizmos::SetColor(glm::vec4(1.0f, 1.0f, 1.0f, 0.3f));
        Line(anchor, anchor + glm::normalize(away) * len * 1.05f);
    }
}

void Gizmes::DrawXArrow(const glm::vec2& a, const glm::vec2& b) { ArrowStrokes(a, b, &XLine2); }

void Gizmes::DrawXLine(const glm::vec3& a, const glm::vec3& b, float space) {
    const float length = glm::length(b - a);
    // No spacing (or none that is a number): there are no gaps to leave.
    if (!(space > 0.0f) || !std::isfinite(space)) {
        engine::Gizmos::DrawLine(a, b);
        return;
    }
    const float count = std::floor(length / space);
    // A line shorter than one spacing draws nothing; the negated test also stops a NaN length.
    if (!(count >= 1.0f)) return;
    // The cap is compared as a float before the cast, because converting a float too large for int
    // is undefined.
    const int n = count > float(kMaxDashes) ? kMaxDashes : static_cast<int>(count);
    auto at = [&](int k) { return a + (b - a) * std::clamp(float(k) / float(n), 0.0f, 1.0f); };
    // Every second segment is drawn. A length of 1.1 with spacing 0.25 gives n = 4 segments of
    // 0.275, of which the first and third appear; an odd n ends on a dash.
    for (int k = 0; k < n; k += 2) engine::Gizmos::DrawLine(at(k), at(k + 1));
}
