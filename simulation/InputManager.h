#pragma once

#include <glm/glm.hpp>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ray.h"

class FurnitureTarget;
namespace engine {
class GestureRecognizer;
}

// Handles the restaurant's gestures: a tap on a piece of furniture's interaction hint asks that
// slot for its pop-out; pan and scale do nothing.
class InputManager : public LMonoSingleton<InputManager> {
public:
    // The last accepted tap: its screen point, its ray and what the ray hit.
    glm::vec2 point{0.0f};
    engine::RaycastHit hit;
    engine::Ray ray;
    engine::Handle<FurnitureTarget> _furniture;

    bool WantsFrameHooks() const override { return false; }

    void TapGestureManager(engine::GestureRecognizer& gesture);
    void PanGestureManager(engine::GestureRecognizer&) {}
    void ScaleGestureManager(engine::GestureRecognizer&) {}
    void SwipeGestureManager(engine::GestureRecognizer& gesture);
};
