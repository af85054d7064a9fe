#pragma once

#include <vector>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "simulation/NPCBase.h"

// The staff roster of the restaurant. Here the lists the restaurant reads; hiring comes with
// the staff.
class NPCManager : public LMonoSingleton<NPCManager> {
public:
    std::vector<engine::Handle<NPCBase>> _sceneNpcs;
    std::vector<engine::Handle<NPCBase>> _sceneChefs;
    std::vector<engine::Handle<NPCBase>> _sceneCashiers;
    std::vector<engine::Handle<NPCBase>> _sceneWaiters;

    int initCalls = 0;

    // At every restaurant set-up: the hired staff appear.
    void Init() { ++initCalls; }
};
