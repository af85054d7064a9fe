#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/physics/CollisionShape.h"

namespace engine {

// Makes its object (and the colliders on it and its children) a body. A kinematic body is
// moved only by code. A dynamic one (not kinematic) moves by its velocity each fixed step,
// gains gravity when useGravity is set, and is pushed out of solid colliders, losing the
// velocity that points into them. No forces, mass, friction or rotation: enough for objects
// that drop and rest.
//
// A dynamic body that has stayed still for Physics::kStepsToSleep steps sleeps (its velocity
// zero): physics leaves it alone until it is touched or moved. It wakes when its transform (or a
// parent's) is set by anyone, when a solid collider whose box meets its resting place moves,
// turns or changes shape (its own colliders too), when any collider or body is enabled,
// disabled or destroyed or an object is reparented, and when one of its own settings is set
// (velocity, position, kinematic, gravity; setting gravity off and on again is the usual nudge).
class Rigidbody : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    const glm::vec3& velocity() const { return velocity_; }
    // Non-finite components are refused with an error log.
    void SetVelocity(const glm::vec3& velocity);
    // Places the body at once (the transform's world position).
    void MovePosition(const glm::vec3& position);

    bool IsSleeping() const { return sleeping_; }
    void WakeUp();

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class Physics;

    bool isKinematic_ = false;
    bool useGravity_ = true;
    glm::vec3 velocity_{0.0f};
    // Resting: the steps it has stayed still, and while asleep what it rests on.
    bool sleeping_ = false;
    int stillSteps_ = 0;
    std::uint64_t restVersion_ = 0;  // its transform's world version when it fell asleep
    std::uint64_t restBodyKey_ = 0;  // Physics::bodyKey() then
    Bounds restArea_;                // its colliders' box, a little grown
};

}  // namespace engine
