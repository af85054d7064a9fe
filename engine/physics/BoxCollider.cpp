/*
 * Turns a box's local centre and size into the world-space box the collision code tests, and
 * offers its settings to the type registry through the setters.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<BoxCollider>("BoxCollider")
                              .Base<Collider>()
                              .Property<bool>("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
                              .Property<glm::vec3>("center", &BoxCollider::center, &BoxCollider::SetCenter)
                              .Property<glm::vec3>("size", &BoxCollider::size, &BoxCollider::SetSize)
                              .Done();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    glm::vec3 checked;
    // Components are checked one by one: (2, -1, 3) over a size of (1, 1, 1) logs once and stores
    // (2, 1, 3).
    for (int i = 0; i < 3; ++i) checked[i] = CheckedLength(size[i], size_[i], "size");
    size_ = checked;
    ShapeChanged();
}

CollisionShape BoxCollider::WorldShape() const {
    const Transform* t = transform();
    return CollisionShape::Box(t->TransformPoint(center_), t->rotation(), size_ * AbsScale() * 0.5f);
}

}  // namespace engine
