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

House* GameManager::house() const { return dynamic_cast<House*>(_house.Get()); }

void GameManager::Init() {
    ++initCalls;
    engine::Log::Info("GameManager.Init");
    _gameInit = true;
}

void GameManager::StartLoad(std::function<void()>) {}
void GameManager::GameInit() {}

void GameManager::GameStart(bool isStart) {
    ++gameStartCalls;
    engine::Log::Info(std::string("GameManager.GameStart ") + (isStart ? "true" : "false"));
}

void GameManager::GenerateEBox() {}
void GameManager::OpenRestaurant() {}
void GameManager::GetNextFurniture() {}
void GameManager::RefreshLevelTarget(int) {}
bool GameManager::StopDrawCard() const { return false; }
void GameManager::SetPanGustureState(bool) {}
void GameManager::ClearSceneCache() {}
void GameManager::CheckDownloadScene() {}
void GameManager::CheckInteractFurniture() {}
void GameManager::LevelComplete() {}
