/*
 * Brings the game up and keeps its records saved. Awake claims the run's account and the log
 * stream, Start adds the services, and InitUIRes starts the loading routine. That routine waits
 * for two things: _resLoadFinish, set by xmlFinish or SetResLoadFinish, lets it call Init on the
 * GameManager, and _gameInit then lets the last tenth of the bar run out and the game start.
 * Saving runs beside this from Update and from loss of focus, and writes nothing until
 * initPlayerData has made the hero in RunState. With bootStart off, the services, the loading and
 * the auto-save stay out.
 */
#include "startup/gameRoot.h"

#include <algorithm>
#include <charconv>

#include "core/Const.h"
#include "core/Fun.h"
#include "core/FunManager.h"
#include "data/CWebRequest.h"
#include "data/DB.h"
#include "data/DeviceUtil.h"
#include "data/NetLiving.h"
#include "data/Port.h"
#include "data/ShareApi.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "engine/frame/Time.h"
#include "engine/object/LayerMask.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Application.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"
#include "services/TAManager.h"
#include "services/TDAnalytic.h"
#include "simulation/GameManager.h"
#include "simulation/OfflineManager.h"
#include "startup/AsyncTaskLoader.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/LoadGameAB.h"
#include "startup/LoadRoot.h"
#include "startup/WWWRoot.h"
#include "startup/XMLRoot.h"
#include "startup/globalData.h"
#include "upgrades/UIDrawCard.h"

namespace {
// The initialiser of this constant does the registration while the program loads. InitUIRes starts
// its routine by the string "AsyncLoading", so a name changed here must change there too.
const bool registered = engine::TypeRegistry::Register<gameRoot>("gameRoot")
                            .Field("bootStart", &gameRoot::bootStart)
                            .Field("soundContainer", &gameRoot::soundContainer)
                            .Field("effectContainer", &gameRoot::effectContainer)
                            .Field("inputRoot", &gameRoot::inputRoot)
                            .Field("mainCamera", &gameRoot::mainCamera)
                            .Field("uiCamera", &gameRoot::uiCamera)
                            .Field("finger", &gameRoot::finger)
                            .Field("fps", &gameRoot::fps)
                            .Field("haveRelink", &gameRoot::haveRelink)
                            .Field("spADOver", &gameRoot::spADOver)
                            .Message("GetGoogleId", &gameRoot::GetGoogleId)
                            .Message("weChatLogin", &gameRoot::weChatLogin)
                            .Routine("AsyncLoading", &gameRoot::AsyncLoading)
                            .Routine("CheckInitTip", &gameRoot::CheckInitTip)
                            .Done();

// to_chars without a precision writes the shortest text that reads back as the same float,
// whatever the locale: 0.5 gives "0.5", where std::to_string gives "0.500000". That form fits well
// within 32 characters, so the error code is not looked at.
std::string Seconds(float value) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

// A forwarded report that fails logs an error itself; that one is not forwarded again.
bool forwarding = false;
}  // namespace

// Both are defined here and not in the header because db_ is a unique_ptr to DB, which the header
// only declares; destroying it needs the full type.
gameRoot::gameRoot() = default;
gameRoot::~gameRoot() = default;

void gameRoot::Awake() {
    _instance = this;
    Port<GameRootPort>::Bind(*this);
    engine::Time::SetTargetFrameRate(60);
    // The game's own layer: what a tap on the restaurant may hit.
    engine::LayerMask::SetLayerName(Const::kSceneUILayer, Const::Layer_SceneUI);
    Fun::Log("graphicsMemorySize:" + std::to_string(engine::Application::graphicsMemorySize()));
    Fun::Log("systemMemorySize:" + std::to_string(engine::Application::systemMemorySize()));
    mem = engine::Application::systemMemorySize();
    // The order matters: MemLite reads mem, so mem is set first, and the low-memory verdict
    // belongs to the account, so the reset must come before it is written. 1024 MB counts as low
    // memory, 1025 does not.
    RunState::Current().ResetAccount();
    RunState::Current().lowMemory = MemLite();
    pauseBeginTime = engine::Time::realtimeSinceStartup();
    Fun::Log("游戏开始初始化");
    // The listener holds a handle and not a bare pointer, so a message that arrives after this
    // root is destroyed finds null and is dropped.
    engine::Handle<gameRoot> self(this);
    logListener_ = engine::Log::Subscribe(
        [self](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            if (gameRoot* root = self.Get()) root->ForwardLog(condition, stackTrace, static_cast<int>(type));
        });
}

// Passes on errors, failed asserts and exceptions; plain messages and warnings end at the first
// test.
void gameRoot::ForwardLog(const std::string& condition, const std::string& stackTrace, int type) {
    const auto kind = static_cast<engine::LogType>(type);
    if (kind != engine::LogType::Error && kind != engine::LogType::Assert && kind != engine::LogType::Exception) return;
    if (forwarding) return;
    forwarding = true;
    DeviceUtil::inst().OnEngineError(condition, stackTrace);
    forwarding = false;
}

// When a later root has run its Awake, inst() is that root and the account is already its own, so
// the older root's end must not reset it.
void gameRoot::OnDestroy() {
    Port<GameRootPort>::Unbind(*this);
    // A root that is gone leaves no account behind.
    if (const gameRoot* registered = inst(); !registered || registered == this) RunState::Current().ResetAccount();
    if (logListener_ >= 0) engine::Log::Unsubscribe(logListener_);
    // Listener numbers count from 0, so -1 stands for no subscription and a second call does not
    // unsubscribe again.
    logListener_ = -1;
}

void gameRoot::Start() {
    // Taken before the bootStart test, so GameStartTime also holds for a root that runs no
    // services.
    _gameStartTime = engine::Time::time();
    if (!bootStart) return;
    engine::SceneObject* host = gameObject();
    db_ = std::make_unique<DB>();
    Fun::Log("gameRoot: service WWWRoot");
    host->AddComponent<WWWRoot>()->OnInit();
    Fun::Log("gameRoot: service FunManager");
    host->AddComponent<FunManager>()->OnInit();
    Fun::Log("gameRoot: service AsyncTaskLoader");
    AsyncTaskLoader::SetInst(host->AddComponent<AsyncTaskLoader>());
    Fun::Log("gameRoot: service TAManager");
    host->AddComponent<TAManager>()->OnInit();
    Fun::Log("gameRoot: service CWebRequest");
    RunState::Current().uploader = host->AddComponent<CWebRequest>();
    Fun::Log("gameRoot: service GPLocalizeMgr");
    // Unlike the other services this one is looked up, not added: it must already sit on the root
    // object in the scene. Without it the start goes on after the error.
    if (GPLocalizeMgr* mgr = host->GetComponent<GPLocalizeMgr>()) GPLocalizeMgr::SetInst(mgr);
    else Fun::LogError("gameRoot: the root object carries no GPLocalizeMgr; texts stay empty");
    Fun::Log("gameRoot: service XMLRoot");
    host->AddComponent<XMLRoot>()->OnInit();
    Fun::Log("gameRoot: service LoadRoot");
    LoadRoot::SetInst(host->AddComponent<LoadRoot>());
    // The scene-bundle loader binds the restaurant's scene-bundles port when it is made.
    LoadGameAB::Instance();
}

// The count goes up before any test, so it includes calls that then do nothing. A missing UIMain
// ends the start before the loading routine and the configuration request; a missing loading
// screen is only logged.
void gameRoot::InitUIRes() {
    ++initUIResCalls;
    Fun::Log("gameRoot.InitUIRes");
    if (!bootStart) return;
    engine::SceneObject* uiObject = engine::SceneObject::Find("UIMain");
    UIMain* ui = uiObject ? uiObject->GetComponent<UIMain>() : nullptr;
    if (!ui) {
        Fun::LogError("gameRoot.InitUIRes: no \"UIMain\" object with its UIMain component; the start stops here");
        return;
    }
    UIMain::SetInst(ui);
    if (UILoading* loading = ui->_uiLoading.Get()) loading->OnOpen();
    else Fun::LogError("gameRoot.InitUIRes: UIMain has no loading screen");
    StartRoutine("AsyncLoading");
    if (XMLRoot* xml = XMLRoot::inst()) {
        xml->loaderror = false;
        xml->LoadCdnConfig();
    }
}

// _time counts down from _curLoadingTime to zero, and the bar shows the part used up. The first 90
// % runs at full speed, the rest at a fifth of it and only once the GameManager reports _gameInit.
// With _curLoadingTime at 1 that is about 0.9 s, then at least 0.5 s more. _delayLoadingTime must
// be above zero, since the progress is divided by a multiple of it.
engine::Routine gameRoot::AsyncLoading() {
    // Only the presence of the key counts, not its value. The first start on a device gets the bar
    // three times as long and writes the key, so later starts take the short one.
    if (engine::StoredSettings::HasKey("NewPlayer")) {
        _curLoadingTime = _delayLoadingTime;
    } else {
        _curLoadingTime = 3.0f * _delayLoadingTime;
        engine::StoredSettings::SetInt("NewPlayer", 1);
    }
    Fun::Log("gameRoot: loading bar of " + Seconds(_curLoadingTime) + " s");
    _time = _curLoadingTime;
    _waitTime = 0.9f * _curLoadingTime;
    isStart = false;
    while (true) {
        ++loadingSteps;
        const float step = engine::Time::fixedDeltaTime();
        if (_time >= _curLoadingTime - _waitTime) {
            _time -= step;
            // Zero means not yet recorded, so the step is noted once, when _time first falls below
            // the last tenth.
            if (_time < _curLoadingTime - _waitTime && loadingStepsTo90 == 0) loadingStepsTo90 = loadingSteps;
        } else if (GameManager* gm = GameManager::Instance(); gm && gm->_gameInit) {
            _time -= 0.2f * step;
            if (_time <= 0.0f) {
                loadingDone = true;
                UIMain* ui = UIMain::inst();
                UILoading* loading = ui ? ui->_uiLoading.Get() : nullptr;
                // If the loading screen is missing or closed at this point, the routine ends with
                // loadingDone set but without calling GameStart.
                if (!loading || !loading->gameObject()->activeSelf()) co_return;
                if (BaseUI* upgrade = ui->_uiItemUpgrate.Get()) upgrade->OnHide();
                if (BaseUI* map = ui->_uiSceneSelect.Get()) map->OnHide();
                loading->OnHide();
                Fun::Log("gameRoot: loading done after " + std::to_string(loadingSteps) + " fixed steps");
                gm->GameStart(true);
                if (OfflineManager* offline = OfflineManager::Instance()) {
                    offline->Init();
                    // What the time away earned, now that the restaurant is open.
                    offline->CalculateRealOfflineIncome();
                }
                co_return;
            }
        }
        // _resLoadFinish stays true once set, so isStart is what keeps Init from being called
        // again on every later step. The bar is moved before this test, so the slow last part can
        // begin on the next step at the earliest.
        if (!isStart && _resLoadFinish) {
            isStart = true;
            if (GameManager* gm = GameManager::Instance()) gm->Init();
        }
        UIMain* ui = UIMain::inst();
        if (UILoading* loading = ui ? ui->_uiLoading.Get() : nullptr) {
            // Opens the screen again if something closed it while the bar is still running.
            if (!loading->gameObject()->activeSelf()) loading->OnOpen();
            loading->RefreshProgress((_curLoadingTime - _time) / _curLoadingTime);
        }
        co_await engine::WaitForFixedUpdate{};
    }
}

engine::Routine gameRoot::CheckInitTip() { co_await engine::WaitForFixedUpdate{}; }

void gameRoot::Update() {
    if (!bootStart) return;
    // The first save is due after 10 s of game time, later ones after the configured interval,
    // which is read anew each frame. saveTimeout is the time of the last save, not a deadline:
    // with an interval of 60, a save at 10 s is followed by one just after 70 s.
    AutoTime = firstUpdateTime ? static_cast<float>(configJson::gAutoSaveTime()) : 10.0f;
    const float now = engine::Time::time();
    if (now > saveTimeout + AutoTime) {
        firstUpdateTime = true;
        saveTimeout = now;
        // Counts the attempts: it goes up even when there is no hero yet and saveData returns at
        // once.
        ++autoSaves;
        Fun::Log("gameRoot: auto-save at " + Seconds(now) + " s");
        saveData(false);
        if (DB::inst()) StartRoutine(DB::inst()->saveToWeb(), "saveToWeb");
    }
}

void gameRoot::initPlayerData() {
    RunState::Current().hero = std::make_shared<NetLiving>();
    RunState::Current().hero->InitNet(this);
}

// Without a store only the login record is tried; the player state then counts as not saved, and
// -1 leaves the file count out of the log line.
void gameRoot::saveData(bool isQuit) {
    if (!RunState::Current().hero) return;
    if (isQuit && UserData::inst()) UserData::inst()->SetNeedsave(true);
    // Both records in one batch when there is a store.
    const DB::SaveResult saved =
        DB::inst() ? DB::inst()->saveBoth("update", true) : DB::SaveResult{false, UserData::saveuserData("update"), -1};
    const bool user = saved.user;
    const bool state = saved.state;
    // One call adds at most one, even when both records failed.
    if (!user || !state) ++failedSaves_;
    Fun::Log(std::string("gameRoot.saveData: login record ") + (user ? "saved" : "not saved") + ", player state " +
             (state ? "saved" : "not saved") +
             (saved.filesWritten >= 0 ? "; files written " + std::to_string(saved.filesWritten) : std::string()));
}

void gameRoot::OnApplicationFocus(bool focused) {
    if (focused) return;
    saveData(true);
    Fun::Log("OnApplicationFocus");
}

void gameRoot::OnApplicationPause(bool paused) {
    if (paused) {
        Fun::Log("游戏暂停 一切停止");
        // Real time is used for the pause length: paused at 100 s and resumed at 160 s gives a
        // pauseLongTime of 60. Awake sets a first value, so a resume with no pause before it
        // measures from the root's creation.
        pauseBeginTime = engine::Time::realtimeSinceStartup();
        setOnlineTime(true);
    } else {
        Fun::Log("游戏开始  万物生机");
        pauseLongTime = engine::Time::realtimeSinceStartup() - pauseBeginTime;
        // Starts the online span afresh, so the time between pause and resume is not added to
        // onlineTime.
        onlineBegin = engine::Time::time();
    }
}

// Adds the span since the last call and moves onlineBegin up, so no span counts twice: calls at 30
// s and 50 s add 30 and 20. This happens before the hero test, so time played before the hero
// exists is kept. The record gets whole seconds, while the fraction stays in onlineTime.
void gameRoot::setOnlineTime(bool must) {
    const float now = engine::Time::time();
    onlineTime += now - onlineBegin;
    onlineBegin = now;
    NetLiving* hero = RunState::Current().hero.get();
    if (!hero) return;
    if (UserData::inst()) UserData::inst()->SetOnlineSec(static_cast<int>(onlineTime));
    if (must) hero->onLineTime();
}

// Saves the login record alone, not the player state, and leaves failedSaves_ untouched.
void gameRoot::ExitApp() {
    if (UserData::inst()) UserData::saveuserData("update");
    engine::Application::Quit();
}

// The id is kept in RunState even when no hero exists yet to take it.
void gameRoot::GetGoogleId(const std::string& id) {
    RunState::Current().accountId = id;
    Fun::Log("AccountId:" + id);
    if (NetLiving* hero = RunState::Current().hero.get()) hero->SetAccountId(id);
}

void gameRoot::weChatLogin(const std::string& code) { Fun::Log("wx login code=   " + code); }

// Setting the flag releases AsyncLoading, which calls the GameManager's Init on its next step. It
// is set even when there is no UIMain.
void gameRoot::xmlFinish() {
    if (UIMain* ui = UIMain::inst()) ui->InitUIMain();
    _resLoadFinish = true;
}

float gameRoot::MainCamFOVFor(float widthOverHeight) const {
    const float t = (widthHeightRateMax - widthOverHeight) / (widthHeightRateMax - widthHeightRateMin);
    // Written so that a NaN ratio gets the wide-screen field rather than a NaN one.
    if (!(t >= 0.0f)) return cameraFieldMin;
    // Only the upper end needs a clamp, as negative values have already returned.
    return cameraFieldMin + (cameraFieldMax - cameraFieldMin) * std::min(t, 1.0f);
}

void gameRoot::SetMainCamFOV() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) {
        Fun::LogWarning("gameRoot.SetMainCamFOV: no main camera");
        return;
    }
    const int height = engine::Screen::height();
    // A screen height of zero gives ratio 0, which the clamp turns into the widest field, 58
    // degrees, without a division by zero.
    const float ratio = height > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(height) : 0.0f;
    camera->SetFieldOfView(MainCamFOVFor(ratio));
    camera->gameObject()->transform()->SetLocalPosition(glm::vec3(0.0f, -0.9f, -10.0f));
}

// Does the first half of xmlFinish but leaves _resLoadFinish alone, so it does not release the
// loading routine.
void gameRoot::showMainUI() {
    if (UIMain* ui = UIMain::inst()) ui->InitUIMain();
}

void gameRoot::ResetRunState() {
    RunState::Reset();
    TDAnalytic::ResetNewPlayer();
}
