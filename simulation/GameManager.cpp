#include "simulation/GameManager.h"

#include "engine/system/Log.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GameManager>("GameManager").Done();
}

GameManager::GameManager() {
    _house.Reset();
    _levelIndex = 0;
}

void GameManager::Init() {
    ++initCalls;
    engine::Log::Info("GameManager.Init");
    _gameInit = true;
}

void GameManager::GameStart(bool isStart) {
    ++gameStartCalls;
    engine::Log::Info(std::string("GameManager.GameStart ") + (isStart ? "true" : "false"));
}
