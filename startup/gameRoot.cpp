#include "startup/gameRoot.h"

#include <algorithm>
#include <charconv>

#include "core/Fun.h"
#include "core/FunManager.h"
#include "data/CWebRequest.h"
#include "data/DB.h"
#include "data/RunState.h"
#include "data/NetLiving.h"
#include "data/RuleHooks.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "effects/GuideMask.h"
#include "engine/system/Application.h"
#include "engine/system/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/system/StoredSettings.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/ScreenHooks.h"
#include "screens/UIMain.h"
#include "services/DeviceUtil.h"
#include "services/ShareApi.h"
#include "services/TDAnalytic.h"
#include "services/MyAds.h"
#include "services/TAManager.h"
#include "simulation/AudioManager.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/FoodController.h"
#include "simulation/GameManager.h"
#include "simulation/OfflineManager.h"
#include "simulation/SimulationHooks.h"
#include "startup/LoadGameAB.h"
#include "startup/AsyncTaskLoader.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/LoadRoot.h"
#include "startup/WWWRoot.h"
#include "startup/XMLRoot.h"
#include "startup/globalData.h"
#include "upgrades/UIDrawCard.h"
#include "upgrades/UpgradeHooks.h"

namespace {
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
const bool hooksBound = gameRoot::BindHooks();

// The localised text of a key, for the layers below that may not reach the localisation; "" before
// it has loaded.
std::string LocalText(int key) {
    const GPLocalizeMgr* texts = GPLocalizeMgr::inst();
    return texts ? texts->GetLocalizedValue(key) : std::string();
}

// The HUD, when its scene object is active.
UIGame* ActiveHud() {
    const UIMain* main = UIMain::inst();
    UIGame* hud = main ? main->_uiGame.Get() : nullptr;
    return hud && hud->gameObject()->activeSelf() ? hud : nullptr;
}

std::string Seconds(float value) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

// A forwarded report that fails logs an error itself; that one is not forwarded again.
bool forwarding = false;
}  // namespace

gameRoot::gameRoot() = default;
gameRoot::~gameRoot() = default;

void gameRoot::Awake() {
    _instance = this;
    engine::Time::SetTargetFrameRate(60);
    Fun::Log("graphicsMemorySize:" + std::to_string(engine::Application::graphicsMemorySize()));
    Fun::Log("systemMemorySize:" + std::to_string(engine::Application::systemMemorySize()));
    mem = engine::Application::systemMemorySize();
    RunState::Current().ResetAccount();
    RunState::Current().lowMemory = MemLite();
    pauseBeginTime = engine::Time::realtimeSinceStartup();
    Fun::Log("游戏开始初始化");
    engine::Handle<gameRoot> self(this);
    logListener_ = engine::Log::Subscribe(
        [self](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            if (gameRoot* root = self.Get()) root->ForwardLog(condition, stackTrace, static_cast<int>(type));
        });
}

void gameRoot::ForwardLog(const std::string& condition, const std::string& stackTrace, int type) {
    const auto kind = static_cast<engine::LogType>(type);
    if (kind != engine::LogType::Error && kind != engine::LogType::Assert && kind != engine::LogType::Exception) return;
    if (forwarding) return;
    forwarding = true;
    DeviceUtil::inst().OnEngineError(condition, stackTrace);
    forwarding = false;
}

void gameRoot::OnDestroy() {
    // A root that is gone leaves no account behind.
    if (const gameRoot* registered = inst(); !registered || registered == this) RunState::Current().ResetAccount();
    if (logListener_ >= 0) engine::Log::Unsubscribe(logListener_);
    logListener_ = -1;
}

void gameRoot::Start() {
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
    if (GPLocalizeMgr* mgr = host->GetComponent<GPLocalizeMgr>()) GPLocalizeMgr::SetInst(mgr);
    else Fun::LogError("gameRoot: the root object carries no GPLocalizeMgr; texts stay empty");
    Fun::Log("gameRoot: service XMLRoot");
    host->AddComponent<XMLRoot>()->OnInit();
    Fun::Log("gameRoot: service LoadRoot");
    LoadRoot::SetInst(host->AddComponent<LoadRoot>());
}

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

engine::Routine gameRoot::AsyncLoading() {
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
            if (_time < _curLoadingTime - _waitTime && loadingStepsTo90 == 0) loadingStepsTo90 = loadingSteps;
        } else if (GameManager* gm = GameManager::Instance(); gm && gm->_gameInit) {
            _time -= 0.2f * step;
            if (_time <= 0.0f) {
                loadingDone = true;
                UIMain* ui = UIMain::inst();
                UILoading* loading = ui ? ui->_uiLoading.Get() : nullptr;
                if (!loading || !loading->gameObject()->activeSelf()) co_return;
                if (BaseUI* upgrade = ui->_uiItemUpgrate.Get()) upgrade->OnHide();
                if (BaseUI* map = ui->_uiSceneSelect.Get()) map->OnHide();
                loading->OnHide();
                Fun::Log("gameRoot: loading done after " + std::to_string(loadingSteps) + " fixed steps");
                gm->GameStart(true);
                if (OfflineManager* offline = OfflineManager::Instance()) offline->Init();
                co_return;
            }
        }
        if (!isStart && _resLoadFinish) {
            isStart = true;
            if (GameManager* gm = GameManager::Instance()) gm->Init();
        }
        UIMain* ui = UIMain::inst();
        if (UILoading* loading = ui ? ui->_uiLoading.Get() : nullptr) {
            if (!loading->gameObject()->activeSelf()) loading->OnOpen();
            loading->RefreshProgress((_curLoadingTime - _time) / _curLoadingTime);
        }
        co_await engine::WaitForFixedUpdate{};
    }
}

engine::Routine gameRoot::CheckInitTip() { co_await engine::WaitForFixedUpdate{}; }

void gameRoot::Update() {
    if (!bootStart) return;
    AutoTime = firstUpdateTime ? static_cast<float>(configJson::gAutoSaveTime()) : 10.0f;
    const float now = engine::Time::time();
    if (now > saveTimeout + AutoTime) {
        firstUpdateTime = true;
        saveTimeout = now;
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

void gameRoot::saveData(bool isQuit) {
    if (!RunState::Current().hero) return;
    if (isQuit && UserData::inst()) UserData::inst()->SetNeedsave(true);
    // Both records in one batch when there is a store.
    const DB::SaveResult saved = DB::inst() ? DB::inst()->saveBoth("update", true)
                                          : DB::SaveResult{false, UserData::saveuserData("update")};
    const bool user = saved.user;
    const bool state = saved.state;
    if (!user || !state) ++failedSaves_;
    Fun::Log(std::string("gameRoot.saveData: login record ") + (user ? "saved" : "not saved") + ", player state " +
             (state ? "saved" : "not saved"));
}

void gameRoot::OnApplicationFocus(bool focused) {
    if (focused) return;
    saveData(true);
    Fun::Log("OnApplicationFocus");
}

void gameRoot::OnApplicationPause(bool paused) {
    if (paused) {
        Fun::Log("游戏暂停 一切停止");
        pauseBeginTime = engine::Time::realtimeSinceStartup();
        setOnlineTime(true);
    } else {
        Fun::Log("游戏开始  万物生机");
        pauseLongTime = engine::Time::realtimeSinceStartup() - pauseBeginTime;
        onlineBegin = engine::Time::time();
    }
}

void gameRoot::setOnlineTime(bool must) {
    const float now = engine::Time::time();
    onlineTime += now - onlineBegin;
    onlineBegin = now;
    NetLiving* hero = RunState::Current().hero.get();
    if (!hero) return;
    if (UserData::inst()) UserData::inst()->SetOnlineSec(static_cast<int>(onlineTime));
    if (must) hero->onLineTime();
}

void gameRoot::ExitApp() {
    if (UserData::inst()) UserData::saveuserData("update");
    engine::Application::Quit();
}

void gameRoot::GetGoogleId(const std::string& id) {
    RunState::Current().accountId = id;
    Fun::Log("AccountId:" + id);
    if (NetLiving* hero = RunState::Current().hero.get()) hero->SetAccountId(id);
}

void gameRoot::weChatLogin(const std::string& code) { Fun::Log("wx login code=   " + code); }

void gameRoot::xmlFinish() {
    if (UIMain* ui = UIMain::inst()) ui->InitUIMain();
    _resLoadFinish = true;
}

float gameRoot::MainCamFOVFor(float widthOverHeight) const {
    const float t = (widthHeightRateMax - widthOverHeight) / (widthHeightRateMax - widthHeightRateMin);
    // Written so that a NaN ratio gets the wide-screen field rather than a NaN one.
    if (!(t >= 0.0f)) return cameraFieldMin;
    return cameraFieldMin + (cameraFieldMax - cameraFieldMin) * std::min(t, 1.0f);
}

void gameRoot::SetMainCamFOV() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) {
        Fun::LogWarning("gameRoot.SetMainCamFOV: no main camera");
        return;
    }
    const int height = engine::Screen::height();
    const float ratio = height > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(height) : 0.0f;
    camera->SetFieldOfView(MainCamFOVFor(ratio));
    camera->gameObject()->transform()->SetLocalPosition(glm::vec3(0.0f, -0.9f, -10.0f));
}

void gameRoot::showMainUI() {
    if (UIMain* ui = UIMain::inst()) ui->InitUIMain();
}

bool gameRoot::BindHooks() {
    RuleHooks& hooks = RuleHooks::Get();
    hooks.foodPrice = [](EFoodType food) -> std::optional<int> {
        const FoodController* foods = FoodController::Instance();
        if (!foods) return std::nullopt;
        return foods->GetFoodPrice(food);
    };
    hooks.killTVBuff = [](BuffDataBase& buff) {
        if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->KillTVBuff(buff);
    };
    hooks.incomeChanged = [] {
        if (const UIMain* main = UIMain::inst(); main && main->_uiGame) main->_uiGame->PlayIncomePctTextEffect();
    };
    hooks.hudMoney = [] {
        if (UIGame* hud = ActiveHud()) hud->PlayMoneyTextEffect();
    };
    hooks.hudDiamond = [] {
        if (UIGame* hud = ActiveHud()) hud->PlayDiamondTextEffect();
    };
    hooks.reportGameData = [] { TDAnalytic::ReportGameData(); };
    hooks.newPlayer = [] { TDAnalytic::NewPlayer(); };
    hooks.setUserPropertiesOnce = [] { TDAnalytic::SetUserPropertiesOnce(); };
    hooks.vibrate = [](int ms) { DeviceUtil::inst().Vibrator(ms); };
    hooks.makeShareClient = [] { ShareApi::inst() = std::make_shared<ShareApi>(2); };
    hooks.soundTemplate = [](std::string_view name) -> engine::Handle<engine::SceneObject> {
        const XMLRoot* xml = XMLRoot::inst();
        if (!xml) return {};
        auto found = xml->soundsPerfabDict.find(name);
        return found == xml->soundsPerfabDict.end() ? engine::Handle<engine::SceneObject>() : found->second;
    };
    hooks.effectSoundGroup = []() -> std::shared_ptr<engine::AudioMixerGroup> {
        // The audio manager of the boot scene, when there is one; none is made for this.
        engine::Engine* running = engine::Engine::Get();
        if (!running) return nullptr;
        for (const AudioManager* audio : running->scenes().FindObjectsOfType<AudioManager>())
            if (auto group = audio->EffectsGroup()) return group;
        return nullptr;
    };
    hooks.soundContainer = []() -> engine::SceneObject* {
        const gameRoot* root = inst();
        return root ? root->soundContainer.Get() : nullptr;
    };
    {
        // The cooking list, for the player's stations and hand cooking.
        SimulationHooks& sim = SimulationHooks::Get();
        const auto cooking = []() -> UICooking* {
            const UIMain* main = UIMain::inst();
            return main ? main->_uiCooking.Get() : nullptr;
        };
        sim.openCooking = [cooking] {
            if (UICooking* list = cooking()) list->OnOpen();
        };
        sim.cookingShowFoodRequest = [cooking] {
            if (UICooking* list = cooking()) list->ShowFoodRequest();
        };
        sim.cookingShowProgress = [cooking](Station* station, float time) {
            if (UICooking* list = cooking()) list->ShowProgress(station, time);
        };
        sim.hideCooking = [cooking] {
            if (UICooking* list = cooking()) list->OnHide();
        };
        sim.cookingActive = [cooking] {
            const UICooking* list = cooking();
            return list && list->gameObject()->activeSelf();
        };
        sim.cookingGuideFood = [cooking]() -> engine::RectTransform* {
            UICooking* list = cooking();
            return list ? list->GetGuideFood() : nullptr;
        };
    }
    BindSimulationHooks();
    return true;
}

void gameRoot::BindSimulationHooks() {
    SimulationHooks& sim = SimulationHooks::Get();
    // The HUD: each call reaches it while it exists; hudActive is whether it is shown.
    auto hud = []() -> UIGame* {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiGame.Get() : nullptr;
    };
    sim.hudActive = [] { return ActiveHud() != nullptr; };
    sim.openHud = [hud] {
        if (UIGame* game = hud()) game->OnOpen();
        else Fun::LogError("gameRoot: UIMain has no HUD to open");
    };
    sim.refreshLevelProgress = [hud](float ratio) {
        if (UIGame* game = hud()) game->RefreshLevelProgress(ratio);
    };
    sim.refreshPreIncomeInfo = [hud](EFoodType food, float money, bool isDouble) {
        if (UIGame* game = hud()) game->RefreshPreIncomeInfo(food, money, isDouble);
    };
    sim.playMoneyTextEffect = [hud] {
        if (UIGame* game = hud()) game->PlayMoneyTextEffect();
    };
    sim.playMoneyEffect = [hud](std::function<void()> act) {
        if (UIGame* game = hud()) game->PlayMoneyEffect(std::move(act));
        else if (act) act();
    };
    sim.refreshRedPoint = [hud] {
        if (UIGame* game = hud()) game->RefreshRedPoint();
    };
    sim.checkBoxHint = [hud] {
        if (UIGame* game = hud()) game->CheckBoxHint();
    };
    sim.playIncomePctTextEffect = [hud] {
        if (UIGame* game = hud()) game->PlayIncomePctTextEffect();
    };
    sim.checkBtnActive = [hud] {
        if (UIGame* game = hud()) game->CheckBtnActive();
    };
    sim.setFurBtnActive = [hud](bool on) {
        if (UIGame* game = hud())
            if (engine::Button* button = game->_furBtn.Get()) button->gameObject()->SetActive(on);
    };
    sim.furBtn = [hud]() -> engine::RectTransform* {
        UIGame* game = hud();
        engine::Button* button = game ? game->_furBtn.Get() : nullptr;
        return button ? engine::RectTransform::Require(button->gameObject()) : nullptr;
    };
    sim.highlightShopBtn = [hud](bool on) {
        if (UIGame* game = hud()) game->HighlightShopBtn(on);
    };
    sim.clearGuestSprite = [hud] {
        if (UIGame* game = hud()) game->ClearGuestSprite();
    };
    sim.refreshChefServerCount = [hud](bool enqueue, EGender gender) {
        if (UIGame* game = hud()) game->RefreshChefServerCount(enqueue, gender);
    };
    sim.refreshWaiterServerCount = [hud](bool enqueue, EGender gender) {
        if (UIGame* game = hud()) game->RefreshWaiterServerCount(enqueue, gender);
    };
    sim.refreshCashierServerCount = [hud](bool enqueue, EGender gender) {
        if (UIGame* game = hud()) game->RefreshCashierServerCount(enqueue, gender);
    };
    sim.setBtnInter = [hud](bool state) {
        if (UIGame* game = hud()) game->SetBtnInter(state);
    };
    sim.levelProgressPanel = [hud]() -> engine::RectTransform* {
        UIGame* game = hud();
        return game ? game->_levelProgressPanel.Get() : nullptr;
    };
    // The HUD's localised texts (level bar, box counter).
    UIGame::localizedText = LocalText;
    // Analytics.
    sim.completeGuide = [](const std::string& step) { TDAnalytic::CompleteGuide(step); };
    sim.setUserProperties = [] { TDAnalytic::SetUserProperties(); };
    sim.enterGame = [] { TDAnalytic::EnterGame(); };
    sim.showSceneReward = [](const std::string& typeName) { TDAnalytic::ShowSceneReward(typeName); };
    TDAnalytic::gameStartTime = [] {
        const gameRoot* root = inst();
        return root ? root->_gameStartTime : 0.0f;
    };
    TDAnalytic::pauseLongTime = [] {
        const gameRoot* root = inst();
        return root ? root->pauseLongTime : 0.0f;
    };

    // The advert rules: made and subscribed to the bridge at restaurant set-up, and the banner
    // they open once per run.
    sim.adsInit = [] {
        if (MyAds* ads = MyAds::Instance()) ads->Init();
    };
    sim.showBannerAds = [] {
        if (MyAds* ads = MyAds::Existing()) ads->ShowBannerAds();
    };
    // The card draw: opened with the score it consumes, or queued while it is up.
    sim.drawCardActive = [] {
        const UIDrawCard* draw = UIDrawCard::inst();
        return draw && draw->showing();
    };
    sim.openDrawCard = [](int score) {
        if (UIDrawCard* draw = UIDrawCard::inst()) draw->OnOpen(score);
        else Fun::LogError("gameRoot: UIMain has no card draw to open");
    };
    sim.delayOpenDrawCard = [](int score) {
        if (UIDrawCard* draw = UIDrawCard::inst()) draw->DelayOpen(score);
    };
    {
        // The card draw's calls into the HUD (announcement views, buttons, counters, the panels
        // raised over the draw) and the refusal toast.
        UpgradeHooks& draw = UpgradeHooks::Get();
        const auto button = [hud](engine::Handle<engine::Button> UIGame::*field) -> engine::Transform* {
            UIGame* game = hud();
            engine::Button* b = game ? (game->*field).Get() : nullptr;
            return b ? b->gameObject()->transform() : nullptr;
        };
        draw.text = LocalText;
        draw.showHintView = [hud](const std::string& icon, const std::string& text) -> engine::SceneObject* {
            UIGame* game = hud();
            return game ? game->ShowHintView(icon, text) : nullptr;
        };
        draw.recycleHintView = [hud](engine::SceneObject* view, engine::Transform* target) {
            if (UIGame* game = hud()) game->RecycleHintView(view, target);
        };
        draw.npcUpgradeBtn = [button] { return button(&UIGame::_npcUpgradeBtn); };
        draw.menuUpgradeBtn = [button] { return button(&UIGame::_menuUpgradeBtn); };
        draw.mapBtn = [hud]() -> engine::RectTransform* {
            UIGame* game = hud();
            engine::Button* b = game ? game->_mapBtn.Get() : nullptr;
            return b ? engine::RectTransform::Require(b->gameObject()) : nullptr;
        };
        draw.setNpcUpgradeBtnActive = [hud](bool on) {
            if (UIGame* game = hud())
                if (engine::Button* b = game->_npcUpgradeBtn.Get()) b->gameObject()->SetActive(on);
        };
        draw.playDiamondEffect = [hud](std::function<void()> act) {
            if (UIGame* game = hud()) game->PlayDiamondEffect(std::move(act));
            else if (act) act();
        };
        draw.refreshEatSpeedBuff = [hud] {
            if (UIGame* game = hud()) game->RefreshEatSpeedBuff();
        };
        draw.dataViews = [hud] {
            std::vector<engine::RectTransform*> panels;
            if (UIGame* game = hud())
                for (const auto* panel : {&game->_levelProgressPanel, &game->_moneyImagePanel, &game->_diamondImagePanel,
                                          &game->_incomePctPanel, &game->_eatSpeedPanel})
                    if (engine::RectTransform* rect = panel->Get()) panels.push_back(rect);
            return panels;
        };
        draw.showFailHint = [](int key) {
            const UIMain* main = UIMain::inst();
            UIFailHint* toast = main ? main->_uiFailHint.Get() : nullptr;
            if (!toast) {
                Fun::LogWarning("gameRoot: no refusal toast for text " + std::to_string(key));
                return;
            }
            toast->OnOpen(UpgradeHooks::Text(key));
        };
    }
    {
        // The tutorial overlay, its spotlights and the texts of the screens.
        const auto guide = []() -> UIGuide* {
            const UIMain* main = UIMain::inst();
            return main ? main->_uiGuide.Get() : nullptr;
        };
        sim.showDialogue = [guide](glm::vec3 localPos, int key, std::function<void()> action, bool forceGuide) {
            if (UIGuide* g = guide()) g->ShowDialogue(localPos, key, std::move(action), forceGuide);
        };
        sim.hideGuide = [guide] {
            if (UIGuide* g = guide()) g->OnHide();
        };
        sim.guideActive = [guide] {
            const UIGuide* g = guide();
            return g && g->gameObject()->activeSelf();
        };
        sim.openGuideMask = [guide](int shape, engine::RectTransform* target) {
            if (UIGuide* g = guide()) g->OpenGuideMask(static_cast<EMaskShape>(shape), target);
        };
        sim.setFingerGuide = [guide](bool isShow) {
            if (UIGuide* g = guide()) g->SetFingerGuide(isShow);
        };
        sim.fingerShown = [guide] {
            const UIGuide* g = guide();
            const engine::RectTransform* finger = g ? g->_fingerRect.Get() : nullptr;
            return finger && finger->gameObject()->activeInHierarchy();
        };
        ScreenHooks& screens = ScreenHooks::Get();
        screens.text = LocalText;
        screens.openMask = [](engine::Component* mask, int shape, engine::RectTransform* target,
                              const engine::CameraView* camera) {
            auto* spotlight = dynamic_cast<GuideMask*>(mask);
            if (!spotlight) return;
            if (shape == static_cast<int>(EMaskShape::Circle)) spotlight->OpenCircleAreaGuide(target, camera);
            else if (shape == static_cast<int>(EMaskShape::Rectangle)) spotlight->OpenRectAreaGuide(target, camera);
        };
        screens.closeMask = [](engine::Component* mask) {
            if (auto* spotlight = dynamic_cast<GuideMask*>(mask)) spotlight->CloseGuideMask();
        };
        GuideMask::ReferenceSize() = [] {
            return glm::vec2(static_cast<float>(UIMain::UIWidth()), static_cast<float>(UIMain::UIHeight()));
        };
    }
    // The developer list is not in the game yet; its hooks stay unbound.

    // Scene bundles: the scene loader.
    sim.loadSceneBundle = [](std::string sceneName, std::string key, std::function<void()> act) {
        LoadGameAB* loader = LoadGameAB::Instance();
        if (!loader) return;
        loader->LoadAB(
            sceneName, key,
            [](const std::string& path, const std::any& param) {
                if (LoadGameAB* ab = LoadGameAB::Instance()) ab->LoadCallBack(path, param);
            },
            std::move(act));
    };
    BindSceneSwitchHooks();
}

void gameRoot::BindSceneSwitchHooks() {
    SimulationHooks& sim = SimulationHooks::Get();
    sim.loadSceneBundleOrFail = [](std::string sceneName, std::string key, std::function<void()> act,
                                   std::function<void()> fail) {
        LoadGameAB* loader = LoadGameAB::Instance();
        if (!loader) {
            if (fail) fail();
            return;
        }
        loader->LoadAB(
            sceneName, key,
            [](const std::string& path, const std::any& param) {
                if (LoadGameAB* ab = LoadGameAB::Instance()) ab->LoadCallBack(path, param);
            },
            std::move(act), std::move(fail));
    };
    sim.preloadBundle = [](std::string full, std::function<void()> arrived) {
        if (LoadGameAB* loader = LoadGameAB::Instance())
            loader->AsyncLoadAB(full, LoadType::AssetBundle,
                                [arrived = std::move(arrived)](const std::string&, const std::any&) {
                                    if (arrived) arrived();
                                });
    };
    const auto loading = []() -> UILoading* {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiLoading.Get() : nullptr;
    };
    sim.loadingActive = [loading] {
        const UILoading* screen = loading();
        return screen && screen->gameObject()->activeSelf();
    };
    sim.openLoading = [loading] {
        if (UILoading* screen = loading()) screen->OnOpen();
    };
    sim.refreshLoadingProgress = [loading](float value) {
        if (UILoading* screen = loading()) screen->RefreshProgress(value);
    };
    sim.hideLoading = [loading] {
        if (UILoading* screen = loading()) screen->OnHide();
    };
    sim.hideHud = [] {
        const UIMain* main = UIMain::inst();
        if (UIGame* game = main ? main->_uiGame.Get() : nullptr) game->OnHide();
    };
    const auto unlock = []() -> UIUnlockScene* {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiUnlockScene.Get() : nullptr;
    };
    sim.openUnlockScene = [unlock](const std::string& sceneName) {
        if (UIUnlockScene* screen = unlock()) screen->OnOpen(sceneName);
        else Fun::LogError("gameRoot: UIMain has no restaurant-unlock screen");
    };
    sim.unlockSceneActive = [unlock] {
        const UIUnlockScene* screen = unlock();
        return screen && screen->gameObject()->activeSelf();
    };
    sim.firstUnlockPending = [unlock] {
        const UIUnlockScene* screen = unlock();
        return screen && screen->_isFirstUnlock;
    };
    sim.clearFirstUnlock = [unlock] {
        if (UIUnlockScene* screen = unlock()) screen->_isFirstUnlock = false;
    };
    sim.firstEnterScene = [] { TDAnalytic::FirstEnterScene(); };
    const auto street = []() -> UIOutScene* {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiOutScene.Get() : nullptr;
    };
    sim.openOutSceneHud = [street] {
        if (UIOutScene* hud = street()) hud->OnOpen();
    };
    sim.hideOutSceneHud = [street] {
        if (UIOutScene* hud = street()) hud->OnHide();
    };
    // The HUD's panels of the timed income buff.
    const auto game = []() -> UIGame* {
        const UIMain* main = UIMain::inst();
        return main ? main->_uiGame.Get() : nullptr;
    };
    sim.showTVBuffPanel = [game](float left, std::function<void()> end) {
        if (UIGame* hud = game()) hud->ShowTVBuffPanel(left, std::move(end));
    };
    sim.showIncomeProgressPanel = [game](float fraction, float left, std::function<void()> end) {
        if (UIGame* hud = game()) hud->ShowIncomeProgressPanel(fraction, left, std::move(end));
    };
    sim.closeTVBuffPanel = [game] {
        if (UIGame* hud = game()) hud->CloseTVBuffPanel();
    };
    sim.closeIncomeProgressPanel = [game] {
        if (UIGame* hud = game()) hud->CloseIncomeProgressPanel();
    };
    sim.refreshIncomeBuff = [game] {
        if (UIGame* hud = game()) hud->RefreshIncomeBuff();
    };
    // The restaurant map is not in the game yet; its hooks stay unbound.
}

void gameRoot::ResetRunState() {
    RunState::Reset();
    TDAnalytic::ResetNewPlayer();
    DeviceUtil::ResetForNewRun();
}
