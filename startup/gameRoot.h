#pragma once

#include <memory>
#include <string>

#include "data/GameRootPort.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"

class CWebRequest;
class DB;
class NetLiving;

// The component on the root object of the first scene, the spine of the start: at creation it caps
// the frame rate and forwards error logs to the native layer; at its start step it makes the save
// store and adds the root services in order; it runs the loading bar on the fixed step, hands the
// game to the restaurant simulation when the bar is full, and saves the player's records
// periodically and when the app loses focus.
class gameRoot : public engine::Component, public GameRootPort {
public:
    // The registered root; null before its creation step or once it is destroyed.
    static gameRoot* inst() { return _instance.Get(); }
    // Gives the analytics its two clocks (the game's start and the last pause's length). Runs
    // when the program starts, so that every run, tool and test has them.
    // One reset of the whole per-run state: RunState (data, the game clock, the economy, the
    // addresses, the account, the clients' flags, the device bridge) and the analytics scratch map
    // the services keep beside it.
    static void ResetRunState();

    gameRoot();
    ~gameRoot() override;

    // Registers as inst, caps the frame rate, reads the device memory and hooks the log stream.
    // The run's account (RunState: upload component, account facade, account id, low-memory
    // verdict) is this root's from here until it is destroyed.
    void Awake() override;
    // Makes the save store and adds the root services, in the order each relies on.
    void Start() override;
    // The auto-save.
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    // ---- GameRootPort (bound from Awake) ----
    engine::SceneObject* SoundContainer() const override { return soundContainer.Get(); }
    float GameStartTime() const override { return _gameStartTime; }
    float PauseLongTime() const override { return pauseLongTime; }
    void OnApplicationPause(bool paused) override;

    // Off for a root that tests drive by hand: no services, no loading, no auto-save.
    bool bootStart = true;

    engine::Handle<engine::SceneObject> soundContainer;
    engine::Handle<engine::SceneObject> effectContainer;
    // Set in the scene: the object carrying the input root, the gesture host and the frame-rate
    // meter (their components live above this layer, so the objects are held).
    engine::Handle<engine::SceneObject> inputRoot;
    engine::Handle<engine::SceneObject> finger;
    engine::Handle<engine::SceneObject> fps;
    engine::Handle<engine::Camera> mainCamera;
    engine::Handle<engine::Camera> uiCamera;
    // Kept for the scene's fields; nothing reads them.
    bool haveRelink = false;
    bool spADOver = false;
    float widthHeightRateMin = 375.0f / 812.0f;
    float widthHeightRateMax = 0.75f;
    static constexpr float cameraFieldMin = 38.0f;
    static constexpr float cameraFieldMax = 58.0f;
    // Device system memory in MB, read at creation.
    int mem = 0;
    float pauseBeginTime = 0.0f;
    float pauseLongTime = 0.0f;
    float _gameStartTime = 0.0f;
    float _delayLoadingTime = 1.0f;
    float _curLoadingTime = 1.0f;
    float _time = 0.0f;
    float _waitTime = 0.0f;
    // Set when the table package has been processed.
    bool _resLoadFinish = false;
    float onlineTime = 0.0f;
    float onlineBegin = 0.0f;
    float saveTimeout = 0.0f;
    bool firstUpdateTime = false;
    float AutoTime = 10.0f;

    // At most 1024 MB of system memory.
    bool MemLite() const { return mem <= 1024; }
    // Called once by the base-resource routine when the localisation table has been handled:
    // opens the loading screen, starts the loading bar and requests the remote configuration.
    void InitUIRes();
    // The remote configuration is applied: the account facade is made.
    void initPlayerData();
    // Saves the login record and the player state; nothing before the account facade exists.
    void saveData(bool isQuit);
    // Saves in this process whose login record or player state did not reach the disk; the
    // headless runner's exit status tells of them.
    static int failedSaves() { return failedSaves_; }
    void setOnlineTime(bool must);
    void ExitApp() override;
    // The identity check let the start-up go on (services/AddictionPreventionUI).
    void SetResLoadFinish() override { _resLoadFinish = true; }
    void GetGoogleId(const std::string& id);
    void weChatLogin(const std::string& code);
    void xmlFinish();
    void showMainUI();
    // Fits the main camera's field of view to the screen's width/height ratio: 38 degrees at
    // 0.75 and wider, 58 at 375/812 and narrower, linear between.
    void SetMainCamFOV();
    // The field of view SetMainCamFOV gives a screen of that width/height ratio.
    float MainCamFOVFor(float widthOverHeight) const;
    // The loading bar, one step per fixed step.
    engine::Routine AsyncLoading();
    engine::Routine CheckInitTip();

    // How often InitUIRes ran.
    int initUIResCalls = 0;
    // Fixed steps the loading routine ran, and the step at which the bar left its first 90 %.
    int loadingSteps = 0;
    int loadingStepsTo90 = 0;
    bool loadingDone = false;
    int autoSaves = 0;

private:
    static inline int failedSaves_ = 0;
    void ForwardLog(const std::string& condition, const std::string& stackTrace, int type);

    bool isStart = false;
    int logListener_ = -1;
    std::unique_ptr<DB> db_;
    static inline engine::Handle<gameRoot> _instance;
};
