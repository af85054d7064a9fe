#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A sphere: centre in local space; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; ShapeChanged(); }
    float radius() const { return radius_; }
    // Finite and >= 0; otherwise refused with an error log.
    void SetRadius(float radius) { radius_ = CheckedLength(radius, radius_, "radius"); ShapeChanged(); }

    CollisionShape WorldShape() const override;

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
