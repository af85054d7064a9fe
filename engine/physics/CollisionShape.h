#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Intersects(const Bounds& other) const;
    bool Contains(const glm::vec3& point) const;
    // Grown by amount on every side.
    Bounds Expanded(float amount) const;
    // The smallest box holding both.
    Bounds Union(const Bounds& other) const;
};

// How two shapes stand to each other. separation > 0 is the gap between them, < 0 how deep
// they overlap. normal (unit) points from the second shape toward the first: moving the first
// shape by -separation along it separates them. point lies on the second shape's surface.
// surfaceNormal is the second shape's own surface direction at point (a box face's normal);
// edge tells that point is on a box edge or corner, where that direction is not defined.
struct ShapeContact {
    float separation = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 point{0.0f};
    glm::vec3 surfaceNormal{0.0f, 1.0f, 0.0f};
    bool edge = false;
};

// A collider's shape in world space: an oriented box, or a capsule (a segment swept by a
// sphere; a sphere is a capsule whose segment has no length). All queries are exact for
// these convex shapes, up to float rounding.
class CollisionShape {
public:
    enum class Kind { Box, Capsule };

    static CollisionShape Box(const glm::vec3& center, const glm::quat& rotation, const glm::vec3& halfExtents);
    static CollisionShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
    static CollisionShape Sphere(const glm::vec3& center, float radius);

    Kind kind() const { return kind_; }
    // Box: centre, unit axes, half extents along them.
    const glm::vec3& center() const { return center_; }
    const glm::vec3& axis(int i) const { return axes_[i]; }
    const glm::vec3& halfExtents() const { return half_; }
    // Capsule: segment ends and radius.
    const glm::vec3& a() const { return a_; }
    const glm::vec3& b() const { return b_; }
    float radius() const { return radius_; }

    Bounds bounds() const;
    CollisionShape Translated(const glm::vec3& delta) const;

    // Separation, normal and contact point of `first` against `second`.
    static ShapeContact Contact(const CollisionShape& first, const CollisionShape& second);
    // Touching counts as overlapping.
    static bool Overlaps(const CollisionShape& first, const CollisionShape& second);

    // Nearest entry of the ray (unit direction) within maxDistance. A ray that starts inside
    // the shape does not hit it.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float& distance,
                 glm::vec3& normal) const;

    // Closest point of segment [p, q] to point x, as the parameter t in [0, 1].
    static float ClosestOnSegment(const glm::vec3& p, const glm::vec3& q, const glm::vec3& x);

private:
    static ShapeContact CapsuleCapsule(const CollisionShape& c1, const CollisionShape& c2);
    static ShapeContact CapsuleBox(const CollisionShape& c, const CollisionShape& box);
    static ShapeContact BoxBox(const CollisionShape& b1, const CollisionShape& b2);

    Kind kind_ = Kind::Capsule;
    glm::vec3 center_{0.0f};
    glm::vec3 axes_[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    glm::vec3 half_{0.0f};
    glm::vec3 a_{0.0f};
    glm::vec3 b_{0.0f};
    float radius_ = 0.0f;
};

}  // namespace engine
