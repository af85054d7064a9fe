/*
 * Registers the sphere's editable properties and builds its world-space shape from the object's
 * transform.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<SphereCollider>("SphereCollider")
                              .Base<Collider>()
                              .Property<bool>("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
                              .Property<glm::vec3>("center", &SphereCollider::center, &SphereCollider::SetCenter)
                              .Property<float>("radius", &SphereCollider::radius, &SphereCollider::SetRadius)
                              .Done();
}

CollisionShape SphereCollider::WorldShape() const {
    // A sphere can't stretch unevenly, so the largest axis wins: scales of 1, 3 and 2 turn radius
    // 0.5 into 1.5, enough to enclose the stretched shape.
    const glm::vec3 s = AbsScale();
    return CollisionShape::Sphere(transform()->TransformPoint(center_), radius_ * std::max({s.x, s.y, s.z}));
}

}  // namespace engine
