#include "simulation/PlayerMove.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<PlayerMove>("PlayerMove")
                            .Field("_moveSpeed", &PlayerMove::_moveSpeed)
                            .Field("_turnSpeed", &PlayerMove::_turnSpeed)
                            .Field("_characterController", &PlayerMove::_characterController)
                            .Field("JoystickScript", &PlayerMove::JoystickScript)
                            .Done();
}

void PlayerMove::Init() {}
void PlayerMove::Move(engine::Joystick*, const glm::vec2&) {}
void PlayerMove::SetMoveState(bool isMove) { _canMove = isMove; }
