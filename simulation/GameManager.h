#pragma once

#include <functional>
#include <string>

#include "core/LMonoSingleton.h"
#include "data/RunState.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "simulation/EGameState.h"
#include "simulation/House.h"

// Game flow: loads and sets up the restaurant the player last unlocked, starts play, grants the
// first furniture and its delivery boxes, opens the restaurant to guests, keeps the level score
// and opens the card draw, freezes the player while a screen has the input, and clears a
// restaurant's live objects before it is left.
class GameManager : public LMonoSingleton<GameManager> {
public:
    // A new manager starts in the street: no restaurant, level index 0.
    GameManager();

    // The current restaurant lives in the run's RunState, where the rules read it.
    // The restaurant being played (its House); none in the street.
    engine::Handle<engine::Component>& houseHandle() const { return RunState::Current().house; }
    // The current restaurant's level index.
    int& levelIndex() const { return RunState::Current().levelIndex; }
    // The street component while the street is shown.
    engine::Handle<engine::Component> _outScene;
    EGameState _gameState = EGameState::None;
    // The restaurant set-up has run; the loading bar's last tenth waits for it.
    bool _gameInit = false;
    int _curLevelGuest = 0;
    std::string _sceneName;
    std::string _sceneNamePrefix = "scene/";
    std::string _sceneNameSuffix = ".se";
    std::string _nextSceneName;
    bool _actLevelComp = false;
    std::string _preScene;
    float _delayLoadingTime = 1.0f;
    float _time = 0.0f;
    float _waitTime = 0.0f;
    bool _sceneInitFinish = false;

    // The current restaurant's House, when it is loaded.
    House* house() const;

    // Start-up entry, once the table package is loaded.
    void Init();
    // Loads the last unlocked restaurant's scene bundle; the action runs when the scene is in.
    void StartLoad(std::function<void()> dowmloadAct);
    // Sets up the loaded restaurant.
    void GameInit();
    // The loading bar is full: play starts. The flag has no effect.
    void GameStart(bool gameInit);
    void GenerateEBox();
    void OpenRestaurant();
    // The slot of the next piece to place becomes the player's furniture target.
    void GetNextFurniture();
    // Adds income to the level score and opens the card draw when due.
    void RefreshLevelTarget(int addIncome);
    // The current restaurant has nothing left to draw.
    bool StopDrawCard() const;
    // The screens' input switch: false freezes the player, true frees it.
    void SetPanGustureState(bool state);
    // Clears the live objects of the restaurant being left.
    void ClearSceneCache();
    // Once the current restaurant has more than 100 drawn cards, the bundles of the second and
    // third restaurants are fetched ahead, each once per version.
    void CheckDownloadScene();
    // Fetches one restaurant's bundle ahead into the download cache; marked when it arrives.
    void AsyncDownloadGameScene(const std::string& sceneName);
    // Scene switches: restaurant -> street, street -> the restaurant in _nextSceneName,
    // restaurant -> another restaurant. One switch at a time; a switch whose bundle cannot be
    // had goes back to the restaurant the player came from.
    void LoadOutScene();
    void LoadNextScene();
    void LoadSceneByName(const std::string& sceneName);
    // The loading bar of a switch, stepped on the physics step while it runs.
    void ChangeSceneCor();
    bool switching() const { return _changing || _switchBusy; }
    void FixedUpdate() override;
    void CheckInteractFurniture();
    void CheckInteractFurniture(engine::Component* /*furniture*/) {}
    void CheckOutSceneStation() {}
    void AsyncDownloadOutDoorScene() {}
    void LevelComplete();

    int initCalls = 0;
    int gameStartCalls = 0;
    // Times OpenRestaurant let the guests come.
    int guestOpenings = 0;
    // Pre-download checks that found more than 100 drawn cards.
    int preDownloadRequests = 0;
    // Switches that could not load their scene and went back.
    int failedSwitches = 0;

private:
    // The first key of the run's versioned-resource table that holds the text ("scene1.se"); ""
    // when none does or no table is loaded.
    static std::string SceneBundleKey(const std::string& bundleName);
    // The full versioned path ("res/verres/" + ver + "/" + key) of the last entry whose key holds
    // the text; "" when none does.
    static std::string LastBundlePath(const std::string& searched);
    enum class Entry { Street, Map, Recovery };
    // The restaurant set-up of a switch, once its scene is in.
    void EnterRestaurant(Entry entry);
    // The street's set-up once its scene is in and the restaurant left is unloaded.
    engine::Routine EnterStreetRoutine();
    engine::Routine UnloadThenLoad(std::string unload, std::string sceneName, Entry entry);
    // Loads a scene's bundle; `done` once it is in, else back to the restaurant left.
    void LoadSceneBundle(const std::string& sceneName, std::function<void()> done);
    void SwitchFailed(const std::string& sceneName);
    // The player character lives across scenes: kept out of the scene being left, and a
    // restaurant bundle's own player is dropped when one is kept already.
    void KeepPlayer();
    void AdoptPlayer();
    void SetPlayerController(bool enabled);
    void StartChangeScene();
    bool _changing = false;
    // Between the start of a switch and its scene set up.
    bool _switchBusy = false;
    // The restaurant to go back to when a switch fails.
    std::string _returnScene;
    // The restaurant's root object in its loaded scene; null (with an error) when it is missing.
    engine::SceneObject* FindRestaurantRoot() const;
    // What the first start and a switch both set up in a loaded restaurant: the content check,
    // the house, the stand points, the stations and the checkout, the tables, the upgrade data
    // and the staff.
    void SetUpRestaurant(engine::SceneObject& root);
    // The tutorial's draw dialogue is up and not dismissed yet.
    bool _drawGuidePending = false;
};
