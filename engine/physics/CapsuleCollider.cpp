/*
 * Builds a world-space capsule from a local centre, radius, height and axis index, using the
 * object's position, rotation and scale. The setters mark the cached shape as stale, so a later
 * query calls WorldShape again with the new settings.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <string>

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<CapsuleCollider>("CapsuleCollider")
                              .Base<Collider>()
                              .Property<bool>("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
                              .Property<glm::vec3>("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
                              .Property<float>("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
                              .Property<float>("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
                              .Property<int>("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection)
                              .Done();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider: direction must be 0, 1 or 2, got " + std::to_string(axis), this);
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

CollisionShape CapsuleCollider::WorldShape() const {
    const Transform* t = transform();
    const glm::vec3 s = AbsScale();
    const int i = direction_;
    // The modulo picks the two axes other than i: direction 1 compares the scales of z and x.
    const float radius = radius_ * std::max(s[(i + 1) % 3], s[(i + 2) % 3]);
    // Distance from the centre to either end sphere. Height 2 and radius 0.5 at scale 1 give 0.5;
    // a height of 0.6 gives -0.2, raised to 0, which leaves a sphere.
    const float half = std::max(0.0f, height_ * s[i] * 0.5f - radius);
    glm::vec3 local(0.0f);
    local[i] = 1.0f;
    const glm::vec3 axis = t->rotation() * local;
    const glm::vec3 c = t->TransformPoint(center_);
    return CollisionShape::Capsule(c - axis * half, c + axis * half, radius);
}

}  // namespace engine
