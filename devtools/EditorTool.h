#pragma once

#include <string>
#include <vector>

#include "core/LMonoSingleton.h"

// Values a developer sets on the scene; only the walking speed is used, by Init, which nothing
// calls (dormant: the test panel's speed buttons are the live way).
class EditorTool : public LMonoSingleton<EditorTool> {
public:
    int _jumpScene = 0;
    int _jumpLevel = 0;
    float _playerSpeed = 0.0f;
    std::vector<int> _sceneBuildIdList;
    std::string _sceneName;
    bool isInit = false;

    // Once: a walking speed other than 0 becomes the player character's.
    void Init();
};
