#pragma once

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "simulation/House.h"

// Game flow. Here the rules' view (the current restaurant and its level) and the start-up hand-over.
class GameManager : public LMonoSingleton<GameManager> {
public:
    // The restaurant being played; none in the street.
    engine::Handle<House> _house;
    // The current restaurant's level index.
    int _levelIndex = 0;
    // The restaurant set-up has run; the loading bar's last tenth waits for it.
    bool _gameInit = false;

    // Restaurant set-up, called once by the loading routine when the tables are in.
    void Init();
    // The loading bar is full: play starts.
    void GameStart(bool isStart);

    int initCalls = 0;
    int gameStartCalls = 0;
};
