/*
 * Runs a waiter as a loop of single jobs, started from FixedUpdate whenever it is working and
 * _isServe is false. A wanted dish on the counter goes first: PickFood takes it, CarryTo walks it
 * to a guest, and GiveFood hands it over or looks for another taker. Otherwise the waiter walks to
 * a guest waiting to order, and OrderFood runs a timed tween that ends in FinishOrderAni. _isServe
 * stays set for the whole job, so each way out has to clear it or the waiter never takes another.
 * Guests, dishes and the counter list are shared with the player and other waiters, so conditions
 * are checked again on arrival.
 */
#include "simulation/Waiter.h"

#include <algorithm>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "data/Common.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/tween/Tweens.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/GuestController.h"
#include "simulation/NPCManager.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/RoleHangingPoint.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Waiter>("Waiter")
                            .Base<NPCBase>()
                            .Field("_pencil", &Waiter::_pencil)
                            .Field("_board", &Waiter::_board)
                            .Done();

constexpr float kCounterSide = 1.3f;
constexpr float kStackStep = 0.1f;
constexpr int kDefaultOrderTime = 12;
}  // namespace

void Waiter::SetProps(bool shown) {
    if (engine::SceneObject* pencil = _pencil.Get()) pencil->SetActive(shown);
    if (engine::SceneObject* board = _board.Get()) board->SetActive(shown);
}

// The stop lies 1.3 to the side of the food place point in x, at the waiter's own height: a place
// point at x 5 gives 3.7. Without a place point the waiter's own position is the base.
glm::vec3 Waiter::CounterPoint() const {
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* place = points ? points->_foodPlacePoint.Get() : nullptr;
    const glm::vec3 at = place ? place->position() : transform()->position();
    return {at.x - kCounterSide, transform()->position().y, at.z};
}

void Waiter::NpcInit(const std::string& npcName) {
    NPCBase::NpcInit(npcName);
    ChangeSkin();
}

void Waiter::MoveToWaiterPoint(bool isLerp) {
    MoveToStandPoint(&NPCManager::_sceneWaiters, &GeneratePoint::_waiterStandPoints, isLerp);
}

// Every waiter faces the way the first stand point faces.
void Waiter::StartWorkTask() { StartWorkAt(&GeneratePoint::_waiterStandPoints); }

// The upgraded speed is read again for each walk, so an upgrade takes effect from the next walk
// on. Without a record or a value the agent keeps the speed it has.
void Waiter::MoveToTarget(const glm::vec3& pos, std::function<void()> arrivedAct) {
    if (HasUpgradeRecord())
        if (auto speed = Common::GetWaiterMoveSpeed(_npcName)) {
            if (engine::NavMeshAgent* agent = _agent.Get()) agent->speed = *speed;
            ColorDebug::LogByOrange("服务移动速度当前升级等级：" + CFunc::ObjToStr(UpgradeLevel()) +
                                    "当前升级数值：" + CFunc::NumberText(*speed));
        }
    NPCBase::MoveToTarget(pos, std::move(arrivedAct));
}

void Waiter::FixedUpdate() {
    NPCBase::FixedUpdate();
    CheckAlreadyFood();
}

bool Waiter::CounterHasWantedDish() const {
    FoodController* foods = FoodController::Instance();
    if (!foods) return false;
    for (const auto& handle : foods->_foodStationList)
        if (const Food* dish = handle.Get(); dish && TargetFor(dish)) return true;
    return false;
}

void Waiter::CheckAlreadyFood() {
    // Runs every fixed step, so _isServe is set before a walk begins; otherwise the next step
    // would start a second job on top of it.
    if (!isWorking || _isServe) return;
    // Dishes first. A dish no one waits for stays on the counter; fetching it would only bring
    // it back.
    if (CounterHasWantedDish()) {
        _isServe = true;
        // The callback runs after the walk, when the waiter may be gone, so it holds a handle and
        // tests it instead of capturing this.
        engine::Handle<Waiter> self(this);
        MoveToTarget(CounterPoint(), [self] {
            if (self) self->PickFood();
        });
        return;
    }
    GuestController* guests = GuestController::Instance();
    if (!guests) return;
    PlayerTrigger* player = PlayerTrigger::Find();
    const Guest* serving = player ? player->_servingGuest.Get() : nullptr;
    Guest* chosen = nullptr;
    // Takes the first match in list order and leaves out the guest the player is serving at the
    // moment.
    for (const auto& handle : guests->_sceneGuestList)
        if (Guest* guest = handle.Get(); guest && guest->_waitOrder && !guest->_waitEat && guest != serving) {
            chosen = guest;
            break;
        }
    if (!chosen) return;
    _orderGuest = chosen;
    _isServe = true;
    // No one else takes this order now.
    chosen->_waitOrder = false;
    engine::Handle<Waiter> self(this);
    MoveToTarget(chosen->transform()->position(), [self] {
        if (self) self->OrderFood();
    });
}

void Waiter::OrderFood() {
    Guest* guest = _orderGuest.Get();
    // The guest may have left or already ordered during the walk. The job is then dropped and the
    // waiter is free for the next fixed step.
    if (!guest || !guest->_isActive || guest->_waitEat) {
        _orderGuest.Reset();
        _isServe = false;
        return;
    }
    // The later source wins: 12 without a config, then the config's time, then the upgrade's value
    // if there is one.
    float time = static_cast<float>(kDefaultOrderTime);
    if (const RunState* state = RunState::Tables(); state && state->config)
        time = static_cast<float>(state->config->waiterOrderTime);
    if (HasUpgradeRecord())
        if (auto speed = Common::GetWaiterOrderSpeed(_npcName)) {
            time = *speed;
            ColorDebug::LogByOrange("服务点餐速度当前升级等级：" + CFunc::ObjToStr(UpgradeLevel()) +
                                    "当前升级数值：" + CFunc::NumberText(time));
        }
    engine::Handle<Waiter> self(this);
    _orderTween.Kill();
    // The tween drives no value; it serves as a timer whose start and end switch the props,
    // animation and particles. The guest is resolved again in each callback because it can vanish
    // while the order runs.
    _orderTween = engine::Tweens::Float(0.0f, 1.0f, time)
                      .SetEase(engine::Ease::Linear)
                      .OnStart([self, time] {
                          if (!self) return;
                          if (Guest* g = self->_orderGuest.Get()) self->FaceTo(g->transform()->position());
                          self->SetProps(true);
                          self->SetBool("IsOrder", true);
                          self->PlayHandParticle(true);
                          self->ShowWorkProgress(time);
                      })
                      .OnComplete([self] {
                          if (!self) return;
                          self->SetProps(false);
                          self->SetBool("IsOrder", false);
                          self->PlayHandParticle(false);
                          if (Guest* g = self->_orderGuest.Get()) g->FinishOrderAni();
                          self->_orderGuest.Reset();
                          self->_isServe = false;
                      });
}

// Finds the first guest waiting for this kind of dish whom no other waiter is already carrying one
// to. If A and B both wait and another waiter's dish is marked for A, the answer is B; with A
// alone it is null.
Guest* Waiter::TargetFor(const Food* dish) const {
    GuestController* guests = GuestController::Instance();
    NPCManager* npcs = NPCManager::Instance();
    if (!dish || !guests) return nullptr;
    for (const auto& handle : guests->_sceneGuestList) {
        Guest* guest = handle.Get();
        if (!guest || !guest->_waitEat || guest->_foodType != dish->_foodType) continue;
        bool carried = false;
        if (npcs)
            for (const auto& other : npcs->_sceneWaiters) {
                const auto* waiter = dynamic_cast<const Waiter*>(other.Get());
                // The waiter's own dish must not count as a claim, or CarryTo could not choose the
                // same guest again.
                if (!waiter || waiter == this) continue;
                const Food* theirs = waiter->_curFood.Get();
                if (theirs && theirs->_guest.Get() == guest) carried = true;
            }
        if (!carried) return guest;
    }
    return nullptr;
}

void Waiter::PickFood() {
    FoodController* foods = FoodController::Instance();
    if (!foods) {
        _isServe = false;
        return;
    }
    auto& counter = foods->_foodStationList;
    // Expired handles go first, so the list holds only live dishes when it is searched from the
    // back.
    std::erase_if(counter, [](const engine::Handle<Food>& h) { return !h; });
    // The last dish someone waits for (the player or another waiter may have taken one).
    auto it = std::find_if(counter.rbegin(), counter.rend(),
                           [this](const engine::Handle<Food>& h) { return TargetFor(h.Get()) != nullptr; });
    if (it == counter.rend()) {
        _isServe = false;
        return;
    }
    Food* dish = it->Get();
    // A reverse iterator's base is one element further on, hence the step. In a, b, c with b
    // found, base() is c and next(it).base() is b.
    counter.erase(std::next(it).base());
    _curFood = dish;
    HoldAt(dish->gameObject());
    _curIKLimit = EIKLimit::RightHand;
    CarryTo(dish);
}

void Waiter::CarryTo(Food* dish) {
    Guest* target = TargetFor(dish);
    engine::Handle<Waiter> self(this);
    if (!target) {
        // No one waits for this dish any more: it goes back on the counter for whoever needs it
        // next, and the waiter is free again.
        MoveToTarget(CounterPoint(), [self] {
            if (self) self->PutBackFood();
        });
        return;
    }
    // This mark is the claim TargetFor reads for other waiters, so it is set before the walk;
    // without it two could head for the same guest.
    dish->_guest = target;
    MoveToTarget(target->transform()->position(), [self] {
        if (self) self->GiveFood();
    });
}

void Waiter::GiveFood() {
    Food* dish = _curFood.Get();
    if (!dish) {
        _isServe = false;
        return;
    }
    Guest* guest = dish->_guest.Get();
    // Checked again on arrival, since the guest may have been served or removed during the walk.
    if (guest && guest->_waitEat && guest->_foodType == dish->_foodType) {
        Port<HudPort>::Get().RefreshWaiterServerCount(false, guest->_gender);
        FaceTo(guest->transform()->position());
        guest->GetFood(dish, this);
        // The guest empties the hands; this makes sure even if it did not take the dish.
        if (_curFood.Get() == dish) HandedOver();
        _isServe = false;
        return;
    }
    // Served meanwhile by the player: on to another guest waiting for the same dish.
    CarryTo(dish);
}

// Only empties the hands; _isServe is left to the caller, which clears it once its job is over.
void Waiter::HandedOver() {
    _curFood.Reset();
    _curIKLimit = EIKLimit::None;
}

void Waiter::PutBackFood() {
    Food* dish = _curFood.Get();
    FoodController* foods = FoodController::Instance();
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* place = points ? points->_foodPlacePoint.Get() : nullptr;
    if (dish && foods) {
        // Counted before the dish is added, so it lands on top of the stack: with 3 dishes there,
        // its height is 0.3.
        const int n = static_cast<int>(foods->_foodStationList.size());
        if (place) dish->transform()->SetParent(place, false);
        dish->transform()->SetLocalPosition(glm::vec3(0.0f, kStackStep * static_cast<float>(n), 0.0f));
        dish->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        dish->transform()->SetLocalScale(dish->_defaultScale);
        // A dish on the counter claims no guest; the next CarryTo sets a new one.
        dish->_guest.Reset();
        foods->_foodStationList.emplace_back(dish);
        engine::Log::Info("Waiter: no guest waits for the " + std::string(EFoodTypeName(dish->_foodType)) +
                          "; back on the counter");
    }
    HandedOver();
    _isServe = false;
}

void Waiter::ChangeSkin() {
    RecordBools({"IsWalk", "IsOrder"});
    NPCBase::ChangeSkin();
    // The hold point and props belong to the skin, so they are taken over anew. A dish in hand is
    // attached again only after that, so that it follows the new hold point.
    if (RoleHangingPoint* skin = _skin2.Get()) {
        if (skin->_holdFoodPoint) _holdFoodPos = skin->_holdFoodPoint;
        _pencil = skin->_prop_pencil;
        _board = skin->_prop_board;
    }
    if (Food* food = _curFood.Get()) HoldAt(food->gameObject());
}

void Waiter::Exit(bool isLeap) {
    // A waiter that leaves takes no job with it: the order it was taking waits again, a dish in
    // hand goes back on the counter.
    isWorking = false;
    // Killed before the order is reopened, so its completion can't also finish it.
    _orderTween.Kill();
    SetProps(false);
    SetBool("IsOrder", false);
    PlayHandParticle(false);
    // CheckAlreadyFood cleared this flag when it took the job; unless it is set again, no waiter
    // would choose this guest.
    if (Guest* guest = _orderGuest.Get(); guest && !guest->_waitEat) guest->_waitOrder = true;
    _orderGuest.Reset();
    if (_curFood) PutBackFood();
    _isServe = false;
    NPCBase::Exit(isLeap);
}

void Waiter::Recycle() {
    // An order still running would place an order for a guest of the next restaurant.
    _orderTween.Kill();
    // Unlike Exit, this recycles the carried dish instead of returning it to the counter, and the
    // guest's order is not reopened.
    if (Food* food = _curFood.Get()) food->Recycle();
    _curFood.Reset();
    NPCBase::Recycle();
    SetProps(false);
    _orderGuest.Reset();
    _isServe = false;
    _curIKLimit = EIKLimit::None;
    SetBool("IsWalk", false);
    SetBool("IsOrder", false);
}
