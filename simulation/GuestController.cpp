/*
 * Turns furniture data into tables with bound seats, tracks which of those seats can be used, and
 * spawns guests for the free ones at spaced times. The table-to-seat map comes first:
 * RefreshUnlockChair and the Add methods look ids up in it, so Init has to run before them. They
 * fill _unlockChairList, which GenerateGuest walks. It spawns at once or books a delayed call, and
 * both ways lead through RandomGuestGerder, which checks the seat again before CreateGuestOnce
 * takes a guest from the pool.
 */
#include "simulation/GuestController.h"

#include <algorithm>
#include <sstream>

#include "core/CFunc.h"
#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "core/ToolClass.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "simulation/Chair.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/Guest.h"
#include "simulation/House.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GuestController>("GuestController").Done();

// AddSlot tests the same three name parts for tables, so the two places must stay in step. A table
// card with none of them gets no entry in _tableChairDic, and its bind column is not read.
bool IsTableName(const std::string& name) {
    return name.find("Zhuozi") != std::string::npos || name.find("Chaji") != std::string::npos ||
           name.find("Muzhuo") != std::string::npos;
}

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (!Contains(list, value)) list.push_back(value);
}

// The seat ids of a table card's bind column; a field that is no integer is skipped with a line.
std::vector<int> BindIds(const Card& card) {
    std::vector<int> ids;
    std::stringstream fields(card.bind);
    std::string field;
    while (std::getline(fields, field, ',')) {
        // Empty fields are dropped silently: "12,,x,15" yields 12 and 15, with one warning for x.
        if (field.empty()) continue;
        if (auto id = CFunc::ParseInt32(field)) {
            ids.push_back(*id);
        } else {
            engine::Log::Warning("GuestController: table card " + card.id + " binds \"" + field + "\", not a seat id");
        }
    }
    return ids;
}

// Returns a copy of the handle list, empty when there is no manager or house, so callers can loop
// over it without a null check.
std::vector<engine::Handle<FurnitureTarget>> RestaurantSlots() {
    GameManager* gm = GameManager::Instance();
    House* house = gm ? gm->house() : nullptr;
    return house ? house->_furnitureList : std::vector<engine::Handle<FurnitureTarget>>{};
}
}  // namespace

// Zeroing the time lets the next guest come without a wait, since GenerateGuest reads zero as no
// earlier guest.
void GuestController::Init() {
    GetTableChairPair();
    _lastGuestTime = 0.0f;
}

void GuestController::GetTableChairPair() { GetTableChairPair(Common::GetSceneFurList()); }

// Rebuilds the pairs from nothing but leaves the unlocked lists alone; ClearGuestCtrlCache empties
// those.
void GuestController::GetTableChairPair(const std::vector<Card>& furnitureCards) {
    _tableChairDic.clear();
    _totalChairId.clear();
    _totalTableId.clear();
    for (const Card& card : furnitureCards) {
        if (!IsTableName(card.name)) continue;
        const auto id = CFunc::ParseInt32(card.id);
        if (!id) {
            engine::Log::Warning("GuestController: table card \"" + card.name + "\" has no integer id");
            continue;
        }
        // A repeated table id keeps its first card.
        if (_tableChairDic.contains(*id)) {
            engine::Log::Warning("GuestController: table id " + card.id + " appears twice");
            continue;
        }
        _tableChairDic[*id] = BindIds(card);
    }
    for (const auto& [tableId, seats] : _tableChairDic) {
        if (Contains(_totalTableId, tableId)) continue;
        _totalTableId.push_back(tableId);
        for (int seat : seats) _totalChairId.push_back(seat);
    }
}

void GuestController::RefreshUnlockChair() {
    const std::vector<int>* unlocked = nullptr;
    if (GameData* data = GameData::Instance()) unlocked = data->_unlockFurnitureDic->get(Common::GetCurSceneName());
    RefreshUnlockChair(unlocked, RestaurantSlots());
}

// A null id list changes nothing. Ids are first sorted into tables and seats and only then
// matched, so a seat may come before its table. Starting empty, with table 10 binding 11 and 12
// and table 20 binding 21, the unlocked ids 11, 21, 10 leave table 10 and seat 11; 21 is dropped
// because 20 is absent.
void GuestController::RefreshUnlockChair(const std::vector<int>* unlockedIds,
                                         const std::vector<engine::Handle<FurnitureTarget>>& slots) {
    if (!unlockedIds) return;
    for (int id : *unlockedIds) {
        if (Contains(_totalTableId, id)) {
            AddOnce(_unlockTableIdList, id);
        } else if (Contains(_totalChairId, id)) {
            AddOnce(_unlockChairIdList, id);
        }
    }
    // Only a seat whose table is placed too can be used.
    std::vector<int> usable;
    for (int seat : _unlockChairIdList) {
        for (const auto& [tableId, seats] : _tableChairDic) {
            if (Contains(_unlockTableIdList, tableId) && Contains(seats, seat)) {
                AddOnce(usable, seat);
                break;
            }
        }
    }
    // A seat dropped here can return: the next call reads unlockedIds again and keeps the seat
    // once its table is there.
    _unlockChairIdList = usable;

    for (const auto& handle : slots) {
        FurnitureTarget* slot = handle.Get();
        if (!slot) continue;
        if (Contains(_unlockTableIdList, slot->_id)) {
            AddOnce(_unlockTableList, handle);
        } else if (Contains(_unlockChairIdList, slot->_id) && !Contains(_unlockChairList, handle)) {
            MakeUsable(slot);
        }
    }
}

bool GuestController::IsUsableChair(const FurnitureTarget* slot) const {
    return Contains(_unlockChairList, engine::Handle<FurnitureTarget>(slot));
}

// Reuses a Chair the object already has, but Init runs either way, so callers first make sure the
// seat is not yet in _unlockChairList.
void GuestController::MakeUsable(FurnitureTarget* slot) {
    Chair* chair = slot->gameObject()->GetComponent<Chair>();
    if (!chair) chair = slot->gameObject()->AddComponent<Chair>();
    chair->Init();
    AddOnce(_unlockChairList, engine::Handle<FurnitureTarget>(slot));
}

// Covers seats placed before their table: AddChair turned them away, so this searches the
// restaurant's slots for bound seats that are already unlocked. A table without an entry in the
// map still joins _unlockTableList but brings no seats.
void GuestController::AddTable(FurnitureTarget* table) {
    if (!table || Contains(_unlockTableList, engine::Handle<FurnitureTarget>(table))) return;
    _unlockTableList.emplace_back(table);
    const std::vector<int>* seats = _tableChairDic.get(table->_id);
    if (!seats) return;
    for (const auto& handle : RestaurantSlots()) {
        FurnitureTarget* slot = handle.Get();
        if (slot && Contains(*seats, slot->_id) && slot->_isUnlock && !IsUsableChair(slot)) MakeUsable(slot);
    }
}

void GuestController::AddSlot(FurnitureTarget* slot) {
    if (!slot) return;
    const std::string& name = slot->gameObject()->name();
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (has("Yizi") || has("Shafa") || has("Mudeng"))
        AddChair(slot);
    else if (has("Zhuozi") || has("Chaji") || has("Muzhuo"))
        AddTable(slot);
}

// A seat is accepted only if a table in _unlockTableList binds it. Otherwise nothing is recorded,
// and AddTable can pick the seat up when its table arrives.
void GuestController::AddChair(FurnitureTarget* chair) {
    if (!chair || IsUsableChair(chair)) return;
    for (const auto& handle : _unlockTableList) {
        const FurnitureTarget* table = handle.Get();
        const std::vector<int>* seats = table ? _tableChairDic.get(table->_id) : nullptr;
        if (seats && Contains(*seats, chair->_id)) {
            MakeUsable(chair);
            return;
        }
    }
}

void GuestController::GenerateGuest() {
    if (!Port<HudPort>::Get().Active() || _unlockChairList.empty()) return;
    // A copy: a creation may change the seat list while we walk it.
    const std::vector<engine::Handle<FurnitureTarget>> seats = _unlockChairList;
    for (const auto& handle : seats) {
        FurnitureTarget* slot = handle.Get();
        Chair* chair = slot ? slot->gameObject()->GetComponent<Chair>() : nullptr;
        if (!chair || chair->_curGuest) continue;
        const float now = engine::Time::time();
        // After a booking below, _lastGuestTime lies in the future; the difference is then
        // negative and the delay grows past _offestTime.
        if (_lastGuestTime != 0.0f && now - _lastGuestTime < _offestTime) {
            const float delay = _offestTime - (now - _lastGuestTime);
            // The delayed call holds handles, not raw pointers: either object may be gone after
            // the wait, and the call then does nothing.
            engine::Handle<GuestController> self(this);
            engine::Handle<Chair> seat(chair);
            ToolClass::DTDelayMethod(delay, [self, seat] {
                if (self && seat) self->RandomGuestGerder(seat.Get());
            });
            // Moving the time on to the booked moment spaces out several free seats in one pass.
            // With a 4 s gap, the last guest at 100 and now at 101, the first seat waits 3 s
            // (until 104) and the second 4 - (101 - 104) = 7 s (until 108).
            _lastGuestTime = now + delay;
            continue;
        }
        RandomGuestGerder(chair);
    }
}

// Serves immediate and delayed spawns alike. During a delay the seat may have been taken or have
// left the usable list, and a later pass may have booked it again, so it is tested once more here.
void GuestController::RandomGuestGerder(Chair* chair) {
    if (!chair) return;
    FurnitureTarget* slot = chair->gameObject()->GetComponent<FurnitureTarget>();
    if (!slot || !IsUsableChair(slot)) return;
    // The cap follows the number of usable seats at this moment, so a newly placed seat raises it.
    _curMaxGuestCount = static_cast<int>(_unlockChairList.size());
    // Guests who left their seats (queueing, paying, walking out) still count.
    std::erase_if(_sceneGuestList, [](const engine::Handle<Guest>& g) { return !g; });
    if (chair->_curGuest || static_cast<int>(_sceneGuestList.size()) > _curMaxGuestCount) return;
    const EGender gender = static_cast<EGender>(engine::Random::Range(1, 3));
    CreateGuestOnce(gender, chair);
    _lastGuestTime = engine::Time::time();
}

void GuestController::CreateGuestOnce(EGender gender, Chair* chair) {
    EPrefabType key;
    if (gender == EGender::Woman) {
        key = EPrefabType::Guest_Woman;
    } else if (gender == EGender::Man) {
        key = EPrefabType::Guest_Man;
    } else {
        return;
    }
    PrefabContainer* prefabs = PrefabContainer::Instance();
    engine::SceneObject* prefab = prefabs ? prefabs->GetPrefab(key) : nullptr;
    if (!prefab) return;
    engine::SceneObject* copy = ObjectPool::Instance()->TakeOut(prefab);
    Guest* guest = copy ? copy->GetComponent<Guest>() : nullptr;
    if (!guest) {
        engine::Log::Error("GuestController: the guest template has no Guest");
        return;
    }
    // Init runs before the guest joins _sceneGuestList, so BroadcastGuestJump does not meet one
    // that has not been set up.
    guest->Init(gender, chair);
    _sceneGuestList.emplace_back(guest);
}

// Stops the guests started by the previous call before starting others, so the animation follows
// one food at a time; with jump false it just stops them. _spriteJumpList remembers who was
// started, for the next call to stop.
void GuestController::BroadcastGuestJump(EFoodType food, bool jump) {
    for (const auto& handle : _spriteJumpList)
        if (Guest* guest = handle.Get()) guest->KillMenuSpriteAnim();
    _spriteJumpList.clear();
    if (!jump) return;
    for (const auto& handle : _sceneGuestList) {
        Guest* guest = handle.Get();
        if (!guest || guest->_foodType != food || !guest->_waitEat) continue;
        guest->LoopMenuSpriteAnim();
        AddOnce(_spriteJumpList, handle);
    }
}

// Keeps the table pairs and the guests already in the scene. Until seats are added again,
// GenerateGuest returns at once and a pending delayed spawn fails the seat test in
// RandomGuestGerder.
void GuestController::ClearGuestCtrlCache() {
    _unlockChairList.clear();
    _unlockChairIdList.clear();
    _unlockTableList.clear();
    _unlockTableIdList.clear();
}
