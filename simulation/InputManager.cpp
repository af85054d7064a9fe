/*
 * Turns an ended tap into a request to a piece of furniture: the screen point becomes a camera
 * ray, the ray is cast against the scene-UI layer, and the parents of the hit collider are
 * searched for a FurnitureTarget. The public fields are filled one step at a time, so a tap that
 * stops part way leaves the later ones from an earlier tap. Swipes are only logged.
 */
#include "simulation/InputManager.h"

#include <string>

#include "core/Const.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/object/LayerMask.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/system/Log.h"
#include "simulation/FurnitureTarget.h"

namespace {
const bool registered = engine::TypeRegistry::Register<InputManager>("InputManager").Done();

constexpr float kTapRayLength = 1000.0f;
}  // namespace

void InputManager::TapGestureManager(engine::GestureRecognizer& gesture) {
    if (gesture.state() != engine::GestureRecognizerState::Ended) return;
    // A tap whose focus drifted on both axes is no tap on a spot.
    if (gesture.focusX() != gesture.startFocusX() && gesture.focusY() != gesture.startFocusY()) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    point = glm::vec2(gesture.focusX(), gesture.focusY());
    ray = camera->ScreenPointToRay(glm::vec3(point, 0.0f));
    // A local result, so that a miss leaves the previous hit in place.
    engine::RaycastHit found;
    if (!engine::Physics::Raycast(ray, found, kTapRayLength, engine::LayerMask::GetMask({Const::Layer_SceneUI})))
        return;
    hit = found;
    const engine::Collider* collider = found.collider.Get();
    if (!collider || collider->gameObject()->name().find(Const::_interactHint) == std::string::npos) return;
    FurnitureTarget* target = collider->GetComponentInParent<FurnitureTarget>();
    // Stored even when null: a hint with no FurnitureTarget above it clears the previous one.
    _furniture = target;
    if (target) target->OpenInteractPopout();
}

void InputManager::SwipeGestureManager(engine::GestureRecognizer& gesture) {
    switch (gesture.state()) {
        case engine::GestureRecognizerState::Ended: engine::Log::Info("滑动手势结束"); break;
        case engine::GestureRecognizerState::Executing: engine::Log::Info("滑动手势触发中"); break;
        case engine::GestureRecognizerState::Began: engine::Log::Info("滑动手势开始触发"); break;
        default: break;
    }
}
