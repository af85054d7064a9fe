#pragma once

#include <glm/glm.hpp>

#include "engine/object/Component.h"

namespace engine {

// Makes its object (and the colliders on it and its children) a body. A kinematic body is
// moved only by code. A dynamic one (not kinematic) moves by its velocity each fixed step,
// gains gravity when useGravity is set, and is pushed out of solid colliders, losing the
// velocity that points into them. No forces, mass, friction or rotation: enough for objects
// that drop and rest.
class Rigidbody : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use) { useGravity_ = use; }
    const glm::vec3& velocity() const { return velocity_; }
    // Non-finite components are refused with an error log.
    void SetVelocity(const glm::vec3& velocity);
    // Places the body at once (the transform's world position).
    void MovePosition(const glm::vec3& position);

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    bool isKinematic_ = false;
    bool useGravity_ = true;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine
