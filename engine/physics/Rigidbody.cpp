/*
 * Setters for a body's motion settings, which also wake the body, and the hooks that enter it in
 * the physics registry and take it out again. The velocity set here is only stored; the physics
 * step reads it later.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/frame/Engine.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<Rigidbody>("Rigidbody")
                              .Property<bool>("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
                              .Property<bool>("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
                              .Done();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    WakeUp();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    WakeUp();
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // One NaN or infinite component would spread into the position at the next step, so the whole
    // vector is refused and the body isn't woken.
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z)) {
        Log::Error("Rigidbody: velocity must be finite; kept the old value", this);
        return;
    }
    velocity_ = velocity;
    WakeUp();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    transform()->SetPosition(position);
    WakeUp();
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    stillSteps_ = 0;
}

void Rigidbody::OnEnable() {
    WakeUp();
    Physics::Instance().Register(this);
}

void Rigidbody::OnDisable() {
    // Looks the system up instead of calling Physics::Instance(), which could create one during
    // shutdown.
    if (Engine* e = Engine::Get())
        if (auto* physics = e->GetSystem<Physics>()) physics->Unregister(this);
}

}  // namespace engine
