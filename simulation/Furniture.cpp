/*
 * Moves a furniture model between the player's carry point and its slot by reparenting it and then
 * rewriting its local pose; the carry pose comes from the child that Init looks up.
 */
#include "simulation/Furniture.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Furniture>("Furniture")
                            .Field("_bindPos", &Furniture::_bindPos)
                            .Done();
}

void Furniture::Init() {
    engine::SceneObject* bind = gameObject()->FindChild("BindPos");
    _bindPos = bind ? bind->transform() : nullptr;
}

void Furniture::BindToPlayer(engine::Transform* parent) {
    transform()->SetParent(parent);
    // Without a bind child the model keeps whatever local pose SetParent leaves it with.
    if (engine::Transform* bind = _bindPos.Get()) {
        transform()->SetLocalPosition(bind->localPosition());
        transform()->SetLocalEulerAngles(bind->localEulerAngles());
    }
}

void Furniture::BindToTarget(engine::Transform* parent) {
    transform()->SetParent(parent);
    transform()->SetLocalEulerAngles(glm::vec3(0.0f));
    transform()->SetLocalPosition(glm::vec3(0.0f));
}
