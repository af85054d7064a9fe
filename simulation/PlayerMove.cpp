#include "simulation/PlayerMove.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<PlayerMove>("PlayerMove")
                            .Field("_moveSpeed", &PlayerMove::_moveSpeed)
                            .Field("_rotateSpeed", &PlayerMove::_rotateSpeed)
                            .Field("_characterController", &PlayerMove::_characterController)
                            .Done();
}
