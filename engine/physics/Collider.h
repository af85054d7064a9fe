#pragma once

#include <glm/glm.hpp>

#include "engine/physics/CollisionShape.h"
#include "engine/object/Component.h"
#include "engine/physics/Physics.h"

namespace engine {

class Rigidbody;

// Base of every collider. A collider takes part in physics while it is enabled and its
// object is active; its world shape follows the object's transform (position, rotation,
// lossy scale) at the moment of each query. Triggers are not solid: bodies and controllers
// pass through them, and they report contacts (see Physics).
class Collider : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    bool isTrigger() const { return isTrigger_; }
    virtual void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // World-space box around the shape.
    Bounds bounds() const { return WorldShape().bounds(); }
    // The nearest Rigidbody on this object or a parent, or null.
    Rigidbody* attachedRigidbody() const;
    // This collider alone, whatever its state or layer.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    virtual CollisionShape WorldShape() const = 0;

protected:
    Collider() = default;
    void OnEnable() final;
    void OnDisable() final;
    // Largest absolute component of the object's lossy scale.
    glm::vec3 AbsScale() const;
    // A negative size or radius is refused with a log line; returns the value to keep.
    float CheckedLength(float value, float current, const char* what) const;

private:
    bool isTrigger_ = false;
};

}  // namespace engine
