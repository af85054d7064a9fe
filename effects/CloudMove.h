#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"

// Spins its object slowly about its local vertical axis: `spd` degrees every frame (not every
// second), from a random start.
class CloudMove : public engine::Component {
public:
    float spd = 1.0f;
    // The object's local Euler angles in degrees; x and z stay as the scene sets them.
    glm::vec3 euler{0.0f};

    void Start() override;
    void Update() override;
};
