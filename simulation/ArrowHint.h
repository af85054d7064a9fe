#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class FurnitureTarget;

// The arrow at the player that turns toward the slot of the piece being carried.
class ArrowHint : public engine::Component {
public:
    bool _guide = false;
    engine::Handle<FurnitureTarget> _target;
    glm::vec3 targetPos{0.0f};

    void SetState(bool state, FurnitureTarget* target);
    void FixedUpdate() override;
};
