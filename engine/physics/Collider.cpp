/*
 * Shared part of the colliders: validated lengths, a single-collider ray test, registration with
 * the physics system while enabled, and lazily kept results. The world shape and its bounds are
 * rebuilt together when the transform's version changes or a setter has called ShapeChanged; the
 * body lookup is kept under a key the caller supplies.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<Collider>("Collider")
                              .Property<bool>("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
                              .Done();
}

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    // A miss returns before hit is touched, so the caller's earlier result survives.
    if (!WorldShape().Raycast(ray.origin, ray.direction, maxDistance, distance, normal)) return false;
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.collider = this;
    return true;
}

void Collider::RefreshShape() const {
    const std::uint64_t version = transform()->worldVersion();
    if (shapeValid_ && version == shapeVersion_) return;
    shape_ = WorldShape();
    bounds_ = shape_.bounds();
    shapeVersion_ = version;
    shapeValid_ = true;
}

const CollisionShape& Collider::CachedShape() const {
    RefreshShape();
    return shape_;
}

const Bounds& Collider::CachedBounds() const {
    RefreshShape();
    return bounds_;
}

SceneObject* Collider::CachedBody(std::uint64_t key) const {
    // bodyValid_ is separate from the handle so that a lookup that found no body is kept too.
    if (bodyValid_ && key == bodyKey_) return body_.Get();
    body_ = Physics::BodyOf(*this);
    bodyKey_ = key;
    bodyValid_ = true;
    return body_.Get();
}

void Collider::OnEnable() { Physics::Instance().Register(this); }

void Collider::OnDisable() {
    // Never adds a physics system just to leave it (engine teardown).
    if (Engine* e = Engine::Get())
        if (auto* physics = e->GetSystem<Physics>()) physics->Unregister(this);
}

// Taken per axis, so a mirrored scale of (-2, 1, 3) gives (2, 1, 3) and scaled sizes do not turn
// negative.
glm::vec3 Collider::AbsScale() const { return glm::abs(transform()->lossyScale()); }

// Setting a radius of -1 over 0.5 logs an error and returns 0.5.
float Collider::CheckedLength(float value, float current, const char* what) const {
    if (std::isfinite(value) && value >= 0.0f) return value;
    Log::Error(std::string(TypeName()) + ": " + what + " must be a finite value >= 0; kept the old value", this);
    return current;
}

}  // namespace engine
