/*
 * Lets a chef cook orders on its own. On each fixed step an idle chef looks for a free order;
 * AutoCooking claims it and lists the stations of its recipe, and the routine AutoCookingCor
 * visits them, creates the dish and sends the chef to the counter, where PlaceDish sets it down.
 * _isCooking limits the chef to one order, _autofood is the order's ticket and _curFood the
 * finished dish in hand. StopCooking halts the routine, its tweens and the pending call; Exit and
 * Recycle both start from it but treat the order differently.
 */
#include "simulation/Chef.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/House.h"
#include "simulation/MenuController.h"
#include "simulation/NPCManager.h"
#include "simulation/RoleHangingPoint.h"
#include "simulation/SimulationHooks.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"

namespace {
// Invoke and CancelInvoke refer to StartStationWork by this string, so the spelling must agree in
// all three places.
const bool registered = engine::TypeRegistry::Register<Chef>("Chef")
                            .Base<NPCBase>()
                            .Field("_knife", &Chef::_knife)
                            .Field("_pot", &Chef::_pot)
                            .Message("StartStationWork", &Chef::StartStationWork)
                            .Done();

// Seconds between arriving at a station and StartStationWork.
constexpr float kWorkDelay = 0.3f;
// How far a chef stands to the side of a station's stand point when there are several chefs.
constexpr float kSideOffset = 0.5f;
// Distance along world x between the place for dishes and the spot where the chef stops.
constexpr float kCounterSide = 1.3f;
// Height added for each dish already on the counter.
constexpr float kStackStep = 0.1f;

// Replaces the first occurrence only; text without the placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    if (const auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}


// Finds the dish by name in the current scene's table. The result points into that table, so it
// isn't the caller's to free; null means there is no table or no such dish.
const HierarchyFoodLevel* DishRow(EFoodType food) {
    RunState* tables = RunState::Tables();
    const SceneFoodLevel* table = tables ? tables->foodLevelDic.get(Common::GetCurSceneName()) : nullptr;
    if (!table) return nullptr;
    const std::string_view name = EFoodTypeName(food);
    for (const auto& row : table->foodData)
        if (row.name == name) return &row;
    return nullptr;
}

// None when the dish or its guest is missing.
EGender GenderOf(const Food* food) {
    const Guest* guest = food ? food->_guest.Get() : nullptr;
    return guest ? guest->_gender : EGender::None;
}
}  // namespace

void Chef::SetProps(bool shown) {
    if (engine::SceneObject* knife = _knife.Get()) knife->SetActive(shown);
    if (engine::SceneObject* pot = _pot.Get()) pot->SetActive(shown);
}

void Chef::SetWorkBools(bool on) {
    for (const char* name : {"IsChop", "IsFry", "IsOven", "IsShake"}) SetBool(name, on);
}

// The skin is applied after the base set-up, since ChangeSkin reads the hand point, knife and pot
// from _skin2.
void Chef::NpcInit(const std::string& npcName) {
    NPCBase::NpcInit(npcName);
    ChangeSkin();
}

// Sends the chef to its stand point, both at the start and after each dish. Without a stand point
// the target is the current position, so the work task still starts.
void Chef::MoveToCookStation(bool isLerp) {
    _isUnlock = true;
    GeneratePoint* points = GeneratePoint::Instance();
    NPCManager* npcs = NPCManager::Instance();
    engine::Transform* stand = points && npcs ? StaffStandPoint(npcs->_sceneChefs, points->_chefStandPoints) : nullptr;
    const glm::vec3 target = stand ? stand->position() : transform()->position();
    if (isLerp) {
        engine::Handle<Chef> self(this);
        MoveToTarget(target, [self] {
            if (self) self->StartWorkTask();
        });
        return;
    }
    PlaceAt(target);
    StartWorkTask();
}

void Chef::StartWorkTask() {
    NPCBase::StartWorkTask();
    // Every chef faces the way the first stand point faces.
    GeneratePoint* points = GeneratePoint::Instance();
    if (points && !points->_chefStandPoints.empty()) FaceAlong(points->_chefStandPoints[0].Get());
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(true);
}

void Chef::FixedUpdate() {
    NPCBase::FixedUpdate();
    CheckMenu();
}

// The check for a free order comes last, after the two flags that rule out cooking in any case.
void Chef::CheckMenu() {
    if (!isWorking || _isCooking) return;
    MenuController* book = MenuController::Instance();
    if (book && book->HasFreeMenu()) AutoCooking();
}

// Reserves the first free order, turns its recipe into station handles and starts the cooking
// routine. Without a ticket it returns before changing anything, so the next fixed step can try
// again.
void Chef::AutoCooking() {
    MenuController* book = MenuController::Instance();
    Food* ticket = book ? book->GetFirstFreeFood() : nullptr;
    if (!ticket) return;
    // Set before anything else, so the following fixed steps don't fetch a second order.
    _isCooking = true;
    if (engine::NavMeshAgent* agent = _agent.Get(); agent && agent->enabled()) agent->ResetPath();
    // A walk back still under way ends here: its arrival must not call off the new dish.
    _arrivedAction = nullptr;
    _autofood = ticket;
    // The type is kept apart from the ticket, since the routine and Exit need it even when the
    // ticket's handle has gone empty.
    _cookFoodType = ticket->_foodType;
    // Claimed before it leaves the book and until its dish stands on the counter, so the book
    // never hands a stale entry's place to this guest meanwhile.
    book->Claim(ticket);
    book->OutMenu(_cookFoodType, ticket);

    _cookStationList.clear();
    const std::string dishName(EFoodTypeName(_cookFoodType));
    // Stations that can't be found are skipped, and a dish without a row leaves the list empty. In
    // both cases the order is still cooked, with fewer steps or none.
    if (const HierarchyFoodLevel* row = DishRow(_cookFoodType)) {
        StationSwitch* stations = StationSwitch::Instance();
        for (const std::string& id : FoodController::RecipeStationIds(row->station)) {
            const engine::Handle<Station>* station = stations ? stations->_stationDic.get(id) : nullptr;
            if (station && station->Get())
                _cookStationList.push_back(*station);
            else
                engine::Log::Warning("Chef: the recipe of \"" + dishName + "\" names the unknown station \"" + id +
                                     "\"; skipped");
        }
    } else {
        engine::Log::Warning("Chef: the restaurant has no dish row \"" + dishName + "\"; made without stations");
    }
    // At most one cooking routine may run, as two would drive the same transform and members.
    if (_cookRoutine.IsRunning()) StopRoutine(_cookRoutine);
    _cookRoutine = StartRoutine(AutoCookingCor(), "AutoCookingCor");
}

// Returns where to stand at a station. A lone chef uses the stand point itself; with more, the
// first stands at +0.5 and the others at -0.5 on its x axis, so a third chef shares the second
// one's spot. A station without a "StandPoint" child uses its own transform.
glm::vec3 Chef::WorkPoint(const Station* station) const {
    if (!station) return transform()->position();
    engine::SceneObject* stand = station->gameObject()->FindChild("StandPoint");
    engine::Transform* point = stand ? stand->transform() : station->transform();
    if (Common::GetChefCount() <= 1) return point->position();
    // The first chef of the roster works on one side of the stand point, all others on the
    // other, along the stand point's own x.
    NPCManager* npcs = NPCManager::Instance();
    const bool first = npcs && !npcs->_sceneChefs.empty() &&
                       npcs->_sceneChefs.front() == engine::Handle<NPCBase>(const_cast<Chef*>(this));
    return point->TransformPoint(glm::vec3(first ? kSideOffset : -kSideOffset, 0.0f, 0.0f));
}

// Cooks one order from the first station to the walk to the counter. It suspends between steps, so
// stations, ticket and chef are held by handles and checked again after each wait.
engine::Routine Chef::AutoCookingCor() {
    co_await engine::WaitForNextFrame{};
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* place = points ? points->_foodPlacePoint.Get() : nullptr;
    const glm::vec3 counterAt = place ? place->position() : transform()->position();
    // Keeps the chef's own height so the walk stays level. A place at x = 2 gives a stop at x =
    // 3.3.
    const glm::vec3 counter(counterAt.x + kCounterSide, transform()->position().y, counterAt.z);
    const std::string dishName(EFoodTypeName(_cookFoodType));
    const float speed = _agent ? _agent->speed : 0.0f;
    const engine::Handle<Chef> self(this);

    // A copy, because the loop suspends and AutoCooking clears and refills the member; iterators
    // into that would no longer be valid.
    const std::vector<engine::Handle<Station>> recipe = _cookStationList;
    for (const engine::Handle<Station>& handle : recipe) {
        Station* station = handle.Get();
        if (!station) continue;
        float stepTime = 0.0f;
        // The chef's own speed for this dish comes first, then the dish's general time; with
        // neither, the step takes 0 seconds.
        if (auto time = Common::GetChefSpeed(_npcName, dishName))
            stepTime = *time;
        else if (FoodController* foods = FoodController::Instance())
            stepTime = foods->GetFoodTime(_cookFoodType);
        ColorDebug::LogByPurple(Replace(Replace(FoodController::kCookingLog, "{0}", dishName), "{1}",
                                        CFunc::NumberText(stepTime)));
        ColorDebug::LogByOrange("做饭速度当前升级等级：" + CFunc::ObjToStr(UpgradeLevel()) +
                                "当前升级数值：" + CFunc::NumberText(stepTime));

        const glm::vec3 target = WorkPoint(station);
        // Makes the tween as fast as the agent would walk: 3 units at speed 2 take 1.5 s. A speed
        // of 0 gives a time of 0 instead of a division by zero.
        _lerpTime = speed > 0.0f ? glm::distance(transform()->position(), target) / speed : 0.0f;
        // A scripted move, not the agent's: the agent is off so it doesn't pull the chef back.
        if (engine::NavMeshAgent* agent = _agent.Get()) {
            if (agent->enabled()) agent->ResetPath();
            agent->SetEnabled(false);
        }
        moveCookTween.Kill();
        moveCookTween = engine::TweenShortcuts::Move(transform(), target, _lerpTime)
                            .SetEase(engine::Ease::Linear)
                            .OnStart([self, target] {
                                if (!self) return;
                                self->_isTweener = true;
                                self->FaceTo(target);
                                self->SwitchDefault();
                                self->SetBool("IsWalk", true);
                            })
                            .OnComplete([self, handle, stepTime] {
                                if (!self) return;
                                self->_isTweener = false;
                                self->SetBool("IsWalk", false);
                                Station* at = handle.Get();
                                // If the station has gone, the chef shows no work there, but the
                                // routine still waits out the step.
                                if (!at) return;
                                self->FaceAlong(at->transform());
                                self->PlayHandParticle(true);
                                // The station type selects the animation flag; only Chop shows the
                                // knife and only Fry the pot. Other types leave the chef without a
                                // work animation.
                                switch (at->_stationType) {
                                    case EStationType::Chop:
                                        self->SetBool("IsChop", true);
                                        if (auto* knife = self->_knife.Get()) knife->SetActive(true);
                                        break;
                                    case EStationType::Fry:
                                        self->SetBool("IsFry", true);
                                        if (auto* pot = self->_pot.Get()) pot->SetActive(true);
                                        break;
                                    case EStationType::Oven: self->SetBool("IsOven", true); break;
                                    case EStationType::Coffee: self->SetBool("IsShake", true); break;
                                    default: break;
                                }
                                // Invoke takes only a name and a delay, so the station and the
                                // time reach StartStationWork through these members.
                                self->_workStation = handle;
                                self->_stepTime = stepTime;
                                self->Invoke("StartStationWork", kWorkDelay);
                            });
        // The wait watches this particular tween, even if the member is given another one
        // meanwhile. A killed tween ends the wait as well, which is why StopCooking stops the
        // routine first.
        const engine::TweenHandle moving = moveCookTween;
        co_await engine::WaitWhile([moving] { return moving.IsActive(); });
        // Counted from the end of the walk, so the 0.3 s before StartStationWork lie within this
        // time.
        co_await engine::WaitForSeconds{stepTime};
        // Clears the props and flags of this station before the next walk, whichever type it was.
        SetProps(false);
        PlayHandParticle(false);
        SetWorkBools(false);
    }

    // Needed for a recipe without stations, where the loop body never ran.
    SetWorkBools(false);
    const std::string templateName = "Food_" + dishName;
    EPrefabType key{};
    engine::SceneObject* dish = nullptr;
    // The dish stays null when the name is no known prefab type or the type has no prefab.
    // Together with a prefab that lacks a Food component, this leads to the failure branch below.
    if (PrefabContainer::TryParse(templateName, key))
        if (engine::SceneObject* prefab = PrefabContainer::Instance()->GetPrefab(key))
            dish = ObjectPool::Instance()->TakeOut(prefab);
    Food* food = dish ? dish->GetComponent<Food>() : nullptr;
    if (!food) {
        // The order goes back into the book for the player; this chef stays idle until another
        // order comes.
        engine::Log::Error("Chef: no dish template \"" + templateName + "\"; the order goes back");
        // An object taken from the pool that has no Food component goes back there, so it isn't
        // left in the scene.
        if (dish) ObjectPool::Instance()->PutIn(dish);
        if (MenuController* book = MenuController::Instance()) {
            // The claim is lifted before the ticket goes back into the book, so the order isn't
            // listed while still reserved.
            book->Release(_autofood.Get());
            if (Food* ticket = _autofood.Get()) book->InMenu(ticket);
        }
        _autofood.Reset();
        _isCooking = false;
        MoveToCookStation(true);
        co_return;
    }
    HoldAt(dish);
    // The dish is for the guest on the ticket; if the ticket has gone, it has no guest.
    food->Init(_cookFoodType, _autofood ? _autofood->_guest.Get() : nullptr);
    _curFood = food;
    _curIKLimit = EIKLimit::RightHand;

    _lerpTime = speed > 0.0f ? glm::distance(transform()->position(), counter) / speed : 0.0f;
    movePlaceTween.Kill();
    // The routine ends once this tween is set up. The rest happens in PlaceDish on arrival, and
    // _isCooking stays true until then.
    movePlaceTween = engine::TweenShortcuts::Move(transform(), counter, _lerpTime)
                         .SetEase(engine::Ease::Linear)
                         .OnStart([self, counter] {
                             if (!self) return;
                             self->_isTweener = true;
                             self->SetBool("IsWalk", true);
                             self->FaceTo(counter);
                         })
                         .OnComplete([self] {
                             if (self) self->PlaceDish();
                         });
}

// Runs by name 0.3 s after arrival. StopCooking cancels the call and empties _workStation, and an
// empty station makes this do nothing.
void Chef::StartStationWork() {
    Station* station = _workStation.Get();
    if (!station) return;
    PlayMakeFoodAni(station);
    ShowWorkProgress(_stepTime);
}

void Chef::PlaceDish() {
    _isTweener = false;
    SetBool("IsWalk", false);
    // The dish is put down before the walk back begins, so it doesn't travel along in the chef's
    // hand.
    PutOnCounter();
    MoveToCookStation(true);
    _isCooking = false;
}

// Moves the dish from the hand to the counter's stack and closes the order. Besides PlaceDish,
// Exit calls it for a chef who leaves with a dish in hand.
void Chef::PutOnCounter() {
    Food* food = _curFood.Get();
    SimulationHooks& hooks = SimulationHooks::Get();
    // Both counts use the gender of the dish's guest, so this has to come before _curFood is
    // reset.
    hooks.refreshChefServerCount(false, GenderOf(food));
    hooks.refreshWaiterServerCount(true, GenderOf(food));
    FoodController* foods = FoodController::Instance();
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* place = points ? points->_foodPlacePoint.Get() : nullptr;
    if (food && foods) {
        // Read before the dish is added, so the first dish lies at height 0 and one placed on
        // three others at 0.3.
        const int n = static_cast<int>(foods->_foodStationList.size());
        // The parent is set first because the position, rotation and scale that follow are
        // relative to it.
        if (place) food->transform()->SetParent(place, false);
        food->transform()->SetLocalPosition(glm::vec3(0.0f, kStackStep * static_cast<float>(n), 0.0f));
        food->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        food->transform()->SetLocalScale(food->_defaultScale);
        const engine::Handle<Food> handle(food);
        // A dish already in the list isn't added again; a second entry would also raise the next
        // dish by a step.
        if (std::find(foods->_foodStationList.begin(), foods->_foodStationList.end(), handle) ==
            foods->_foodStationList.end())
            foods->_foodStationList.push_back(handle);
    }
    _curIKLimit = EIKLimit::None;
    _curFood.Reset();
    // Release needs the ticket, so the handle is emptied only afterwards.
    if (MenuController* book = MenuController::Instance()) book->Release(_autofood.Get());
    _autofood.Reset();
}

// Finds the furniture whose _id matches the station's targetBuild and stores it in _curBuild.
// Without a match, or with no house loaded, _curBuild stays empty.
void Chef::PlayMakeFoodAni(Station* station) {
    _curBuild.Reset();
    if (!station) return;
    GameManager* flow = GameManager::Instance();
    const House* home = flow ? dynamic_cast<const House*>(flow->houseHandle().Get()) : nullptr;
    if (!home) return;
    // atoi turns "12" into 12 and text that doesn't start with a number into 0.
    const int target = std::atoi(station->_stationData.targetBuild.c_str());
    for (const auto& slot : home->_furnitureList)
        if (FurnitureTarget* piece = slot.Get(); piece && piece->_id == target) {
            _curBuild = piece;
            return;
        }
}

// After the base call, the parts belonging to the skin are fetched again from _skin2. A skin
// without a hand point keeps the previous one, while knife and pot are taken over even if null,
// which SetProps tolerates.
void Chef::ChangeSkin() {
    RecordBools({"IsWalk", "IsChop", "IsFry", "IsOven", "IsShake"});
    NPCBase::ChangeSkin();
    if (RoleHangingPoint* skin = _skin2.Get()) {
        if (skin->_holdFoodPoint) _holdFoodPos = skin->_holdFoodPoint;
        _knife = skin->_prop_knife;
        _pot = skin->_prop_pot;
    }
    // A dish being carried is attached anew, since the hand point may have changed with the skin.
    if (Food* food = _curFood.Get()) HoldAt(food->gameObject());
}

// Pauses both the walk between stations and the walk to the counter, so it needn't know which one
// is under way; NpcStateContinue resumes both.
void Chef::NpcStatePause() {
    NPCBase::NpcStatePause();
    moveCookTween.Pause();
    movePlaceTween.Pause();
}

void Chef::NpcStateContinue() {
    NPCBase::NpcStateContinue();
    moveCookTween.Play();
    movePlaceTween.Play();
}

void Chef::StopCooking() {
    // The routine must stop before the tweens are killed: it waits for moveCookTween to end, and
    // would otherwise carry on with the step.
    if (_cookRoutine.IsRunning()) StopRoutine(_cookRoutine);
    _cookRoutine = engine::RoutineHandle{};
    // The work still to start at a station would run in the next restaurant.
    CancelInvoke("StartStationWork");
    _workStation.Reset();
    moveCookTween.Kill();
    movePlaceTween.Kill();
    // The killed tweens don't reach the handlers that clear this flag.
    _isTweener = false;
}

void Chef::Exit(bool isLeap) {
    // A chef that leaves takes no order with it: a dish made stays on the counter, an order not
    // yet made waits in the book again.
    isWorking = false;
    // Everything in progress stops first, so that no step can change _curFood or _autofood while
    // they are being settled below.
    StopCooking();
    // A dish in hand means the cooking is over, and PutOnCounter also releases the ticket.
    // Otherwise the ticket is released here and returns to the book only if TicketStands accepts
    // it for this dish type.
    if (_curFood) {
        PutOnCounter();
    } else if (MenuController* book = MenuController::Instance()) {
        Food* ticket = _autofood.Get();
        book->Release(ticket);
        if (ticket && MenuController::TicketStands(_autofood, _cookFoodType)) book->InMenu(ticket);
        _autofood.Reset();
    }
    _isCooking = false;
    SetProps(false);
    SetWorkBools(false);
    PlayHandParticle(false);
    NPCBase::Exit(isLeap);
}

// Unlike Exit, this keeps nothing: the ticket is released without going back into the book, and a
// dish in hand is recycled instead of being put on the counter.
void Chef::Recycle() {
    StopCooking();
    if (MenuController* book = MenuController::Instance()) book->Release(_autofood.Get());
    _autofood.Reset();
    if (Food* food = _curFood.Get()) food->Recycle();
    _curFood.Reset();
    NPCBase::Recycle();
    _isCooking = false;
    SetProps(false);
    _curIKLimit = EIKLimit::None;
    // IsWalk is included because a killed walk never reaches the handler that would switch it off.
    for (const char* name : {"IsWalk", "IsChop", "IsFry", "IsOven", "IsShake"}) SetBool(name, false);
    _curBuild.Reset();
}
