#pragma once

#include "core/LMonoSingleton.h"
#include "data/GameState.h"
#include "engine/object/Handle.h"
#include "simulation/House.h"

// Game flow. Here the rules' view (the current restaurant and its level) and the start-up hand-over.
class GameManager : public LMonoSingleton<GameManager> {
public:
    // A new manager starts in the street: no restaurant, level index 0.
    GameManager();

    // The current restaurant lives in the run's GameState, where the rules read it.
    // The restaurant being played (its House); none in the street.
    engine::Handle<engine::Component>& _house = GameState::Current().house;
    // The current restaurant's level index.
    int& _levelIndex = GameState::Current().levelIndex;
    // The restaurant set-up has run; the loading bar's last tenth waits for it.
    bool _gameInit = false;

    // Restaurant set-up, called once by the loading routine when the tables are in.
    void Init();
    // The loading bar is full: play starts.
    void GameStart(bool isStart);

    int initCalls = 0;
    int gameStartCalls = 0;
};
