/*
 * Takes a restaurant from loading to leaving: it loads a scene bundle, sets up the restaurant in
 * it, opens it to guests, tracks progress towards the next card draw and moves the player between
 * restaurants and the street. A cold start runs from Init through StartLoad to GameInit; a switch
 * ends in EnterRestaurant or EnterStreetRoutine. Both ways into a restaurant share
 * SetUpRestaurant. _switchBusy and _returnScene carry a switch across its asynchronous steps,
 * while FixedUpdate drives the loading bar until _sceneInitFinish lets it end. Failed switches go
 * to SwitchFailed.
 */
#include "simulation/GameManager.h"

#include <algorithm>
#include <set>

#include "core/ColorDebug.h"
#include "core/DateTime.h"
#include "core/Fun.h"
#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UpgradeData.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/CharacterController.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "services/MyAds.h"
#include "services/TDAnalytic.h"
#include "simulation/AudioManager.h"
#include "simulation/CameraController.h"
#include "simulation/CheckOutManager.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/Furniture.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/InputRoot.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/NoviceController.h"
#include "simulation/OfflineManager.h"
#include "simulation/OutScene.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/SceneContentCheck.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "simulation/ports/DrawCardPort.h"
#include "simulation/ports/ExtraRewardPort.h"
#include "simulation/ports/GuidePort.h"
#include "simulation/ports/HudPort.h"
#include "simulation/ports/ItemUpgratePort.h"
#include "simulation/ports/LoadingPort.h"
#include "simulation/ports/OutSceneHudPort.h"
#include "simulation/ports/SceneBundlesPort.h"
#include "simulation/ports/SceneSelectPort.h"
#include "simulation/ports/UnlockScenePort.h"
#include "simulation/ports/WhiteListPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GameManager>("GameManager").Done();

constexpr const char* kDrawGuideKey = "ShowDrawCardGuide";

// Missing lists and a scene without an entry both come back as null, so callers need one test for
// the two cases.
const std::vector<int>* ListOf(const SceneIntLists* lists, const std::string& scene) {
    return lists ? lists->get(scene) : nullptr;
}

bool Alive(const engine::SceneObject* object) { return object && object->activeSelf(); }
}  // namespace

GameManager::GameManager() {
    houseHandle().Reset();
    levelIndex() = 0;
}

// Null both when no restaurant is set up and when the handle holds something other than a House;
// callers have to test it.
House* GameManager::house() const { return dynamic_cast<House*>(houseHandle().Get()); }

void GameManager::Init() {
    ++initCalls;
    engine::Log::Info("GameManager.Init");
    // Stays false until GameInit has set up the restaurant.
    _gameInit = false;
    Port<WhiteListPort>::Get().WhiteListCheck();
    if (MyAds* ads = MyAds::Instance()) ads->Init();
    if (AudioManager* audio = AudioManager::Instance()) audio->AudioInit();
    // The save has to be initialised before StartLoad, which picks the restaurant from its
    // unlocked list.
    if (GameData* data = GameData::Instance()) data->Init();
    // The callback may run long after this call, so it looks the manager up again and does not
    // capture this.
    StartLoad([] {
        if (GameManager* gm = GameManager::Instance()) gm->GameInit();
    });
}

void GameManager::StartLoad(std::function<void()> dowmloadAct) {
    const GameData* data = GameData::Instance();
    if (!data || !data->_unlockSceneList || data->_unlockSceneList->empty()) {
        Fun::LogError("GameManager.StartLoad: no unlocked restaurant to load");
        return;
    }
    // The last entry of the unlocked list is the one loaded: with "scene1" and "scene2" in it,
    // that is "scene2".
    _sceneName = data->_unlockSceneList->back();
    const std::string key = SceneBundleKey(_sceneName + _sceneNameSuffix);
    if (key.empty()) {
        // Nothing would come of asking the loader for an empty path; set-up does not run.
        Fun::LogError("GameManager.StartLoad: the versioned-resource table has no bundle for \"" + _sceneName +
                      _sceneNameSuffix + "\"");
        return;
    }
    // Tested before the port is used. On this return dowmloadAct, which holds the rest of the
    // start-up, never runs.
    if (!Port<SceneBundlesPort>::Bound()) {
        Fun::LogError("GameManager.StartLoad: no scene-bundle loader for " + key);
        return;
    }
    Port<SceneBundlesPort>::Get().LoadSceneBundle(_sceneName, key, std::move(dowmloadAct));
}

engine::SceneObject* GameManager::FindRestaurantRoot() const {
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    // The restaurant's own scene first; any loaded root of that name otherwise.
    if (engine::Scene* scene = running->scenes().GetSceneByName(_sceneName)) {
        for (engine::SceneObject* root : scene->GetRootGameObjects())
            if (root->name() == _sceneName) return root;
    }
    for (int i = 0; i < running->scenes().sceneCount(); ++i) {
        engine::Scene* scene = running->scenes().GetSceneAt(i);
        if (!scene) continue;
        for (engine::SceneObject* root : scene->GetRootGameObjects())
            if (root->name() == _sceneName) return root;
    }
    return nullptr;
}

void GameManager::GameInit() {
    if (CameraController* camera = CameraController::Instance()) camera->CameraInit();
    engine::SceneObject* root = FindRestaurantRoot();
    if (!root) {
        // Without its root object there is no restaurant to set up; the loading bar waits.
        Fun::LogError("GameManager.GameInit: the loaded scene has no root object named \"" + _sceneName + "\"");
        return;
    }
    SetUpRestaurant(*root);
    ColorDebug::LogByGreen("餐厅场景初始化完成");
    GameData* data = GameData::Instance();
    if (data) data->GetNewVersionScore();
    if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->Init();
    // Taps on the restaurant reach its furniture through the gesture recognisers.
    InputRoot::Ensure();
    // Reached only when the root was found and set up; the early return above leaves it false.
    _gameInit = true;
    TDAnalytic::SetUserProperties();
    if (data) data->_startTimer = true;
    TDAnalytic::EnterGame();
    if (MyAds* ads = MyAds::Existing()) ads->ShowBannerAds();
    CheckDownloadScene();
}

void GameManager::SetUpRestaurant(engine::SceneObject& root) {
    // The content is checked before anything relies on it; each miss is an error line and the
    // set-up goes on with what there is.
    SceneContentCheck::CheckAndLog(&root, SceneContentCheck::TablesOf(_sceneName), PrefabContainer::Instance());
    // The component is stored in the handle before HouseInit, so code called from there on can
    // already reach the restaurant through house().
    House* newHouse = root.AddComponent<House>();
    houseHandle() = newHouse;
    newHouse->HouseInit();
    if (GeneratePoint* points = GeneratePoint::Instance()) points->Init();
    StationSwitch* stations = StationSwitch::Instance();
    // The stations are registered here under the root's name; the checkout request below depends
    // on it.
    if (stations) stations->SceneStationInit(root.name());
    if (GuestController* guests = GuestController::Instance()) {
        guests->GetTableChairPair();
        guests->_lastGuestTime = 0.0f;
    }
    // A missing StationSwitch and a registry without a checkout both give null and end in the same
    // warning.
    if (Station* checkout = stations ? stations->GetRequestStation(EStationType::CheckOut) : nullptr) {
        checkout->gameObject()->AddComponent<CheckOutManager>()->Init();
    } else {
        // The content check names a checkout missing from the content; this is the station
        // registry not knowing one.
        Fun::LogWarning("GameManager: \"" + _sceneName + "\" has no checkout station registered");
    }
    if (UpgradeData* upgrades = UpgradeData::Instance()) upgrades->InitUpgrateData();
    if (NPCManager* staff = NPCManager::Instance()) staff->Init();
}

void GameManager::GameStart(bool isStart) {
    ++gameStartCalls;
    engine::Log::Info(std::string("GameManager.GameStart ") + (isStart ? "true" : "false"));
    if (PlayerMove* player = PlayerMove::Instance()) player->Init();
    if (CameraController* camera = CameraController::Instance()) camera->Move();
    _gameState = EGameState::Playing;
    Port<HudPort>::Get().Open();
    // Runs before the new-save test below, because it may grant the first five pieces which that
    // test counts.
    GenerateEBox();
    NoviceController* novice = NoviceController::Instance();
    const std::string scene = Common::GetCurSceneName();
    const bool firstScene = !scene.empty() && scene == Common::GetFirstSceneName();
    if (novice && novice->isOpenNovice && firstScene) novice->CheckNovice();
    OpenRestaurant();

    // The tutorial's first guest: a new save in the first restaurant.
    const GameData* data = GameData::Instance();
    if (!novice || !novice->isOpenNovice || !firstScene || !data) return;
    const SceneIntLists* obtained = data->_purchasedFurnitureDic.get();
    // A new save shows as a single restaurant with exactly the five pieces GenerateEBox grants and
    // no money. A sixth piece, a second restaurant or the first income ends the case.
    if (!obtained || obtained->size() != 1 || obtained->begin()->second.size() != 5 || data->Money() > 0) return;
    CameraController* camera = CameraController::Instance();
    if (!camera) return;
    camera->_isFirstGuest = true;
    // Cleared first, so that a start without guests leaves the handle empty and not on a guest of
    // an earlier start.
    camera->_firstGuest.Reset();
    if (engine::Engine* running = engine::Engine::Get()) {
        // This search has to follow OpenRestaurant, which is what may have generated a guest.
        const auto guests = running->scenes().FindObjectsOfType<Guest>();
        if (!guests.empty()) camera->_firstGuest = guests.front();
    }
}

void GameManager::GenerateEBox() {
    GameData* data = GameData::Instance();
    const House* home = house();
    if (!data || !home) {
        Fun::LogError("GameManager.GenerateEBox: no restaurant set up");
        return;
    }
    const std::string scene = home->gameObject()->name();
    const std::vector<int>* obtained = ListOf(data->_purchasedFurnitureDic.get(), scene);
    // With four pieces or fewer, ids 1 to 5 are saved as obtained. The list is then looked up
    // again, since the scene may have had no entry before and obtained would still be null.
    if (!obtained || obtained->size() <= 4) {
        for (int id = 1; id <= 5; ++id) data->SavePurchasedFurniture(id);
        obtained = ListOf(data->_purchasedFurnitureDic.get(), scene);
    }
    if (!obtained) return;
    // Pieces obtained and not placed, as sets: a placed id that was never obtained must not
    // hide the box of one that was.
    const std::vector<int>* placedList = ListOf(data->_unlockFurnitureDic.get(), scene);
    const std::set<int> placed = placedList ? std::set<int>(placedList->begin(), placedList->end()) : std::set<int>();
    const std::set<int> owned(obtained->begin(), obtained->end());
    // Obtained 1 to 5 with 1, 2 and 9 placed leaves 3, 4 and 5, so three pieces need a box;
    // subtracting the list sizes would give two.
    int unplaced = 0;
    for (int id : owned)
        if (!placed.count(id)) ++unplaced;
    CreateExpressBox* boxes = CreateExpressBox::Instance();
    if (!boxes) return;
    // Boxes already standing in the scene count against the need: five unplaced pieces and two
    // boxes give n = 3. Zero or less creates nothing, so calling this again does not pile up boxes
    // that are already listed.
    const int n = unplaced - static_cast<int>(boxes->_sceneEBoxList.size());
    if (n >= 1) {
        boxes->_createCount = n;
        boxes->GenerateBoxCor();
    }
}

void GameManager::OpenRestaurant() {
    GuestController* guests = GuestController::Instance();
    // The chairs are refreshed even when the tests below keep guests from coming.
    if (guests) guests->RefreshUnlockChair();
    const GameData* data = GameData::Instance();
    const House* home = house();
    if (!data || !home || !guests) return;
    const std::vector<int>* placed = ListOf(data->_unlockFurnitureDic.get(), home->gameObject()->name());
    // Guests come from the fifth placed piece on; with four the restaurant stays without them.
    if (placed && placed->size() >= 5) {
        ++guestOpenings;
        guests->GenerateGuest();
    }
}

void GameManager::GetNextFurniture() {
    const GameData* data = GameData::Instance();
    House* home = house();
    PlayerTrigger* trigger = PlayerTrigger::Find();
    if (!data || !home || !trigger) return;
    const std::string scene = home->gameObject()->name();
    const std::vector<int>* obtained = ListOf(data->_purchasedFurnitureDic.get(), scene);
    if (!obtained) return;
    const std::vector<int>* placed = ListOf(data->_unlockFurnitureDic.get(), scene);
    // The first obtained piece in list order that is not placed becomes the player's target. When
    // all are placed, the target stays as it was.
    for (int id : *obtained) {
        if (placed && std::find(placed->begin(), placed->end(), id) != placed->end()) continue;
        auto slot = home->_furnitureDic.find(id);
        // A missing slot ends the search and does not move on to the next id, so the target is
        // left unchanged and the error names the piece.
        if (slot == home->_furnitureDic.end() || !slot->second.Get()) {
            Fun::LogError("GameManager.GetNextFurniture: \"" + scene + "\" has no slot for furniture " +
                          std::to_string(id));
            return;
        }
        trigger->_furnitureTarget = slot->second;
        return;
    }
}

void GameManager::RefreshLevelTarget(int addIncome) {
    GameData* data = GameData::Instance();
    if (!data) return;
    // The income is added first, so the score read further down already includes this payment.
    data->RefreshLevelScore(addIncome);
    const std::string scene = Common::GetCurSceneName();
    const NoviceController* novice = NoviceController::Instance();
    const int cards = data->CardNum();

    // The one-time draw guide: tutorial open, first restaurant, exactly five cards, some money and
    // no stored key. It comes before the target table is asked, so the first draw does not depend
    // on the score.
    if (novice && novice->isOpenNovice && !scene.empty() && scene == Common::GetFirstSceneName() && cards == 5 &&
        !engine::StoredSettings::HasKey(kDrawGuideKey) && data->Money() != 0) {
        Port<HudPort>::Get().RefreshLevelProgress(1.0f);
        // One dialogue at a time: later payments while it is up change nothing. One hidden
        // without its tap (a checkout that starts hides the overlay) is shown again, or the draw
        // would never open in this run.
        if (_drawGuidePending && Port<GuidePort>::Get().Active()) return;
        _drawGuidePending = true;
        Port<GuidePort>::Get().OpenGuideMask(1, Port<HudPort>::Get().LevelProgressPanel());
        Port<GuidePort>::Get().ShowDialogue(
            glm::vec3(0.0f), 1023,
            [] {
                // The key is stored on the tap and not when the dialogue opens, so a run that ends
                // before the tap shows the guide again next time.
                engine::StoredSettings::SetInt(kDrawGuideKey, 1);
                Port<GuidePort>::Get().Hide();
                if (GameManager* gm = GameManager::Instance()) gm->_drawGuidePending = false;
                // This draw opens with the current score as its target, whatever the table says
                // for five cards.
                if (const GameData* d = GameData::Instance()) Port<DrawCardPort>::Get().Open(d->CurScore());
            },
            true);
        return;
    }

    // With up to four cards there is no target yet: the bar stays empty and no draw can open.
    if (cards <= 4) {
        Port<HudPort>::Get().RefreshLevelProgress(0.0f);
        return;
    }
    const std::optional<int> target = Common::GetTargetByCardNum(cards);
    if (!target) {
        // The rules logged the missing row; a full bar, and no draw on every payment.
        Port<HudPort>::Get().RefreshLevelProgress(1.0f);
        return;
    }
    // Has to be caught before the comparison and the division: with a target of 0, a score of 0
    // would already open a draw, and the ratio would divide by zero.
    if (*target <= 0) {
        Fun::LogError("GameManager.RefreshLevelTarget: the score target of " + std::to_string(cards) + " cards in \"" +
                      scene + "\" is " + std::to_string(*target) + "; no draw opens");
        Port<HudPort>::Get().RefreshLevelProgress(1.0f);
        return;
    }
    const int score = data->CurScore();
    // StopDrawCard holds back only the draw; the bar is still refreshed below.
    if (score >= *target && !StopDrawCard()) {
        if (Port<DrawCardPort>::Get().Active())
            Port<DrawCardPort>::Get().DelayOpen(*target);
        else
            Port<DrawCardPort>::Get().Open(*target);
        return;
    }
    // A score of 30 with a target of 120 gives 0.25. When the draw is held back the score can pass
    // the target, and 150 of 120, which is 1.25, is clamped to a full bar.
    const float ratio = static_cast<float>(score) / static_cast<float>(*target);
    Port<HudPort>::Get().RefreshLevelProgress(std::clamp(ratio, 0.0f, 1.0f));
}

bool GameManager::StopDrawCard() const {
    const GameData* data = GameData::Instance();
    if (!data) return false;
    const std::string scene = Common::GetCurSceneName();
    // At or past the table's count: a shortened table still stops once the key is owned.
    if (data->CardNum() < Common::GetSceneCardNum(scene)) return false;
    // Owning enough cards is not sufficient: draws go on until the scene's own name is in the key
    // list.
    const TextList* keys = data->_sceneKeyList.get();
    return keys && std::find(keys->begin(), keys->end(), scene) != keys->end();
}

// Movement and game state change together: false stops the player and sets Pause, true sets both
// back.
void GameManager::SetPanGustureState(bool state) {
    if (PlayerMove* player = PlayerMove::Instance()) player->SetMoveState(state);
    _gameState = state ? EGameState::Playing : EGameState::Pause;
}

// Empties the shared managers of what belongs to the restaurant being left. LoadOutScene and
// LoadSceneByName call it before KeepPlayer and before the unload, while the guests, staff and
// food can still be recycled.
void GameManager::ClearSceneCache() {
    // A heap of the restaurant left can be neither closed nor brought back in the next one.
    Port<ExtraRewardPort>::Get().ClearPending();
    if (GuestController* guests = GuestController::Instance()) {
        // A recycled guest may leave the list; walk a copy.
        const auto list = guests->_sceneGuestList;
        // Guests whose object is inactive are not recycled; the clear below drops them from the
        // list all the same.
        for (const auto& handle : list)
            if (Guest* guest = handle.Get(); guest && Alive(guest->gameObject())) guest->Recycle();
        guests->_sceneGuestList.clear();
    }
    if (NPCManager* staff = NPCManager::Instance()) {
        // A copy again, as Recycle may change the list that is being walked.
        const auto list = staff->_sceneNpcs;
        for (const auto& handle : list)
            if (NPCBase* npc = handle.Get()) npc->Recycle();
        staff->_sceneNpcs.clear();
        staff->_sceneChefs.clear();
        staff->_sceneCashiers.clear();
        staff->_sceneWaiters.clear();
    }
    Port<HudPort>::Get().ClearGuestSprite();
    if (FoodController* foods = FoodController::Instance()) {
        const auto list = foods->_foodStationList;
        for (const auto& handle : list)
            if (Food* food = handle.Get()) food->Recycle();
        foods->_foodStationList.clear();
    }
    ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    if (extras) extras->ClearSceneExtras();
    if (GuestController* guests = GuestController::Instance()) guests->ClearGuestCtrlCache();
    if (CreateExpressBox* boxes = CreateExpressBox::Instance()) boxes->ClearSceneBox();
    if (StationSwitch* stations = StationSwitch::Instance()) stations->ClearAllStation();
    // The player survives the switch, so unloading the scene would not remove what hangs on it.
    // Carried food, box and furniture model are destroyed here, and the handles reset so the next
    // restaurant starts with empty hands.
    if (PlayerTrigger* trigger = PlayerTrigger::Find()) {
        if (Food* food = trigger->_food.Get()) engine::SceneObject::Destroy(food->gameObject());
        trigger->_food.Reset();
        if (PlayerAniState* ani = PlayerAniState::Instance()) ani->_curIKLimit = EIKLimit::None;
        if (engine::SceneObject* box = trigger->_ebox.Get()) engine::SceneObject::Destroy(box);
        trigger->_ebox.Reset();
        if (FurnitureTarget* slot = trigger->_furnitureTarget.Get()) {
            // Only the model is destroyed, as it may be in the player's arms; the slot goes with
            // the restaurant's scene.
            if (Furniture* model = slot->_furniture.Get()) engine::SceneObject::Destroy(model->gameObject());
            trigger->_furnitureTarget.Reset();
        }
    }
    if (PlayerAniState* ani = PlayerAniState::Instance()) ani->ClearPlayerAniState();
    if (MenuController* menu = MenuController::Instance()) {
        menu->_FoodDic.clear();
        menu->_claimedTickets.clear();
    }
}

void GameManager::CheckDownloadScene() {
    const GameData* data = GameData::Instance();
    // Requests start at 101 cards. GameInit is the caller, so a count that passes 100 during play
    // takes effect at the next start.
    if (!data || data->CardNum() <= 100) return;
    ++preDownloadRequests;
    AsyncDownloadGameScene("scene2");
    AsyncDownloadGameScene("scene3");
}

// Takes the first key that contains the name, so the name has to be specific enough to match only
// its own bundle. The result is empty when no table is loaded or nothing matches, and callers
// treat the two alike.
std::string GameManager::SceneBundleKey(const std::string& bundleName) {
    const RunState* tables = RunState::Tables();
    if (!tables) return {};
    for (const auto& [key, row] : tables->verResDict)
        if (key.find(bundleName) != std::string::npos) return key;
    return {};
}

std::string GameManager::LastBundlePath(const std::string& searched) {
    const RunState* tables = RunState::Tables();
    if (!tables) return {};
    std::string full;
    // The whole table is walked and the last match wins, where SceneBundleKey stops at the first.
    // A row with ver 7 and the key "a/b" gives "res/verres/7/a/b".
    for (const auto& [key, row] : tables->verResDict)
        if (key.find(searched) != std::string::npos) full = "res/verres/" + std::to_string(row.ver) + "/" + key;
    return full;
}

void GameManager::AsyncDownloadGameScene(const std::string& sceneName) {
    const std::string searched = _sceneNamePrefix + sceneName + _sceneNameSuffix;
    ColorDebug::LogByPick("======预下载场景======" + _sceneNamePrefix + sceneName);
    const std::string full = LastBundlePath(searched);
    // The flag is stored under the full path, version included, so a bundle with a new version is
    // requested again. An empty path means the table has no such bundle and ends here as well.
    if (full.empty() || engine::StoredSettings::HasKey(full)) {
        ColorDebug::LogByPick("======场景在此之前下载完成======" + full);
        return;
    }
    ColorDebug::LogByPick("======场景第一次请求下载======" + full);
    // The path is captured by value because the callback outlives this call. The flag is written
    // only on completion, so an interrupted download is asked for again on a later start.
    Port<SceneBundlesPort>::Get().PreloadBundle(full, [full] {
        engine::StoredSettings::SetInt(full, 1);
        ColorDebug::LogByPick("======场景第一次下载完成======" + full);
    });
}

void GameManager::CheckInteractFurniture() {
    const GameData* data = GameData::Instance();
    House* home = house();
    if (!data || !home || !data->_interactDic || data->_interactDic->empty()) return;
    const std::string scene = home->gameObject()->name();
    const std::vector<int>* placed = ListOf(data->_unlockFurnitureDic.get(), scene);
    const auto* skins = data->_interactDic->get(scene);
    if (!placed || !skins) return;
    for (const auto& handle : home->_furnitureList) {
        FurnitureTarget* slot = handle.Get();
        if (!slot || !slot->gameObject()->activeSelf()) continue;
        // A slot gets its sign only when it is active, placed and has an entry in the scene's
        // _interactDic.
        if (std::find(placed->begin(), placed->end(), slot->_id) == placed->end()) continue;
        if (!skins->contains(slot->_id)) continue;
        // Piece 1 also needs an entry for 8: with 1 alone it gets no sign, with 1 and 8 it does.
        if (slot->_id == 1 && !skins->contains(8)) continue;
        slot->ShowInteractSign();
    }
}

void GameManager::LevelComplete() {
    if (!_actLevelComp) _actLevelComp = true;
}

// ---- Scene switches ----

void GameManager::StartChangeScene() {
    // With a delay of 10, _waitTime is 9 and _time counts down from 10. The first phase runs until
    // _time falls below 10 - 9 = 1, which puts the bar at about 90 percent.
    _waitTime = _delayLoadingTime * 0.9f;
    _time = _delayLoadingTime;
    _changing = true;
}

void GameManager::FixedUpdate() {
    if (_changing) ChangeSceneCor();
}

void GameManager::ChangeSceneCor() {
    const float step = engine::Time::fixedDeltaTime();
    if (_time >= _delayLoadingTime - _waitTime) {
        _time -= step;
    } else if (_sceneInitFinish) {
        // The last tenth starts only when the new scene is ready and runs at a fifth of the speed:
        // with a delay of 10, the last 1 takes about 5 seconds. Until the scene is ready _time
        // stands still and the bar waits near 90 percent.
        _time -= 0.2f * step;
        if (_time <= 0.0f) {
            if (Port<LoadingPort>::Get().Active()) Port<LoadingPort>::Get().Hide();
            _changing = false;
            // Without this return the check below would open the loading screen again right after
            // it was hidden.
            return;
        }
    }
    // Opens the screen on the first step of a switch, and again if it was hidden while the switch
    // still runs.
    if (!Port<LoadingPort>::Get().Active()) Port<LoadingPort>::Get().Open();
    Port<LoadingPort>::Get().RefreshProgress((_delayLoadingTime - _time) / _delayLoadingTime);
}

// Each switch turns the body off at its start. EnterStreetRoutine, EnterRestaurant and the give-up
// branch of SwitchFailed turn it on again, so a new way out of a switch has to do the same or the
// player stays stuck.
void GameManager::SetPlayerController(bool enabled) {
    engine::Engine* running = engine::Engine::Get();
    PlayerMove* player = running ? running->scenes().FindObjectOfType<PlayerMove>() : nullptr;
    if (!player) return;
    if (engine::CharacterController* body = player->_characterController.Get()) body->SetEnabled(enabled);
}

void GameManager::KeepPlayer() {
    engine::Engine* running = engine::Engine::Get();
    if (!running) return;
    for (PlayerMove* player : running->scenes().FindObjectsOfType<PlayerMove>(true)) {
        if (!lmono::IsLive(player)) continue;
        // The root of the player's hierarchy is kept, since the player may sit below other
        // objects. Only the first live player is taken. A switch may call this twice, here and
        // again just before the unload.
        running->scenes().DontDestroyOnLoad(player->gameObject()->root());
        return;
    }
}

void GameManager::AdoptPlayer() {
    engine::Engine* running = engine::Engine::Get();
    engine::Scene* kept = running ? running->scenes().dontDestroyOnLoadScene() : nullptr;
    engine::Scene* scene = running ? running->scenes().GetSceneByName(_sceneName) : nullptr;
    if (!kept || !scene) return;
    bool haveKept = false;
    for (engine::SceneObject* root : kept->GetRootGameObjects())
        if (root->GetComponentInChildren<PlayerMove>(true)) haveKept = true;
    // Without a kept player, the one from the bundle is the only one and has to stay.
    if (!haveKept) return;
    // The restaurant's bundle brings a player of its own for a cold start there.
    for (engine::SceneObject* root : scene->GetRootGameObjects())
        if (root->GetComponentInChildren<PlayerMove>(true)) engine::SceneObject::Destroy(root);
}

// Unlike StartLoad, failures found at once and those the loader reports later all end in
// SwitchFailed, because by now the switch has taken the controls from the player.
void GameManager::LoadSceneBundle(const std::string& sceneName, std::function<void()> done) {
    const std::string key = SceneBundleKey(sceneName + _sceneNameSuffix);
    if (key.empty()) {
        Fun::LogError("GameManager: the versioned-resource table has no bundle for \"" + sceneName +
                      _sceneNameSuffix + "\"");
        SwitchFailed(sceneName);
        return;
    }
    if (!Port<SceneBundlesPort>::Bound()) {
        Fun::LogError("GameManager: no scene-bundle loader for " + key);
        SwitchFailed(sceneName);
        return;
    }
    Port<SceneBundlesPort>::Get().LoadSceneBundleOrFail(sceneName, key, std::move(done), [sceneName] {
        if (GameManager* gm = GameManager::Instance()) gm->SwitchFailed(sceneName);
    });
}

void GameManager::SwitchFailed(const std::string& sceneName) {
    ++failedSwitches;
    // A copy, because _returnScene is cleared below while the name is still needed for the log and
    // the reload.
    const std::string back = _returnScene;
    // The names are equal when the restaurant to go back to is the very one that failed; loading
    // it again would lead straight back here.
    if (back.empty() || back == sceneName) {
        // Nowhere to go back to: the player gets the input back where it stands, and the error
        // says why.
        Fun::LogError("GameManager: the scene \"" + sceneName + "\" could not be loaded and there is no restaurant to go back to");
        _switchBusy = false;
        // Stops FixedUpdate from opening the loading screen again after the Hide below.
        _changing = false;
        _returnScene.clear();
        if (Port<LoadingPort>::Get().Active()) Port<LoadingPort>::Get().Hide();
        SetPlayerController(true);
        if (PlayerMove* player = PlayerMove::Instance()) player->SetMoveState(true);
        _gameState = EGameState::Playing;
        return;
    }
    Fun::LogError("GameManager: the scene \"" + sceneName + "\" could not be loaded; back to \"" + back + "\"");
    // Cleared before the second try, so if the previous restaurant fails as well, the branch above
    // ends the switch and the two do not loop.
    _returnScene.clear();
    // The street may still be in (a failed street load leaves the restaurant in; a failed
    // restaurant load has unloaded the street already).
    engine::Engine* running = engine::Engine::Get();
    const bool streetIn = running && running->scenes().GetSceneByName("scene0");
    const bool backIn = running && running->scenes().GetSceneByName(back);
    _outScene.Reset();
    Port<OutSceneHudPort>::Get().Hide();
    // The street is unloaded if it is in; otherwise the old restaurant if that is still in, so
    // that it comes back as a fresh load and not beside its emptied copy. With neither loaded, the
    // empty name skips the unload.
    StartRoutine(UnloadThenLoad(streetIn ? "scene0" : (backIn ? back : std::string()), back, Entry::Recovery),
                 "GameManager.SwitchBack");
}

void GameManager::LoadOutScene() {
    if (switching()) {
        Fun::LogWarning("GameManager.LoadOutScene: a switch is on its way");
        return;
    }
    _switchBusy = true;
    // Reset before the bar starts: a true left from the last switch would let the bar run to its
    // end before the new scene is ready.
    _sceneInitFinish = false;
    StartChangeScene();
    Port<HudPort>::Get().Hide();
    if (NoviceController* novice = NoviceController::Instance()) novice->CloseLineGuide();
    if (OfflineManager* offline = OfflineManager::Instance()) offline->CalculateOtherSceneIncome();
    SetPlayerController(false);
    ClearSceneCache();
    const House* home = house();
    // The name is read while the restaurant still exists; without a house the name of the last
    // requested scene stands in.
    _preScene = home ? home->gameObject()->name() : _sceneName;
    _returnScene = _preScene;
    KeepPlayer();
    // The restaurant stays loaded during this load; EnterStreetRoutine unloads it only after the
    // street has arrived.
    LoadSceneBundle("scene0", [] {
        if (GameManager* gm = GameManager::Instance()) gm->StartRoutine(gm->EnterStreetRoutine(), "GameManager.EnterStreet");
    });
}

engine::Routine GameManager::EnterStreetRoutine() {
    engine::Engine* running = engine::Engine::Get();
    if (!running) co_return;
    if (engine::Scene* left = running->scenes().GetSceneByName(_preScene)) {
        engine::AsyncOperationPtr unload = running->scenes().UnloadSceneAsync(left);
        // The steps below wait until the restaurant is really gone.
        co_await unload;
    }
    // On the street house() has to give null, so that restaurant methods such as GenerateEBox and
    // OpenRestaurant return early.
    houseHandle().Reset();
    engine::SceneObject* street = nullptr;
    if (engine::Scene* scene = running->scenes().GetSceneByName("scene0"))
        for (engine::SceneObject* root : scene->GetRootGameObjects())
            if (root->name() == "scene0") street = root;
    if (!street) {
        Fun::LogError("GameManager: the street scene has no root object \"scene0\"");
        SwitchFailed("scene0");
        co_return;
    }
    OutScene* out = street->AddComponent<OutScene>();
    _outScene = out;
    out->OutSceneInit();
    // The restaurant just left decides where the player stands on the street. The body is switched
    // on only after this placement.
    out->SetPlayerGeneratePos(_preScene);
    // The door's trigger went with its scene without an exit: the player's interaction state
    // would otherwise refuse the street's doors until another trigger is left.
    if (PlayerTrigger* trigger = PlayerTrigger::Find()) trigger->ClearProgressState();
    SetPlayerController(true);
    // Lets ChangeSceneCor run the last part of the bar, so it comes after the street is set up and
    // the player placed.
    _sceneInitFinish = true;
    _switchBusy = false;
    Port<OutSceneHudPort>::Get().Open();
    if (PlayerMove* player = PlayerMove::Instance()) player->SetMoveState(true);
    _gameState = EGameState::Playing;
}

void GameManager::LoadNextScene() {
    if (switching()) {
        Fun::LogWarning("GameManager.LoadNextScene: a switch is on its way");
        return;
    }
    // Tested before _switchBusy is set, so a refused call leaves nothing to undo.
    if (_nextSceneName.empty()) {
        Fun::LogError("GameManager.LoadNextScene: no restaurant chosen");
        return;
    }
    _switchBusy = true;
    _sceneInitFinish = false;
    StartChangeScene();
    // From the street into a restaurant, maybe another than the one left.
    Port<ItemUpgratePort>::Get().ClearPreSceneData();
    Port<OutSceneHudPort>::Get().Hide();
    if (NoviceController* novice = NoviceController::Instance()) novice->CloseLineGuide();
    SetPlayerController(false);
    // Back to where the player walked out, should the new restaurant not load.
    _returnScene = _preScene;
    // ClearSceneCache is not called on this way: LoadOutScene already ran it when the player left
    // the restaurant.
    StartRoutine(UnloadThenLoad("scene0", _nextSceneName, Entry::Street), "GameManager.LoadNextScene");
}

void GameManager::LoadSceneByName(const std::string& sceneName) {
    if (switching()) {
        Fun::LogWarning("GameManager.LoadSceneByName: a switch is on its way");
        return;
    }
    _switchBusy = true;
    _sceneInitFinish = false;
    StartChangeScene();
    Port<ItemUpgratePort>::Get().ClearPreSceneData();
    Port<SceneSelectPort>::Get().Hide();
    if (NoviceController* novice = NoviceController::Instance()) novice->CloseLineGuide();
    SetPlayerController(false);
    // Read before the clearing and the unload. The name serves both as the scene to unload and as
    // the one to return to if the load fails.
    _preScene = Common::GetCurSceneName();
    _returnScene = _preScene;
    ClearSceneCache();
    KeepPlayer();
    StartRoutine(UnloadThenLoad(_preScene, sceneName, Entry::Map), "GameManager.LoadSceneByName");
}

// The strings are taken by value because the coroutine suspends at the unload; references could
// point to names that have changed or gone by the time it resumes.
engine::Routine GameManager::UnloadThenLoad(std::string unload, std::string sceneName, Entry entry) {
    engine::Engine* running = engine::Engine::Get();
    if (!running) co_return;
    if (engine::Scene* left = unload.empty() ? nullptr : running->scenes().GetSceneByName(unload)) {
        // Has to come before the unload, or a player still in that scene would go with it. The way
        // back from SwitchFailed and the way from the street rely on this call, as they make none
        // of their own.
        KeepPlayer();
        engine::AsyncOperationPtr op = running->scenes().UnloadSceneAsync(left);
        co_await op;
    }
    if (unload == "scene0") _outScene.Reset();
    houseHandle().Reset();
    // Set before the load, because AdoptPlayer and FindRestaurantRoot look for the new scene by
    // this name.
    _sceneName = sceneName;
    LoadSceneBundle(sceneName, [entry] {
        if (GameManager* gm = GameManager::Instance()) gm->EnterRestaurant(entry);
    });
}

void GameManager::EnterRestaurant(Entry entry) {
    // Comes before the set-up and GameStart, which already work with the player, so the bundle's
    // own player is dealt with first.
    AdoptPlayer();
    engine::SceneObject* root = FindRestaurantRoot();
    if (!root) {
        Fun::LogError("GameManager: the loaded scene has no root object named \"" + _sceneName + "\"");
        // _returnScene is still set at this point, so a restaurant without its root object leads
        // back to the previous one.
        SwitchFailed(_sceneName);
        return;
    }
    SetUpRestaurant(*root);
    if (PlayerTrigger* trigger = PlayerTrigger::Find()) trigger->ClearProgressState();
    GameStart(false);
    if (entry == Entry::Street) {
        const configJson* config = RunState::Current().config.get();
        // Without a config the cat is scheduled with 300 and the money heap with 120. Only the way
        // in from the street schedules them like this; the map and the recovery go through Init,
        // as a cold start does.
        const float catAfter = static_cast<float>(config ? config->offlineCatShowInterval : 300);
        const float heapAfter = static_cast<float>(config ? config->moneyHeapShowInterval : 120);
        // Cancelled when the restaurant is left before they are due (ClearSceneExtras).
        if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) {
            extras->ScheduleCat(catAfter);
            extras->ScheduleMoneyHeap(heapAfter);
        }
    } else if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) {
        extras->Init();
    }
    SetPlayerController(true);
    if (OfflineManager* offline = OfflineManager::Instance()) offline->_preCalculateTimeOnline = DateTime::Now();
    _sceneInitFinish = true;
    _switchBusy = false;
    // The arrival has worked, so the way back is dropped; the next switch sets its own.
    _returnScene.clear();
    Port<HudPort>::Get().Open();
    if (PlayerMove* player = PlayerMove::Instance()) player->SetMoveState(true);
    _gameState = EGameState::Playing;
    // Only a restaurant entered from the street counts here. The mark is cleared right after the
    // report, so the event is sent once for each unlock.
    if (entry == Entry::Street && Port<UnlockScenePort>::Get().FirstUnlockPending()) {
        TDAnalytic::FirstEnterScene();
        Port<UnlockScenePort>::Get().ClearFirstUnlock();
    }
}
