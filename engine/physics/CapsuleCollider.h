#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis (direction 0 = x, 1 = y, 2 = z). height is the total length,
// caps included (never shorter than the diameter); the radius scales with the larger of the
// two other axes of the object's scale, the height with the scale along its own axis.
class CapsuleCollider : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = CheckedLength(radius, radius_, "radius"); ShapeChanged(); }
    float height() const { return height_; }
    void SetHeight(float height) { height_ = CheckedLength(height, height_, "height"); ShapeChanged(); }
    int direction() const { return direction_; }
    // 0, 1 or 2; anything else is refused with an error log.
    void SetDirection(int axis);

    CollisionShape WorldShape() const override;

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
