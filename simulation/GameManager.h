#pragma once

#include "core/LMonoSingleton.h"
#include "engine/Handle.h"
#include "simulation/House.h"

// Game flow. Here only what the rules read: the current restaurant and its level.
class GameManager : public LMonoSingleton<GameManager> {
public:
    // The restaurant being played; none in the street.
    engine::Handle<House> _house;
    // The current restaurant's level index.
    int _levelIndex = 0;
};
