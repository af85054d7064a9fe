/*
 * Answers contact, overlap and ray questions for oriented boxes and capsules in world space.
 * Contact picks a routine by the two kinds; the mixed case is computed capsule first and flipped
 * when the box came first. Results follow one rule: the normal points from the second shape toward
 * the first, the point is measured at the second shape, and separation is negative by the depth of
 * overlap. A sphere is a capsule with equal ends, so the segment code has to cope with zero
 * length.
 */
#include "engine/physics/CollisionShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kTiny = 1e-12f;
// Below this a separation vector is too short to give a direction: treat as deep overlap.
constexpr float kDeep = 1e-5f;

float Length2(const glm::vec3& v) { return glm::dot(v, v); }

// Any unit vector perpendicular to v (v need not be unit; a zero v gives up).
glm::vec3 Perpendicular(const glm::vec3& v) {
    glm::vec3 p = glm::cross(v, glm::vec3(0.0f, 1.0f, 0.0f));
    if (Length2(p) < 1e-10f) p = glm::cross(v, glm::vec3(1.0f, 0.0f, 0.0f));
    if (Length2(p) < 1e-10f) return {0.0f, 1.0f, 0.0f};
    return glm::normalize(p);
}

// Closest points of segments [p1, q1] and [p2, q2] as parameters s and t.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           float& s, float& t) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    if (a <= kTiny && e <= kTiny) {
        s = t = 0.0f;
        return;
    }
    if (a <= kTiny) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    const float b = glm::dot(d1, d2);
    const float denom = a * e - b * b;
    // For parallel segments denom is near zero and many pairs can be equally close, so s starts at
    // 0 and the steps below correct it. Scaling the threshold by a * e makes the test depend on
    // the angle, not the lengths.
    s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    // A t outside the segment is clamped and s solved again for that end. For (0,0,0)-(1,0,0) and
    // (2,1,0)-(3,1,0), s = 0 gives t = -2, so t becomes 0 and s becomes 1.
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

// Nearest hit t >= 0 of a ray with a sphere, when the ray starts outside it.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
    // d must have unit length: the quadratic is solved with a leading coefficient of 1.
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc > 0.0f && b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

}  // namespace

bool Bounds::Intersects(const Bounds& o) const {
    const glm::vec3 d = glm::abs(center - o.center);
    const glm::vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

bool Bounds::Contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Expanded(float amount) const { return {center, extents + glm::vec3(amount)}; }

Bounds Bounds::Union(const Bounds& o) const {
    const glm::vec3 lo = glm::min(min(), o.min());
    const glm::vec3 hi = glm::max(max(), o.max());
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

CollisionShape CollisionShape::Box(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents) {
    CollisionShape s;
    s.kind_ = Kind::Box;
    s.center_ = center;
    // The columns of the rotation matrix are the box's axes in world space; normalising first
    // keeps them unit length.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    for (int i = 0; i < 3; ++i) s.axes_[i] = m[i];
    s.half_ = glm::abs(halfExtents);
    return s;
}

CollisionShape CollisionShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    CollisionShape s;
    s.kind_ = Kind::Capsule;
    s.a_ = a;
    s.b_ = b;
    s.radius_ = std::max(0.0f, radius);
    s.center_ = (a + b) * 0.5f;
    return s;
}

CollisionShape CollisionShape::Sphere(const glm::vec3& center, float radius) { return Capsule(center, center, radius); }

Bounds CollisionShape::bounds() const {
    if (kind_ == Kind::Box) {
        glm::vec3 e(0.0f);
        // The world half extent sums what the three axes contribute: a cube of half size 1 turned
        // 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
        for (int j = 0; j < 3; ++j) e += glm::abs(axes_[j]) * half_[j];
        return {center_, e};
    }
    const glm::vec3 lo = glm::min(a_, b_) - glm::vec3(radius_);
    const glm::vec3 hi = glm::max(a_, b_) + glm::vec3(radius_);
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

CollisionShape CollisionShape::Translated(const glm::vec3& delta) const {
    CollisionShape s = *this;
    s.center_ += delta;
    s.a_ += delta;
    s.b_ += delta;
    return s;
}

float CollisionShape::ClosestOnSegment(const glm::vec3& p, const glm::vec3& q, const glm::vec3& x) {
    const glm::vec3 d = q - p;
    const float len2 = glm::dot(d, d);
    if (len2 <= kTiny) return 0.0f;
    return std::clamp(glm::dot(x - p, d) / len2, 0.0f, 1.0f);
}

ShapeContact CollisionShape::Contact(const CollisionShape& first, const CollisionShape& second) {
    if (first.kind_ == Kind::Capsule && second.kind_ == Kind::Capsule) return CapsuleCapsule(first, second);
    if (first.kind_ == Kind::Capsule) return CapsuleBox(first, second);
    if (second.kind_ == Kind::Capsule) {
        ShapeContact c = CapsuleBox(second, first);
        // The capsule's surface point lies `separation` beyond the box's along the normal.
        c.point += c.normal * c.separation;
        // Flipped after the point has been moved, because that step needs the box-to-capsule
        // direction.
        c.normal = -c.normal;
        c.surfaceNormal = c.normal;
        c.edge = false;
        return c;
    }
    return BoxBox(first, second);
}

bool CollisionShape::Overlaps(const CollisionShape& first, const CollisionShape& second) {
    if (!first.bounds().Intersects(second.bounds())) return false;
    return Contact(first, second).separation <= 0.0f;
}

ShapeContact CollisionShape::CapsuleCapsule(const CollisionShape& c1, const CollisionShape& c2) {
    float s = 0.0f, t = 0.0f;
    ClosestSegmentSegment(c1.a_, c1.b_, c2.a_, c2.b_, s, t);
    const glm::vec3 p1 = c1.a_ + (c1.b_ - c1.a_) * s;
    const glm::vec3 p2 = c2.a_ + (c2.b_ - c2.a_) * t;
    const glm::vec3 diff = p1 - p2;
    const float dist = std::sqrt(Length2(diff));
    ShapeContact c;
    // The division needs a usable length; at kDeep or less the axes practically meet and the
    // normal comes from their directions instead.
    if (dist > kDeep) {
        c.normal = diff / dist;
    } else {
        // Axes cross: push out sideways from both.
        glm::vec3 n = glm::cross(c1.b_ - c1.a_, c2.b_ - c2.a_);
        if (Length2(n) > 1e-10f) c.normal = glm::normalize(n);
        else if (Length2(c1.b_ - c1.a_) > kTiny) c.normal = Perpendicular(c1.b_ - c1.a_);
        else if (Length2(c2.b_ - c2.a_) > kTiny) c.normal = Perpendicular(c2.b_ - c2.a_);
        else c.normal = {0.0f, 1.0f, 0.0f};
    }
    c.separation = dist - c1.radius_ - c2.radius_;
    c.point = p2 + c.normal * c2.radius_;
    c.surfaceNormal = c.normal;
    return c;
}

// Works in the box's own frame, where the box spans -h to h and the nearest box point is a clamp.
// It first finds the segment point nearest to the box; if that lies outside, the pair gives the
// contact, otherwise a separating-axis search finds the shortest way out.
ShapeContact CollisionShape::CapsuleBox(const CollisionShape& cap, const CollisionShape& box) {
    const glm::vec3& h = box.half_;
    auto toLocal = [&](const glm::vec3& p) {
        const glm::vec3 d = p - box.center_;
        return glm::vec3(glm::dot(d, box.axes_[0]), glm::dot(d, box.axes_[1]), glm::dot(d, box.axes_[2]));
    };
    auto toWorldDir = [&](const glm::vec3& v) { return box.axes_[0] * v.x + box.axes_[1] * v.y + box.axes_[2] * v.z; };
    const glm::vec3 pa = toLocal(cap.a_);
    const glm::vec3 pb = toLocal(cap.b_);
    const glm::vec3 d = pb - pa;
    auto dist2At = [&](float t) {
        const glm::vec3 p = pa + d * t;
        return Length2(p - glm::clamp(p, -h, h));
    };

    // The squared distance from the segment to the box is piecewise quadratic in t, with
    // breaks where a coordinate crosses a face plane: minimise each piece exactly.
    float bestT = 0.0f;
    if (Length2(d) > kTiny) {
        float breaks[8];
        int n = 0;
        breaks[n++] = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) <= kTiny) continue;
            for (float face : {-h[i], h[i]}) {
                const float t = (face - pa[i]) / d[i];
                if (t > 0.0f && t < 1.0f) breaks[n++] = t;
            }
        }
        breaks[n++] = 1.0f;
        for (int i = 1; i < n; ++i)
            for (int k = i; k > 0 && breaks[k - 1] > breaks[k]; --k) std::swap(breaks[k - 1], breaks[k]);
        float best = std::numeric_limits<float>::max();
        for (int k = 0; k + 1 < n; ++k) {
            const float t0 = breaks[k], t1 = breaks[k + 1];
            // Within a piece no coordinate crosses a face, so the midpoint tells for the whole
            // piece which side of the box each axis is on.
            const float tm = (t0 + t1) * 0.5f;
            float qa = 0.0f, qb = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float pm = pa[i] + d[i] * tm;
                float offset;
                if (pm > h[i]) offset = pa[i] - h[i];
                else if (pm < -h[i]) offset = pa[i] + h[i];
                else continue;
                // Sums the square of offset + d[i] * t over the axes outside the box; the constant
                // term does not move the minimum and is left out.
                qa += d[i] * d[i];
                qb += 2.0f * offset * d[i];
            }
            // Vertex of the parabola, kept inside the piece. With h 1, pa.x -3 and d.x 4, the
            // first piece has qa 16 and qb -16, so t is 0.5, where x reaches the face at -1. When
            // qa is near zero the distance hardly changes, and the start of the piece will do.
            const float t = qa > kTiny ? std::clamp(-qb / (2.0f * qa), t0, t1) : t0;
            const float v = dist2At(t);
            if (v < best) {
                best = v;
                bestT = t;
            }
        }
    }

    const glm::vec3 p = pa + d * bestT;
    const glm::vec3 q = glm::clamp(p, -h, h);
    const glm::vec3 diff = p - q;
    const float dist = std::sqrt(Length2(diff));
    ShapeContact c;
    if (dist > kDeep) {
        c.normal = toWorldDir(diff / dist);
        c.separation = dist - cap.radius_;
        c.point = box.center_ + toWorldDir(q);
        // Clamped on one axis: a face; on more: an edge or a corner.
        int clamped = 0, face = 0;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(p[i]) > h[i]) {
                // With h 1, p = (1.2, 0.3, 1.5) is past two faces, so the nearest feature is an
                // edge.
                ++clamped;
                face = i;
            }
        c.edge = clamped > 1;
        // For a face the exact axis is used rather than the rounded difference; the sign picks the
        // side p is on.
        c.surfaceNormal = c.edge ? c.normal : box.axes_[face] * (p[face] > 0.0f ? 1.0f : -1.0f);
        return c;
    }

    // The segment itself is in the box: the least push along the box's axes or the
    // segment-edge axes gets the capsule out.
    glm::vec3 axes[6];
    // Entries 0 to 2 are face normals in box space; later ones come from crossing the segment with
    // the box's edges, giving six at most.
    int count = 0;
    axes[count++] = {1.0f, 0.0f, 0.0f};
    axes[count++] = {0.0f, 1.0f, 0.0f};
    axes[count++] = {0.0f, 0.0f, 1.0f};
    if (Length2(d) > kTiny) {
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 l = glm::cross(d, axes[i]);
            // Drops the axis when the segment is within about 0.0001 radians of a box edge, where
            // the cross product has no reliable direction.
            if (Length2(l) > 1e-8f * Length2(d)) axes[count++] = glm::normalize(l);
        }
    }
    float bestPush = std::numeric_limits<float>::max();
    glm::vec3 bestDir(0.0f, 1.0f, 0.0f);
    int bestAxis = 0;
    for (int k = 0; k < count; ++k) {
        const glm::vec3& l = axes[k];
        const float rb = h.x * std::fabs(l.x) + h.y * std::fabs(l.y) + h.z * std::fabs(l.z);
        const float sa = glm::dot(pa, l), sb = glm::dot(pb, l);
        const float lo = std::min(sa, sb) - cap.radius_;
        const float hi = std::max(sa, sb) + cap.radius_;
        // Travel along +l until the capsule's low end clears the box, and along -l until its high
        // end does. With rb 1 and a capsule spanning 0.6 to 1.6 these are 0.4 and 2.6, so the push
        // is 0.4 along +l.
        const float pushPos = rb - lo;
        const float pushNeg = hi + rb;
        // Face axes come first and win ties.
        if (pushPos < bestPush) {
            bestPush = pushPos;
            bestDir = l;
            bestAxis = k;
        }
        if (pushNeg < bestPush) {
            bestPush = pushNeg;
            bestDir = -l;
            bestAxis = k;
        }
    }
    c.normal = toWorldDir(bestDir);
    c.separation = -bestPush;
    c.surfaceNormal = c.normal;
    c.edge = bestAxis >= 3;
    // The capsule's deepest point, moved out onto the box's surface.
    const glm::vec3 end = glm::dot(cap.a_, c.normal) <= glm::dot(cap.b_, c.normal) ? cap.a_ : cap.b_;
    c.point = end - c.normal * cap.radius_ + c.normal * bestPush;
    return c;
}

// Separating-axis test over 3 + 3 face normals and up to 9 edge pairs. The axis with the greatest
// separation wins: the widest gap when apart, the shallowest overlap when not.
ShapeContact CollisionShape::BoxBox(const CollisionShape& b1, const CollisionShape& b2) {
    const glm::vec3 d = b1.center_ - b2.center_;
    float bestSep = -std::numeric_limits<float>::max();
    glm::vec3 bestAxis(0.0f, 1.0f, 0.0f);
    float bestR1 = 0.0f;
    bool bestEdge = false;
    auto test = [&](const glm::vec3& l, float bias) {
        float r1 = 0.0f, r2 = 0.0f;
        for (int i = 0; i < 3; ++i) {
            r1 += b1.half_[i] * std::fabs(glm::dot(b1.axes_[i], l));
            r2 += b2.half_[i] * std::fabs(glm::dot(b2.axes_[i], l));
        }
        const float dist = glm::dot(d, l);
        const float sep = std::fabs(dist) - r1 - r2;
        // A tie keeps the earlier axis, so the second box's faces win over the first's. bias also
        // marks the edge axes for bestEdge.
        if (sep > bestSep + bias) {
            bestSep = sep;
            bestAxis = dist >= 0.0f ? l : -l;
            bestR1 = r1;
            bestEdge = bias > 0.0f;
        }
    };
    for (int i = 0; i < 3; ++i) test(b2.axes_[i], 0.0f);
    for (int i = 0; i < 3; ++i) test(b1.axes_[i], 0.0f);
    // Edge axes only when clearly better: face normals give steadier contacts.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 l = glm::cross(b1.axes_[i], b2.axes_[j]);
            if (Length2(l) > 1e-6f) test(glm::normalize(l), 1e-4f);
        }
    ShapeContact c;
    c.separation = bestSep;
    c.normal = bestAxis;
    // Steps from b1's centre back to b2's supporting plane. Unit cubes with centres at y 0.9 and 0
    // have separation -0.1, giving y = 0.9 - (0.5 - 0.1) = 0.5, the top of b2.
    c.point = b1.center_ - bestAxis * (bestR1 + bestSep);
    c.surfaceNormal = bestAxis;
    c.edge = bestEdge;
    return c;
}

// Finds where the ray first enters the shape; distance and normal are written on a hit only. A ray
// starting inside the shape reports no hit. direction has to be unit length, as distances are
// taken straight from the ray parameter.
bool CollisionShape::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float& distance,
                             glm::vec3& normal) const {
    if (kind_ == Kind::Box) {
        const glm::vec3 rel = origin - center_;
        glm::vec3 o, dir;
        for (int i = 0; i < 3; ++i) {
            o[i] = glm::dot(rel, axes_[i]);
            dir[i] = glm::dot(direction, axes_[i]);
        }
        if (std::fabs(o.x) <= half_.x && std::fabs(o.y) <= half_.y && std::fabs(o.z) <= half_.z) return false;
        // Slab method: tmin is the latest entry and tmax the earliest exit over the three axes;
        // the ray misses once entry comes after exit.
        float tmin = -std::numeric_limits<float>::max();
        float tmax = std::numeric_limits<float>::max();
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(dir[i]) <= kTiny) {
                // Parallel to this pair of faces: outside them it can't hit, between them they set
                // no limit.
                if (std::fabs(o[i]) > half_[i]) return false;
                continue;
            }
            float t1 = (-half_[i] - o[i]) / dir[i];
            float t2 = (half_[i] - o[i]) / dir[i];
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tmin) {
                tmin = t1;
                // The last face plane entered is the one hit, so its axis gives the normal.
                axis = i;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (axis < 0 || tmin < 0.0f || tmin > maxDistance) return false;
        distance = tmin;
        normal = axes_[axis] * (dir[axis] > 0.0f ? -1.0f : 1.0f);
        return true;
    }

    if (radius_ <= 0.0f) return false;
    const float s0 = ClosestOnSegment(a_, b_, origin);
    if (Length2(origin - (a_ + (b_ - a_) * s0)) <= radius_ * radius_) return false;
    float best = std::numeric_limits<float>::max();
    glm::vec3 bestNormal(0.0f);
    // A capsule is two end spheres and a cylinder side; the nearest hit of the three counts.
    for (const glm::vec3* c : {&a_, &b_}) {
        float t = 0.0f;
        if (RaySphere(origin, direction, *c, radius_, t) && t < best) {
            best = t;
            bestNormal = (origin + direction * t - *c) / radius_;
        }
    }
    const glm::vec3 axisVec = b_ - a_;
    const float len = std::sqrt(Length2(axisVec));
    if (len > kDeep) {
        const glm::vec3 u = axisVec / len;
        const glm::vec3 m = origin - a_;
        // Removing the parts along the axis leaves a flat circle problem: dp and mp are the ray's
        // direction and start seen end-on.
        const glm::vec3 dp = direction - u * glm::dot(direction, u);
        const glm::vec3 mp = m - u * glm::dot(m, u);
        const float qa = glm::dot(dp, dp);
        if (qa > kTiny) {
            const float qb = glm::dot(mp, dp);
            const float qc = glm::dot(mp, mp) - radius_ * radius_;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                const float t = (-qb - std::sqrt(disc)) / qa;
                const float along = glm::dot(m + direction * t, u);
                // A hit past either end of the axis belongs to an end sphere, not the side.
                if (t >= 0.0f && along >= 0.0f && along <= len && t < best) {
                    best = t;
                    const glm::vec3 p = origin + direction * t;
                    bestNormal = (p - (a_ + u * along)) / radius_;
                }
            }
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    const float nl = std::sqrt(Length2(bestNormal));
    normal = nl > kTiny ? bestNormal / nl : -direction;
    return true;
}

}  // namespace engine
