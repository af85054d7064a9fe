#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box: centre and size in the object's local space.
class BoxCollider : public Collider {
public:
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; ShapeChanged(); }
    const glm::vec3& size() const { return size_; }
    // Each component finite and >= 0; otherwise refused with an error log.
    void SetSize(const glm::vec3& size);

    CollisionShape WorldShape() const override;

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

}  // namespace engine
