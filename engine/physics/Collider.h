#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/physics/CollisionShape.h"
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

    // WorldShape() and its bounds, kept until the transform (or a parent's) or a shape
    // setting changes. Valid until the next change.
    const CollisionShape& CachedShape() const;
    const Bounds& CachedBounds() const;
    // Physics::BodyOf, kept while `key` (Physics::bodyKey()) stays the same.
    SceneObject* CachedBody(std::uint64_t key) const;

protected:
    Collider() = default;
    void OnEnable() final;
    void OnDisable() final;
    // Largest absolute component of the object's lossy scale.
    glm::vec3 AbsScale() const;
    // A negative size or radius is refused with a log line; returns the value to keep.
    float CheckedLength(float value, float current, const char* what) const;
    // Setters that change the shape call this.
    void ShapeChanged() {
        shapeValid_ = false;
        ++shapeChanges_;
    }

private:
    friend class Physics;
    void RefreshShape() const;

    bool isTrigger_ = false;
    mutable bool shapeValid_ = false;
    mutable std::uint64_t shapeVersion_ = 0;
    mutable CollisionShape shape_;
    mutable Bounds bounds_;
    mutable std::uint64_t bodyKey_ = 0;
    mutable bool bodyValid_ = false;
    mutable Handle<SceneObject> body_;
    // Object::structureChanges() + 1 when no object up the chain was being destroyed (0: not known).
    mutable std::uint64_t liveChainKey_ = 0;
    // Counts shape setting changes; with the world version, what the sleeping bodies' watch saw
    // of this collider at the last step (version 0: never seen), and its box then.
    std::uint32_t shapeChanges_ = 0;
    std::uint32_t watchedShape_ = 0;
    std::uint64_t watchedVersion_ = 0;
    Bounds watchedBounds_;
};

}  // namespace engine
