/*
 * Answers questions about the current restaurant's dishes from the config tables and the save
 * records, and runs the player's hand cooking. Cooking checks the ticket, its dish row and the
 * recipe's stations, claims the ticket and starts CookingLaunchCor. That routine walks the player
 * from station to station, waits out the work at each, then puts the dish in the player's hands
 * and takes the ticket out of the book. The ticket handle, the copied dish type, the routine
 * handle and the walk tween are the state these steps share. A finished run and an abandoned one
 * both end in FreePlayer.
 */
#include "simulation/FoodController.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "core/Util.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UpDataBase.h"
#include "data/UserData.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "simulation/AudioManager.h"
#include "simulation/CameraController.h"
#include "simulation/Food.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/MenuController.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerAniState.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/SimulationHooks.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FoodController>("FoodController").Done();

// Null while the tables are not loaded or when the current scene has no entry, so callers have to
// check.
const SceneFoodLevel* CurrentDishTable() {
    const RunState* tables = RunState::Tables();
    return tables ? tables->foodLevelDic.get(Common::GetCurSceneName()) : nullptr;
}

// The current restaurant's dish row of that exact name; null when there is none.
const HierarchyFoodLevel* CurrentDishRow(EFoodType food) {
    const SceneFoodLevel* table = CurrentDishTable();
    if (!table) return nullptr;
    const std::string_view name = EFoodTypeName(food);
    for (const auto& row : table->foodData)
        if (row.name == name) return &row;
    return nullptr;
}

// Fills the first occurrence only, and returns the text unchanged if the slot is absent: "a {0} b"
// with slot "{0}" and value "x" gives "a x b".
std::string Replace(std::string text, const std::string& slot, const std::string& value) {
    if (auto at = text.find(slot); at != std::string::npos) text.replace(at, slot.size(), value);
    return text;
}

// An empty scene name is ruled out first, so it can't match a first scene name that is empty too.
bool InFirstRestaurant() {
    const std::string scene = Common::GetCurSceneName();
    return !scene.empty() && scene == Common::GetFirstSceneName();
}
}  // namespace

// A dish without a row in the current restaurant is priced 0, with nothing logged.
int FoodController::GetFoodPrice(EFoodType food) const {
    const HierarchyFoodLevel* row = CurrentDishRow(food);
    return row ? CFunc::ObjToInt32(Common::FirstField(row->income)) : 0;
}

// Rebuilds the list from scratch in two steps. The dish with id "1" first gets a level 1 record if
// it has none, then the restaurant's saved dish records are collected. The saving comes first so
// that the records are read after the free dish has been granted.
void FoodController::RefreshUnlockFood() {
    _unlockFoodList.clear();
    const SceneFoodLevel* table = CurrentDishTable();
    const HierarchyFoodLevel* free = nullptr;
    if (table)
        for (const auto& row : table->foodData)
            if (row.id == "1") {
                free = &row;
                break;
            }
    if (!free) {
        // Only the granting is skipped here; dishes already on record are still collected below.
        engine::Log::Error("FoodController: the restaurant \"" + Common::GetCurSceneName() + "\" has no dish with id 1");
    } else if (!UpDataBase::GetUpData(free->name)) {
        // Every restaurant offers at least its free dish, at its first level.
        const FoodLevel* first = nullptr;
        for (const auto& level : free->levelData)
            if (level.level == "1") {
                first = &level;
                break;
            }
        // A free dish without a level "1" row is still recorded, with kind None and value 0.
        const EValueType kind = first ? GameData::GetUpValueType(first->effect_type) : EValueType::None;
        const float value = first ? CFunc::ObjToFloat(first->effect_num) : 0.0f;
        UpDataBase::SaveUpData(std::make_shared<UpDataBase>(free->name, EUpDataType::Food, 1, kind, value));
    }
    if (!UserData::inst()) return;
    const UpDataMap* records = UserData::inst()->upDataDic().get(Common::GetCurSceneName());
    if (!records) return;
    for (const auto& [name, record] : *records) {
        if (!record || record->_dataType != EUpDataType::Food) continue;
        const auto dish = ParseEFoodType(record->_name);
        // Records whose name is not a dish, or is "None", are passed over, so GetRandomFood can't
        // draw them.
        if (!dish || *dish == EFoodType::None) continue;
        // Each dish is listed once. A second entry would double its chance in the draw.
        if (std::find(_unlockFoodList.begin(), _unlockFoodList.end(), *dish) == _unlockFoodList.end())
            _unlockFoodList.push_back(*dish);
    }
}

// The list is refreshed before each draw, so a dish unlocked since the last order can come up at
// once. Callers have to expect None when nothing is unlocked.
EFoodType FoodController::GetRandomFood() {
    RefreshUnlockFood();
    if (_unlockFoodList.empty()) {
        engine::Log::Error("FoodController: no unlocked dish to order");
        return EFoodType::None;
    }
    // The index relies on Range leaving out its upper bound: with 3 dishes it has to yield 0, 1 or
    // 2.
    const int index = engine::Random::Range(0, static_cast<int>(_unlockFoodList.size()));
    return _unlockFoodList[static_cast<std::size_t>(index)];
}

// Unlike price and id, the time is looked up across the restaurants' tables, and the first row of
// that name decides. It is 0 if the tables are not loaded or no row matches.
float FoodController::GetFoodTime(EFoodType food) const {
    const RunState* tables = RunState::Tables();
    if (!tables) return 0.0f;
    const std::string_view name = EFoodTypeName(food);
    for (const auto& [scene, table] : tables->foodLevelDic)
        for (const auto& row : table.foodData)
            if (row.name == name) return static_cast<float>(CFunc::ObjToInt32(Common::FirstField(row.time)));
    return 0.0f;
}

// A result of 0 stands for a missing row, which is also logged.
int FoodController::GetFoodId(EFoodType food) const {
    const HierarchyFoodLevel* row = CurrentDishRow(food);
    if (!row) {
        engine::Log::Error(std::string("FoodController: no dish row \"") + std::string(EFoodTypeName(food)) + "\"");
        return 0;
    }
    return CFunc::ObjToInt32(row->id);
}

// Takes back the pause and the disabled controller that CookingLaunchCor sets at its start. Each
// object is checked on its own, so a missing one doesn't keep the others from being restored.
void FoodController::FreePlayer() {
    if (PlayerMove* move = PlayerMove::Instance()) {
        move->SetMoveState(true);
        if (auto* controller = move->_characterController.Get()) controller->SetEnabled(true);
    }
    if (GameManager* flow = GameManager::Instance()) flow->_gameState = EGameState::Playing;
    if (PlayerTrigger* trigger = PlayerTrigger::Find()) trigger->_isCooking = false;
}

void FoodController::AbandonCooking(const std::string& why) {
    engine::Log::Error("FoodController: hand cooking stopped: " + why);
    // The routine and the walk are stopped before anything is handed back, so that neither goes on
    // moving a player who is free again.
    if (_cookRoutine.IsRunning()) StopRoutine(_cookRoutine);
    _moveTween.Kill();
    _cookStationList.clear();
    // Cooking can also end up here before it has claimed the ticket, or with no ticket at all, so
    // Release has to accept both.
    if (MenuController* book = MenuController::Instance()) book->Release(_food.Get());
    // The ticket goes back to the book if it left it; its guest still waits.
    if (Food* ticket = _food.Get(); ticket && MenuController::TicketStands(_food, _cookFoodType))
        if (MenuController* book = MenuController::Instance()) book->InMenu(ticket);
    if (PlayerAniState* ani = PlayerAniState::Instance()) ani->ClearPlayerAniState();
    SimulationHooks::Get().hideCooking();
    FreePlayer();
}

void FoodController::Cooking(Food* ticket) {
    _cookStationList.clear();
    // The ticket and its type are stored before the checks because AbandonCooking reads them to
    // put the order back. The type is a copy, so the routine can go on using it even if the ticket
    // object disappears.
    _food = ticket;
    _cookFoodType = ticket ? ticket->_foodType : EFoodType::None;
    if (!ticket) {
        AbandonCooking("no order was picked");
        return;
    }
    const std::string dishName(EFoodTypeName(_cookFoodType));
    const HierarchyFoodLevel* row = CurrentDishRow(_cookFoodType);
    if (!row) {
        AbandonCooking("the restaurant has no dish row \"" + dishName + "\"");
        return;
    }
    StationSwitch* stations = StationSwitch::Instance();
    for (const std::string& id : RecipeStationIds(row->station)) {
        const engine::Handle<Station>* station = stations ? stations->_stationDic.get(id) : nullptr;
        // One unknown station gives up the whole recipe before the ticket is claimed or the player
        // moves.
        if (!station || !station->Get()) {
            AbandonCooking("the recipe of \"" + dishName + "\" names the unknown station \"" + id + "\"");
            return;
        }
        _cookStationList.push_back(*station);
    }
    // An earlier run still going is ended here, so that two routines don't drive the same player.
    if (_cookRoutine.IsRunning()) StopRoutine(_cookRoutine);
    _moveTween.Kill();
    // A chef hired meanwhile leaves this ticket to the player.
    if (MenuController* book = MenuController::Instance()) book->Claim(ticket);
    _cookRoutine = StartRoutine(CookingLaunchCor(), "CookingLaunchCor");
}

engine::Routine FoodController::CookingLaunchCor() {
    // Thanks to this wait, Cooking has stored the routine's handle before any branch below can
    // clear it.
    co_await engine::WaitForNextFrame{};
    PlayerTrigger* trigger = PlayerTrigger::Find();
    if (!trigger) {
        // The handle is dropped first because AbandonCooking stops a running _cookRoutine, and
        // here that would be the very routine making the call.
        _cookRoutine = engine::RoutineHandle{};
        AbandonCooking("there is no player");
        co_return;
    }
    const engine::Handle<engine::SceneObject> player(trigger->gameObject());
    // From here the tween moves the player's transform directly, with the character controller
    // off, until FreePlayer restores both.
    if (GameManager* flow = GameManager::Instance()) flow->_gameState = EGameState::Pause;
    if (PlayerMove* move = PlayerMove::Instance())
        if (auto* controller = move->_characterController.Get()) controller->SetEnabled(false);

    SimulationHooks& hooks = SimulationHooks::Get();
    // The loop walks a copy because Cooking and AbandonCooking clear the member list, which could
    // happen during one of the waits.
    const std::vector<engine::Handle<Station>> recipe = _cookStationList;
    for (const engine::Handle<Station>& handle : recipe) {
        Station* station = handle.Get();
        // Checked again for each station, since either object may have been destroyed while the
        // routine was waiting.
        if (!station || !player) {
            _cookRoutine = engine::RoutineHandle{};
            AbandonCooking("a station or the player went away");
            co_return;
        }
        // The dish's full time is spent at each station, not shared among them. With a time of 4
        // and three stations the work takes 12 seconds plus the walks; for the first guest each
        // step is halved to 2, making 6.
        float stepTime = GetFoodTime(_cookFoodType);
        if (CameraController* camera = CameraController::Instance(); camera && camera->_isFirstGuest) stepTime *= 0.5f;
        ColorDebug::LogByPurple(Replace(Replace(kCookingLog, "{0}", std::string(EFoodTypeName(_cookFoodType))), "{1}",
                                        CFunc::NumberText(stepTime)));

        engine::SceneObject* stand = station->gameObject()->FindChild("StandPoint");
        const glm::vec3 target = stand ? stand->transform()->position() : station->transform()->position();
        const glm::quat targetRotation = station->transform()->rotation();
        engine::Transform* body = player->transform();
        const float speed = PlayerMove::Instance() ? PlayerMove::Instance()->_moveSpeed : 0.0f;
        const float distance = glm::distance(body->position(), target);
        // Walking at constant speed: 6 units at speed 3 take 2 seconds. With no PlayerMove or a
        // speed of 0 the duration is 0, which avoids the division.
        _lerpTime = speed > 0.0f ? distance / speed : 0.0f;

        // The tween's callbacks run in later frames, so they hold handles and look the objects up
        // again instead of keeping raw pointers.
        const engine::Handle<engine::Transform> bodyHandle(body);
        _moveTween = engine::TweenShortcuts::Move(body, target, _lerpTime)
                         .SetEase(engine::Ease::Linear)
                         .OnStart([bodyHandle, target] {
                             if (engine::Transform* t = bodyHandle.Get())
                                 t->LookAt(glm::vec3(target.x, t->position().y, target.z));
                             if (PlayerAniState* ani = PlayerAniState::Instance()) {
                                 ani->SwitchDefault();
                                 ani->SwitchState(PlayerAniState::IsWalking, true);
                             }
                         })
                         .OnUpdate([] {
                             if (CameraController* camera = CameraController::Instance()) camera->Move();
                         })
                         .OnComplete([bodyHandle, handle, target, targetRotation, stepTime, &hooks] {
                             hooks.hideCooking();
                             if (PlayerAniState* ani = PlayerAniState::Instance())
                                 ani->SwitchState(PlayerAniState::IsWalking, false);
                             if (engine::Transform* t = bodyHandle.Get()) {
                                 // The player ends exactly on the stand point and takes the
                                 // station's rotation in place of the walking direction.
                                 t->SetPosition(target);
                                 t->SetRotation(targetRotation);
                             }
                             if (CameraController* camera = CameraController::Instance()) camera->Move();
                             // An unset cookingActive hook counts as a closed screen. The opening
                             // comes before the progress call, which needs the screen to show on.
                             if (!hooks.cookingActive || !hooks.cookingActive()) hooks.openCooking();
                             if (Station* at = handle.Get()) hooks.cookingShowProgress(at, stepTime);
                         });
        // The wait holds its own copy of the handle, so it follows this walk even if _moveTween is
        // given another tween.
        const engine::TweenHandle moving = _moveTween;
        engine::WaitWhile walking([moving] { return moving.IsActive(); });
        co_await walking;
        // Starts once the walk is over and lasts as long as the progress started in OnComplete, so
        // the two run side by side.
        co_await engine::WaitForSeconds{stepTime};
    }

    // The dish is done.
    if (PlayerAniState* ani = PlayerAniState::Instance()) ani->ClearPlayerAniState();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayAudioClip("cooking_complete", false, 0.0f);
        audio->Vibrator(30);
    }
    hooks.hideCooking();

    EPrefabType key{};
    // The template key is built from the dish name, so Steak looks for "Food_Steak".
    const std::string templateName = "Food_" + std::string(EFoodTypeName(_cookFoodType));
    engine::SceneObject* dish = nullptr;
    if (PrefabContainer::TryParse(templateName, key))
        if (engine::SceneObject* prefab = PrefabContainer::Instance()->GetPrefab(key))
            dish = ObjectPool::Instance()->TakeOut(prefab);
    // A missing template leaves the hands empty, but the steps below still close the order and
    // free the player.
    if (!dish) engine::Log::Error("FoodController: no dish template \"" + templateName + "\"");
    PlayerAniState* ani = PlayerAniState::Instance();
    if (dish) {
        engine::Transform* hold = ani ? ani->_holdFoodPos.Get() : nullptr;
        // Without a hold point the dish hangs on the player object itself.
        dish->SetParent(hold ? hold->gameObject() : trigger->gameObject(), false);
        dish->transform()->SetLocalPosition(glm::vec3(0.0f));
        // glm takes w first, so this is the identity rotation. Together with the zero position it
        // clears any pose left from the dish's earlier use in the pool.
        dish->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (PlayerTrigger* hands = PlayerTrigger::Find()) hands->_food = dish->GetComponent<Food>();
    }

    if (MenuController* book = MenuController::Instance()) {
        // The claim made in Cooking is given back before the ticket leaves the book. OutMenu also
        // gets the copied type, which still holds if the ticket handle has become empty.
        book->Release(_food.Get());
        book->OutMenu(_cookFoodType, _food);
    }
    if (PlayerTrigger* hands = PlayerTrigger::Find()) hands->_isCooking = false;
    if (ani) ani->_curIKLimit = EIKLimit::RightHand;

    if (GameData* economy = GameData::Instance()) {
        const auto& bought = *economy->_purchasedFurnitureDic;
        // The guide step counts only when the first entry of the purchases holds exactly 5 items
        // and the money is down to 0. The empty test has to come first because begin() is
        // dereferenced.
        if (!bought.empty() && bought.begin()->second.size() == 5 && economy->Money() == 0)
            hooks.completeGuide("cookFirst");
    }
    NoviceController* novice = NoviceController::Instance();
    CameraController* camera = CameraController::Instance();
    if (novice && novice->isOpenNovice && InFirstRestaurant() && camera && camera->_isFirstGuest)
        if (Guest* first = camera->_firstGuest.Get()) novice->OpenLineGuide(first->transform());

    // The player is released before the broadcast, so the game is back in Playing when the guests
    // are told.
    FreePlayer();
    if (GuestController* guests = GuestController::Instance()) guests->BroadcastGuestJump(_cookFoodType, true);
}

// Finds the appliance by matching the station's targetBuild number with the furniture ids of the
// house. The first match is kept in _curBuild and switched on; without a match _curBuild keeps its
// earlier value.
void FoodController::PlayMakeFoodAni(Station* station) {
    if (!station) return;
    GameManager* flow = GameManager::Instance();
    House* house = flow ? flow->house() : nullptr;
    if (!house) return;
    const int build = CFunc::ObjToInt32(station->_stationData.targetBuild);
    for (const auto& slot : house->_furnitureList) {
        FurnitureTarget* target = slot.Get();
        if (!target || target->_id != build) continue;
        _curBuild = target;
        SetCookingAnimState(target->transform(), station, true);
        return;
    }
}

// Leaves in trans the transforms visited by this call's search, up to and including the match: if
// the third one matches, it holds three. It is cleared before the null check, so a call without an
// appliance or station leaves it empty.
void FoodController::SetCookingAnimState(engine::Transform* appliance, Station* station, bool on) {
    trans.clear();
    if (!appliance || !station) return;
    const std::string& stationName = station->gameObject()->name();
    // Chop and Fry use the child that bears the same name as the station's object, so the two
    // names have to be kept in step.
    auto namedChild = [&]() -> engine::SceneObject* {
        for (engine::Transform* child : Util::GetFirstChild(appliance)) {
            trans.emplace_back(child);
            if (child->gameObject()->name() == stationName) return child->gameObject();
        }
        return nullptr;
    };
    // Oven and Fridge look instead for a part named "Joint", whatever the station is called.
    auto namedJoint = [&]() -> engine::SceneObject* {
        for (engine::Transform* child : Util::GetAllChild(appliance)) {
            trans.emplace_back(child);
            if (child->gameObject()->name() == "Joint") return child->gameObject();
        }
        return nullptr;
    };
    switch (station->_stationType) {
        case EStationType::Chop: {
            engine::SceneObject* child = namedChild();
            if (!child) return;
            // Activated before the effects start, so they play on an active object.
            child->SetActive(on);
            auto* animation = child->GetComponent<engine::Animation>();
            auto* particles = child->GetComponentInChildren<engine::ParticleSystem>(true);
            if (on) {
                if (animation) animation->Play();
                if (particles) {
                    particles->SetLoop(true);
                    particles->Play();
                }
            } else {
                if (animation) animation->Stop();
                if (particles) particles->Stop();
            }
            return;
        }
        case EStationType::Fry: {
            engine::SceneObject* child = namedChild();
            if (!child) return;
            child->SetActive(on);
            // The particle system has to sit on the found child itself, whereas Chop also accepts
            // one further down.
            if (auto* particles = child->GetComponent<engine::ParticleSystem>()) {
                if (on) {
                    particles->SetLoop(true);
                    particles->Play(true);
                } else {
                    particles->Stop(true);
                }
            }
            return;
        }
        case EStationType::Oven:
        case EStationType::Fridge: {
            // These two are one-shot effects: switching on plays the joint's clip and a sound, and
            // switching off does nothing.
            if (!on) return;
            const bool oven = station->_stationType == EStationType::Oven;
            engine::SceneObject* joint = namedJoint();
            if (!joint) return;
            if (auto* animator = joint->GetComponent<engine::Animator>()) animator->Play(oven ? "ovenJoint" : "fridgeJoint");
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip(oven ? "oven" : "fridge", false, 0.0f);
            return;
        }
        default: return;
    }
}

// Splits at commas without trimming, so "3, 1" yields "3" and " 1", and Cooking would look up the
// id with its space. The result holds at least one entry: an empty column gives a single empty id.
std::vector<std::string> FoodController::RecipeStationIds(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The bound includes text.size() so that a trailing comma yields a last empty id: for "3," the
    // second round starts at 2, equal to the size, and adds "".
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        out.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}
