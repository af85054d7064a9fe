#include "simulation/ArrowHint.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/FurnitureTarget.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ArrowHint>("ArrowHint").Done();
}

void ArrowHint::SetState(bool state, FurnitureTarget* target) {
    gameObject()->SetActive(state);
    _target = target;
    _guide = state;
}

void ArrowHint::FixedUpdate() {
    FurnitureTarget* target = _target.Get();
    if (!_guide || !target) return;
    // The arrow's own height: it turns about the vertical axis only and stays level.
    targetPos = target->transform()->position();
    targetPos.y = transform()->position().y;
    transform()->LookAt(targetPos);
}
