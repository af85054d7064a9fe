/*
 * Registers the values set on the scene by name and, on the first Init, copies a non-zero walking
 * speed to the player character.
 */
#include "devtools/EditorTool.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/PlayerMove.h"

namespace {
const bool registered = engine::TypeRegistry::Register<EditorTool>("EditorTool")
                            .Field("_jumpScene", &EditorTool::_jumpScene)
                            .Field("_jumpLevel", &EditorTool::_jumpLevel)
                            .Field("_playerSpeed", &EditorTool::_playerSpeed)
                            .Field("_sceneBuildIdList", &EditorTool::_sceneBuildIdList)
                            .Field("_sceneName", &EditorTool::_sceneName)
                            .Done();
}

void EditorTool::Init() {
    if (isInit) return;
    // Set before the speed and the player are checked, so a first call that finds neither still
    // counts.
    isInit = true;
    if (_playerSpeed != 0.0f)
        if (PlayerMove* player = PlayerMove::Instance()) player->_moveSpeed = _playerSpeed;
}
