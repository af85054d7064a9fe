#pragma once

#include <glm/vec2.hpp>

#include "core/LMonoSingleton.h"
#include "engine/input/Joystick.h"
#include "engine/object/Handle.h"
#include "engine/physics/CharacterController.h"

// Turns the on-screen joystick's deflection into walking: facing, speed, the character
// controller and the follow camera; frozen while a screen owns the input.
class PlayerMove : public LMonoSingleton<PlayerMove> {
public:
    engine::Handle<engine::CharacterController> _characterController;
    engine::Handle<engine::Joystick> JoystickScript;
    // Walking speed, world units per second.
    float _moveSpeed = 3.5f;
    // Smoothing time of the turn, seconds.
    float _turnSpeed = 0.05f;
    float _turnSmoothVelocity = 0.0f;
    bool _canMove = true;
    bool _moving = false;

    // At every restaurant start: the player at its spawn point, the joystick live.
    void Init();
    // The player walks with this stick from now on (the street HUD has its own).
    void UseJoystick(engine::Joystick* stick);
    // The joystick's callback.
    void Move(engine::Joystick* script, const glm::vec2& amount);
    // Freezes (false) or frees the player; a freeze also ends the walk.
    void SetMoveState(bool isMove);

    // Where the HUD keeps the stick.
    static const char* const kJoystickPath;

private:
    engine::Joystick* FindJoystick() const;
};
