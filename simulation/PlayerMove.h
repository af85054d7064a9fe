#pragma once

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/physics/CharacterController.h"

// The player's movement; the joystick steering comes with the player's own work.
class PlayerMove : public LMonoSingleton<PlayerMove> {
public:
    // Walking speed, world units per second.
    float _moveSpeed = 4.0f;
    float _rotateSpeed = 10.0f;
    engine::Handle<engine::CharacterController> _characterController;
    bool _canMove = false;
    bool _moving = false;
};
