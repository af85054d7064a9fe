/*
 * Gathers independent helpers for 2D geometry, angles, curves, contour and value smoothing, and
 * path strings. They share no state but the debug line sink, which PointInContour and
 * DebugDrawSphere draw through. Several build on each other: the segment distance on the nearest
 * point, that on the projection, and the contour tests on SegmentIntersection. Rotate, Rotate2 and
 * Bounds take radians, while NormalAngle, GetAngle and ClampAngle work in degrees. Bad input that
 * is checked for gets logged and handed back as it came or as an empty list; nothing here throws
 * for it.
 */
#include "effects/Zor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/system/Log.h"

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kRadToDeg = 57.29578f;

// A local static is built on first use, so the sink also works when set from another file's static
// initialiser.
Zor::DebugLineSink& Sink() {
    static Zor::DebugLineSink sink;
    return sink;
}

void DrawLine(const glm::vec3& from, const glm::vec3& to) {
    // With no sink set, drawing is skipped and the callers still compute their results.
    if (Sink()) Sink()(from, to);
}

// Gives zero for a tiny vector instead of dividing by almost nothing; PointToSegmentPos and
// IsRightV depend on that for coinciding points.
glm::vec2 Normalize(const glm::vec2& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec2(0.0f);
}

// Positive when w lies counterclockwise of u, negative when clockwise, zero when parallel.
float Cross(const glm::vec2& u, const glm::vec2& w) { return u.x * w.y - u.y * w.x; }

// Degrees between two directions; 0 when either is (nearly) zero.
float UnsignedAngle(const glm::vec2& u, const glm::vec2& w) {
    const float denominator = std::sqrt(glm::dot(u, u) * glm::dot(w, w));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    const float cosine = std::clamp(glm::dot(u, w) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRadToDeg;
}

template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void Zor::SetDebugLineSink(DebugLineSink sink) { Sink() = std::move(sink); }

glm::vec2 Zor::NormLeft90(const glm::vec2& normal) { return {-normal.y, normal.x}; }

glm::vec2 Zor::NormRight90(const glm::vec2& normal) { return {normal.y, -normal.x}; }

// Adds a, in radians and counterclockwise, to the polar angle and restores the length. A zero
// vector stays zero, as its length multiplies the result.
glm::vec2 Zor::Rotate(const glm::vec2& v, float a) {
    const float length = glm::length(v);
    const glm::vec2 direction = Normalize(v);
    const float angle = std::atan2(direction.y, direction.x) + a;
    return glm::vec2(std::cos(angle), std::sin(angle)) * length;
}

// The same turn as Rotate, done with the rotation matrix and without atan2 or a square root: (1,
// 0) by pi/2 gives about (0, 1) in both.
glm::vec2 Zor::Rotate2(const glm::vec2& v, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// fmod keeps the sign of its first argument, so the two sides need opposite corrections: 270 gives
// -90 and -270 gives 90. Both limits themselves pass unchanged.
float Zor::NormalAngle(float angle) {
    if (angle > 180.0f) return std::fmod(angle, 360.0f) - 360.0f;
    if (angle < -180.0f) return std::fmod(angle, 360.0f) + 360.0f;
    return angle;
}

// Swings between limt.x and limt.y as t advances, one full cycle per 2 pi.
float Zor::SinLimt(const glm::vec2& limt, float t) {
    const float low = limt.x;
    const float high = limt.y;
    float phi;
    if (low < 0.0f && 0.0f <= high) {
        // Shifted so that t = 0 lands on 0.
        phi = t + std::asin(-2.0f * low / (high - low) - 1.0f);
    } else {
        // Here t = 0 starts next to the lower limit, as sin(-1.59) is about -0.9998: limits 1 and
        // 3 start at about 1.0002.
        phi = t - 1.59f;
    }
    return low + (high - low) * (std::sin(phi) + 1.0f) / 2.0f;
}

// Distance to the endless line through the origin. line must be a unit vector, or the projection
// is scaled wrongly; the same holds for PointToDirPos and the segment helpers.
float Zor::PointToDirDistance(const glm::vec2& line, const glm::vec2& p) {
    return glm::length(p - glm::dot(line, p) * line);
}

glm::vec2 Zor::PointToDirPos(const glm::vec2& line, const glm::vec2& p, const glm::vec2& pos) {
    return pos + glm::dot(p - pos, line) * line;
}

// The segment starts at pos and runs len along line. With line (1, 0), len 5 and pos at the
// origin, p (7, 2) projects to 7 and is held at (5, 0), while p (-3, 1) projects to -3 and gives
// the start.
glm::vec2 Zor::PointToSegmentPos(const glm::vec2& line, float len, const glm::vec2& p, const glm::vec2& pos) {
    const glm::vec2 q = PointToDirPos(line, p, pos);
    float s = glm::distance(pos, q);
    // distance has no sign, so the direction from pos to q supplies it: negative means behind the
    // start.
    if (!(glm::dot(Normalize(q - pos), line) > 0.0f)) s = -s;
    if (s >= 0.0f && s <= len) return q;
    if (s > len) return pos + line * len;
    return pos;
}

// Moves from the nearest segment point towards p by radius, which lands on the outline of a
// capsule even when p is inside it. A p on the segment itself has no direction and returns that
// point.
glm::vec2 Zor::PointToSegmentPos(const glm::vec2& line, float len, float radius, const glm::vec2& p,
                                 const glm::vec2& pos) {
    const glm::vec2 c = PointToSegmentPos(line, len, p, pos);
    return c + Normalize(p - c) * radius;
}

float Zor::PointToSegmentDis(const glm::vec2& line, float len, const glm::vec2& p, const glm::vec2& pos) {
    return glm::distance(p, PointToSegmentPos(line, len, p, pos));
}

// Solves seg0l + t * r = seg1l + u * s with cross products; the segments meet when both t and u
// lie in 0..1, ends included. (0,0)-(2,2) against (0,2)-(2,0) gives den -8 and t = u = 0.5.
bool Zor::SegmentIntersection(const glm::vec2& seg0l, const glm::vec2& seg0r, const glm::vec2& seg1l,
                              const glm::vec2& seg1r) {
    const glm::vec2 r = seg0r - seg0l;
    const glm::vec2 s = seg1r - seg1l;
    const glm::vec2 q = seg1l - seg0l;
    const float den = Cross(r, s);
    // Nearly parallel segments leave nothing to divide by, so the answer becomes whether both lie
    // on one line.
    if (std::fabs(den) < 0.0001f) return std::fabs(Cross(q, r)) < 0.0001f;
    const float t = Cross(q, s) / den;
    const float u = Cross(q, r) / den;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

// Even-odd rule: an odd number of edges crossed on the way out means inside. The modulo joins the
// last point to the first, so the contour need not repeat its start.
bool Zor::PointInContour(const glm::vec2& p, const std::vector<glm::vec2>& ps) {
    // The ray is finite, so the contour must not reach about 100 units to the right of p. Its
    // slight slope keeps it from running along horizontal edges.
    const glm::vec2 far = p + glm::vec2(100.0f, 1.0f);
    int crossings = 0;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const glm::vec2& a = ps[i];
        const glm::vec2& b = ps[(i + 1) % ps.size()];
        DrawLine(glm::vec3(a, 0.0f), glm::vec3(b, 0.0f));
        if (SegmentIntersection(p, far, a, b)) ++crossings;
    }
    return crossings % 2 == 1;
}

// Measures to the nearest corner, not the nearest edge, positive inside and negative outside. In a
// square from (0,0) to (4,4), the point (1,1) gives about 1.41. An empty list gives minus the
// largest float.
float Zor::PointInContourDis(const glm::vec2& p, const std::vector<glm::vec2>& ps) {
    const bool inside = PointInContour(p, ps);
    float nearest = std::numeric_limits<float>::max();
    for (const glm::vec2& v : ps) nearest = std::min(nearest, glm::distance(p, v));
    return inside ? nearest : -nearest;
}

glm::vec3 Zor::GetCirclePosRad(float rad, const glm::vec2& circleRatio) {
    return {std::cos(rad) * circleRatio.x, std::sin(rad) * circleRatio.y, 0.0f};
}

// The lower half is flattened onto y = 0, while x keeps following the cosine.
glm::vec3 Zor::GetCirclePosRadUp(float rad, const glm::vec2& circleRatio) {
    return {std::cos(rad) * circleRatio.x, std::max(std::sin(rad), 0.0f) * circleRatio.y, 0.0f};
}

// Steps along the axes, without diagonals: (1, 2) to (4, -2) is 3 + 4 = 7. Widening to 64 bits
// first keeps far-apart coordinates from overflowing the subtraction.
float Zor::LineStepDistance(const glm::ivec2& a, const glm::ivec2& b) {
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(a.x) - b.x);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(a.y) - b.y);
    return static_cast<float>(dx + dy);
}

float Zor::PathDistance(const std::vector<glm::vec2>& path) {
    float sum = 0.0f;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty path.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) sum += glm::distance(path[i], path[i + 1]);
    return sum;
}

// Cuts the path after the last point reachable within maxDistance, adding no point in between.
// Points at 0, 3, 6, 9 with a limit of 7 keep 0, 3, 6. False means that no segment is left to
// walk.
bool Zor::GetInRangePath(std::vector<glm::vec2>& path, float maxDistance) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const float length = glm::distance(path[i], path[i + 1]);
        if (sum + length > maxDistance) {
            path.resize(i + 1);
            break;
        }
        sum += length;
    }
    return path.size() >= 2;
}

bool Zor::IsRight(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) { return IsRightV(a, b, c) < 0.0f; }

// Sine of the turn at b on the way from a to c, negative for a right turn. (0,0), (1,0), (1,-1)
// gives -1. Coinciding neighbours give 0, which IsRight does not count as right.
float Zor::IsRightV(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    const glm::vec2 u = Normalize(c - b);
    const glm::vec2 w = Normalize(b - a);
    return u.y * w.x - u.x * w.y;
}

// Signed angle from +x: (0, 1) gives 90 and (0, -1) gives -90. A y of 0 takes the negative branch,
// so (-1, 0) gives -180.
float Zor::GetAngle(const glm::vec2& a) {
    const float angle = UnsignedAngle(Normalize(a), glm::vec2(1.0f, 0.0f));
    return a.y <= 0.0f ? -angle : angle;
}

// Counterclockwise angle from one direction to the other, brought up from negative values: (1, 0)
// to (0, -1) measures -90 and returns 270.
float Zor::ClampAngle(const glm::vec2& from, const glm::vec2& target) {
    float angle = UnsignedAngle(from, target);
    if (Cross(from, target) < 0.0f) angle = -angle;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

glm::vec2 Zor::Bezier(const glm::vec2& a, const glm::vec2& a1, const glm::vec2& b, const glm::vec2& b1, float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * a1 + 3.0f * t * t * u * b1 + t * t * t * b;
}

// Closes an open contour by repeating its first point. Ends within preci of each other count as
// closed, and the list is returned unchanged.
std::vector<glm::vec2> Zor::CheckLoop(const std::vector<glm::vec2>& temp, float preci) {
    if (temp.empty()) {
        engine::Log::Error("Zor.CheckLoop: a contour needs at least one point");
        return temp;
    }
    if (glm::distance(temp.front(), temp.back()) > preci) {
        std::vector<glm::vec2> closed = temp;
        closed.push_back(temp.front());
        return closed;
    }
    return temp;
}

// Builds a raised-cosine bump over l_..r_ that reaches values_ at c_. For values_ 1 and 0, 2, 4 it
// gives about 0.45, 0.83, 1, 0.45, 0.10, so the two sides are not mirror images. Element 0 belongs
// to l_.
std::vector<float> Zor::GetCurvePointArray(float values_, int l_, int c_, int r_) {
    if (r_ < l_) {
        engine::Log::Error(fmt::format("Zor.GetCurvePointArray: range {}..{} is empty", l_, r_));
        return {};
    }
    // Counted in 64 bits, since the span of two ints may not fit in one. A c_ outside the range
    // leaves only the rising or only the falling side.
    const std::int64_t count = static_cast<std::int64_t>(r_) - l_ + 1;
    const std::int64_t peak = static_cast<std::int64_t>(c_) - l_;
    const std::int64_t after = static_cast<std::int64_t>(r_) - c_ + 1;
    // One unit in the last place below 0.4, so the far side ends just short of the near side.
    const float falling = 0.9f - 0.5f;
    std::vector<float> result(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        float phi;
        if (i <= peak) {
            phi = 0.1f + 0.4f * std::min(1.0f, static_cast<float>(i + 1) / static_cast<float>(peak + 1));
        } else {
            phi = 0.5f + falling * std::min(1.0f, static_cast<float>(i - peak + 1) / static_cast<float>(after));
        }
        result[static_cast<std::size_t>(i)] = values_ * (1.0f - std::cos(kTwoPi * phi)) / 2.0f;
    }
    return result;
}

// Blends each value in l_..r_ with a 1-2-1 average of itself and its neighbours, weakest at c_.
// For 0, 2, 4 the blend weights are 1, 0.5, 0, 0.5, 1, so the centre value is kept as it is.
// Values outside the range are copied.
std::vector<float> Zor::SmoothPointArray(const std::vector<float>& values_, int l_, int c_, int r_) {
    std::vector<float> result = values_;
    if (values_.empty()) return result;
    const std::int64_t start = std::max<std::int64_t>(l_, 0);
    const std::int64_t end = std::min<std::int64_t>(r_, static_cast<std::int64_t>(values_.size()) - 1);
    const std::int64_t centre = static_cast<std::int64_t>(c_) - start;
    auto at = [&](std::int64_t j) { return values_[static_cast<std::size_t>(j)]; };
    for (std::int64_t j = start; j <= end; ++j) {
        // At the edge of the range the value stands in for its absent neighbour, so nothing
        // outside the range leaks in.
        const float previous = j > start ? at(j - 1) : at(j);
        const float next = j < end ? at(j + 1) : at(j);
        const float average = (previous + 2.0f * at(j) + next) / 4.0f;
        const std::int64_t i = j - start;
        // Split at the centre itself, so that neither side divides by zero.
        float phi;
        if (i < centre) {
            phi = 0.5f * static_cast<float>(i) / static_cast<float>(centre);
        } else if (i == centre) {
            phi = 0.5f;
        } else {
            phi = 0.5f + 0.5f * static_cast<float>(i - centre) / static_cast<float>(end - c_);
        }
        const float weight = (1.0f + std::cos(kTwoPi * phi)) / 2.0f;
        result[static_cast<std::size_t>(j)] = Lerp(at(j), average, weight);
    }
    return result;
}

// The same 1-2-1 average over the whole list, in place. The copy lets each average read old
// neighbours: 0, 1, 0 becomes 0.25, 0.5, 0.25. Results are then held to 0.2..1, so a list of zeros
// comes back as 0.2s.
void Zor::SmoothPointArray(std::vector<float>& values_) {
    const std::vector<float> before = values_;
    const std::size_t n = before.size();
    for (std::size_t j = 0; j < n; ++j) {
        const float previous = j > 0 ? before[j - 1] : before[j];
        const float next = j + 1 < n ? before[j + 1] : before[j];
        values_[j] = std::clamp((previous + 2.0f * before[j] + next) / 4.0f, 0.2f, 1.0f);
    }
}

// Treats the points as a closed ring; four or fewer are returned untouched, as is any list when
// smCount is 0.
std::vector<glm::vec2> Zor::SmoothContour(const std::vector<glm::vec2>& points, int smCount) {
    std::vector<glm::vec2> p = points;
    const std::size_t n = p.size();
    if (n <= 4) return p;
    for (int pass = 0; pass < smCount; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2 middle = (p[(i + n - 1) % n] + p[(i + 1) % n]) * 0.5f;
            // Works in place, so a point sees its already moved predecessor and the last one sees
            // the moved first. The result therefore depends on where the ring starts.
            p[i] = Lerp(p[i], middle, 0.5f);
        }
        // Even out the spacing: a point crowding one neighbour moves towards the other.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const float toPrevious = glm::distance(p[i], p[i - 1]);
            const float toNext = glm::distance(p[i], p[i + 1]);
            // With 1 to the previous and 3 to the next, 1 < 1.5 moves the point halfway to the
            // next. The first and last points are left out of this step.
            if (toPrevious < toNext * 0.5f) {
                p[i] = (p[i] + p[i + 1]) * 0.5f;
            } else if (toPrevious > toNext * 2.0f) {
                p[i] = (p[i] + p[i - 1]) * 0.5f;
            }
        }
    }
    return p;
}

void Zor::DebugDrawSphere(const glm::vec2& pos, float radius, int bian) {
    const int sides = std::max(bian, 3);
    const float step = kTwoPi / static_cast<float>(sides);
    const glm::vec2 first = pos + glm::vec2(0.0f, radius);
    glm::vec2 previous = first;
    for (int k = 1; k <= sides; ++k) {
        // The last corner reuses the first exactly, so rounding leaves no gap in the outline.
        const glm::vec2 corner =
            k == sides ? first : pos + Rotate(glm::vec2(0.0f, radius), step * static_cast<float>(k));
        DrawLine(glm::vec3(previous, 0.0f), glm::vec3(corner, 0.0f));
        previous = corner;
    }
}

// Makes every stretch between two keys straight by giving both its ends the slope of the stretch.
// Keys (0,0), (2,4), (3,4) leave the middle one with 2 coming in and 0 going out.
void Zor::LinerCurve(std::vector<CurveKey>& curve) {
    const std::size_t n = curve.size();
    auto slope = [&](std::size_t from, std::size_t to) {
        const float rise = curve[to].value - curve[from].value;
        // A flat stretch skips the division, which also avoids 0/0 for two keys equal in time and
        // value.
        return rise == 0.0f ? 0.0f : rise / (curve[to].time - curve[from].time);
    };
    for (std::size_t i = 0; i < n; ++i) {
        curve[i].inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        curve[i].outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
        curve[i].inWeight = 1.0f / 3.0f;
        curve[i].outWeight = 1.0f / 3.0f;
    }
}

// Expresses the box in the target's frame: shifted by its position, then turned back by rotationZ,
// with z dropped. Unrotated, a target at (1,1) sees a centre of (3,2) at (2,1).
Zor::Box Zor::Bounds(const glm::vec3& targetPosition, float rotationZ, const Box& bounds) {
    const glm::vec3 half = bounds.size * 0.5f;
    auto local = [&](const glm::vec3& v) {
        return Rotate(glm::vec2(v.x - targetPosition.x, v.y - targetPosition.y), -rotationZ);
    };
    const glm::vec2 max = local(bounds.center + half);
    const glm::vec2 min = local(bounds.center - half);
    const glm::vec2 centre = local(bounds.center);
    return Box{glm::vec3(centre, 0.0f), glm::vec3(max - min, 0.0f)};
}

// Uses forward slashes and exactly one added at the end if absent: a\b becomes a/b/. The early
// return matters, as back() needs a non-empty string.
std::string Zor::PathNormal(const std::string& path) {
    if (path.empty()) {
        engine::Log::Error("Zor.PathNormal: the path is empty");
        return path;
    }
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    if (result.back() != '/') result.push_back('/');
    return result;
}

// Rewrites the caller's list and returns that same list. An empty entry is logged and stays empty.
std::vector<std::string>& Zor::PathNormal(std::vector<std::string>& path) {
    for (std::string& p : path) p = PathNormal(p);
    return path;
}

// rad is the number of calls; zero or less makes none. Calling an empty std::function would throw,
// hence the test.
void Zor::Loop(const std::function<void()>& action, int rad) {
    if (!action) return;
    for (int i = 0; i < rad; ++i) action();
}
