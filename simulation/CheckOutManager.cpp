/*
 * Manages the line at the checkout: lays out slots along a path, gives them to guests and moves
 * the line up after a payment. Init has to run first, since it builds the slots. _guestQueue holds
 * the order of payment and _guestPoint who occupies which place, so a guest that joins or leaves
 * must be changed in both. A guest goes from GuestEnqueue through TakeSlot to Arrived, and
 * GuestDequeue later releases it and lets those in _waitingGuests in.
 */
#include "simulation/CheckOutManager.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Util.h"
#include "data/Common.h"
#include "data/Port.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Guest.h"
#include "simulation/NPCManager.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/Station.h"
#include "simulation/StationSwitch.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CheckOutManager>("CheckOutManager").Done();

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

void CheckOutManager::Init() {
    gameObject()->SetActive(true);
    if (engine::SceneObject* sprite = gameObject()->FindChild("Sprite")) sprite->SetActive(false);
    // Cleared first, so a repeated call rebuilds the path instead of appending to it.
    _queueDirList.clear();
    engine::SceneObject* points = gameObject()->FindChild("Points");
    for (engine::Transform* point : Util::GetFirstChild(points ? points->transform() : nullptr))
        _queueDirList.emplace_back(point);
    GetPointList();
}

// Cuts each stretch between neighbouring points into steps of _offest. A stretch of 1.0 with steps
// of 0.4 gives trunc(2.5) = 2 slots, at 0.4 and 0.8; the remaining 0.2 isn't carried over the
// corner.
void CheckOutManager::GetPointList() {
    _guestPoint.clear();
    for (std::size_t i = 0; i + 1 < _queueDirList.size(); ++i) {
        const engine::Transform* a = _queueDirList[i].Get();
        const engine::Transform* b = _queueDirList[i + 1].Get();
        // A missing point drops both stretches that touch it.
        if (!a || !b) continue;
        _prePoint = a->position();
        const glm::vec3 to = b->position() - _prePoint;
        const float length = glm::length(to);
        _count = std::trunc(length / _offest);
        // Also catches two points at the same place, before the division by length below.
        if (_count < 1.0f) continue;
        _dir = to / length;
        // Counting from 1 leaves the start of the stretch without a slot, so a corner doesn't get
        // one from both sides.
        for (int k = 1; k <= static_cast<int>(_count); ++k) {
            _point = _prePoint + _dir * (_offest * static_cast<float>(k));
            GuestPoint slot;
            slot.position = _point;
            // TakeSlot passes the address of an element to Guest::Queuing; growing or rebuilding
            // this vector invalidates such addresses.
            _guestPoint.push_back(slot);
        }
    }
}

// Guests join behind the last one standing, not in the first gap. With slots 0, 1 and 3 of five
// taken it returns 4; with 0, 1 and 4 taken nothing is left behind, so it returns 2.
int CheckOutManager::JoinSlot() const {
    const int count = static_cast<int>(_guestPoint.size());
    int firstFree = -1;
    for (int i = 0; i < count; ++i)
        if (!_guestPoint[i].guest) {
            firstFree = i;
            break;
        }
    if (firstFree < 0) return -1;
    int lastTaken = -1;
    for (int i = firstFree + 1; i < count; ++i)
        if (_guestPoint[i].guest) lastTaken = i;
    // Nobody stands past the first free slot, so there is no gap to consider.
    if (lastTaken < 0) return firstFree;
    // Behind the last guest of the line; when that one stands on the last slot, the first free
    // one (moving up closes the gap later).
    return lastTaken + 1 < count ? lastTaken + 1 : firstFree;
}

// Without a cashier the checkout station is switched on; while the player has a furniture target,
// the station is only noted in _tempStationList. After that the guest gets a slot or joins the
// waiting list, and a guest already in either list isn't added twice.
void CheckOutManager::GuestEnqueue(Guest* guest) {
    if (!guest) return;
    if (!Common::HasCashier()) {
        PlayerTrigger* player = PlayerTrigger::Find();
        if (player && player->_furnitureTarget) {
            // Shown again once the piece is placed.
            if (Station* station = gameObject()->GetComponent<Station>())
                if (!Contains(player->_tempStationList, engine::Handle<Station>(station)))
                    player->_tempStationList.emplace_back(station);
        } else {
            StationSwitch::Instance()->SetStationState(EStationType::CheckOut, true);
        }
    }
    const engine::Handle<Guest> handle(guest);
    if (std::find(_guestQueue.begin(), _guestQueue.end(), handle) != _guestQueue.end()) return;
    if (std::find(_waitingGuests.begin(), _waitingGuests.end(), handle) != _waitingGuests.end()) return;
    // Those already waiting for a slot go first.
    const int slot = _waitingGuests.empty() ? JoinSlot() : -1;
    if (slot < 0) {
        _waitingGuests.push_back(handle);
        return;
    }
    TakeSlot(guest, slot);
}

// The slot is marked as taken before the guest sets off, so nobody who joins during the walk is
// given the same one.
void CheckOutManager::TakeSlot(Guest* guest, int slot) {
    _guestQueue.emplace_back(guest);
    _guestPoint[slot].guest = guest;
    engine::Handle<CheckOutManager> self(this);
    engine::Handle<Guest> who(guest);
    guest->Queuing(&_guestPoint[slot], [self, who] {
        if (self && who) self->Arrived(who.Get());
    });
}

void CheckOutManager::Arrived(Guest* guest) {
    FaceCounter(guest);
    const engine::Handle<Guest> handle(guest);
    // _shownGuests makes sure that a guest is counted in the HUD once, and tells GuestDequeue
    // whether there is a count to take back.
    if (!Contains(_shownGuests, handle)) {
        _shownGuests.push_back(handle);
        Port<HudPort>::Get().RefreshCashierServerCount(true, guest->_gender);
    }
    // Slots ahead may have become free during the walk; GuestDequeue doesn't move guests who are
    // still on their way.
    PosCorrection(guest);
}

// Guests look against the station's forward direction.
void CheckOutManager::FaceCounter(Guest* guest) const {
    const glm::vec3 back = -transform()->forward();
    if (glm::length(back) > 0.0f) guest->transform()->SetForward(back);
}

int CheckOutManager::SlotOf(const Guest* guest) const {
    const engine::Handle<Guest> handle(guest);
    for (std::size_t i = 0; i < _guestPoint.size(); ++i)
        if (_guestPoint[i].guest == handle) return static_cast<int>(i);
    return -1;
}

// Walks forward from the slot until it meets a taken one. For slot 4 with 1 taken and 2 and 3
// free, the result is 2.
int CheckOutManager::FrontmostFreeAhead(int slot) const {
    if (slot <= 0 || _guestPoint[slot - 1].guest) return -1;
    int target = slot - 1;
    while (target > 0 && !_guestPoint[target - 1].guest) --target;
    return target;
}

engine::TweenHandle CheckOutManager::MoveTween(Guest* guest, const glm::vec3& to, float duration) {
    // One queue move per guest at a time: a new one replaces the one under way, which no longer
    // gets to stop the walk.
    if (engine::Tweens::KillTarget(engine::Handle<engine::Object>(guest->transform())) > 0)
        if (engine::Animator* a = guest->_animator.Get(); a && a->HasParameter("IsWalking"))
            a->SetBool("IsWalking", false);
    // Tagging the tween with the guest's transform is what lets KillTarget find it, here and in
    // GuestDequeue.
    return engine::TweenShortcuts::Move(guest->transform(), to, duration)
        .SetTarget(engine::Handle<engine::Object>(guest->transform()));
}

// Moves one guest up to the frontmost free slot ahead. A guest on slot 0 or on no slot has nowhere
// to go.
void CheckOutManager::PosCorrection(Guest* guest) {
    if (!guest) return;
    const int slot = SlotOf(guest);
    if (slot <= 0) return;
    const int target = FrontmostFreeAhead(slot);
    if (target < 0) return;
    // Occupancy changes hands before the move starts, so lookups made meanwhile already see the
    // new place.
    _guestPoint[slot].guest.Reset();
    _guestPoint[target].guest = guest;
    const glm::vec3 to = _guestPoint[target].position;
    const float distance = glm::distance(guest->transform()->position(), to);
    engine::Handle<CheckOutManager> self(this);
    engine::Handle<Guest> who(guest);
    // The factor 2 halves the pace: 0.8 units at _speed 2.5 take 0.64 s.
    MoveTween(guest, to, 2.0f * distance / _speed)
        .OnStart([who, to] {
            if (!who) return;
            // The point is raised or lowered to the guest's own height so the guest doesn't tilt,
            // and skipped at zero distance, where there is no direction to look in.
            glm::vec3 look = to;
            look.y = who->transform()->position().y;
            if (glm::distance(look, who->transform()->position()) > 0.0f) who->transform()->LookAt(look);
            if (engine::Animator* a = who->_animator.Get(); a && a->HasParameter("IsWalking"))
                a->SetBool("IsWalking", true);
        })
        .OnComplete([self, who] {
            if (!self || !who) return;
            self->FaceCounter(who.Get());
            if (engine::Animator* a = who->_animator.Get(); a && a->HasParameter("IsWalking"))
                a->SetBool("IsWalking", false);
        });
}

// Looks at the head only; HasWaitGuest accepts a guest further back who has arrived.
bool CheckOutManager::CheckOutReady() const {
    if (_guestQueue.empty()) return false;
    const Guest* head = _guestQueue.front().Get();
    return head && head->_isArrivedCheckOut;
}

Guest* CheckOutManager::HasWaitGuest() const {
    NPCManager* npcs = NPCManager::Instance();
    for (const auto& handle : _guestQueue) {
        Guest* guest = handle.Get();
        if (!guest || !guest->_isArrivedCheckOut) continue;
        // The flag alone doesn't exclude a guest: if no cashier holds it any more, the guest is
        // offered again.
        if (guest->_isCheckOut && npcs) {
            const bool attended = std::any_of(npcs->_sceneCashiers.begin(), npcs->_sceneCashiers.end(),
                                              [&](const engine::Handle<NPCBase>& c) { return c && c->_curGuest == handle; });
            if (attended) continue;
        }
        return guest;
    }
    return nullptr;
}

// Releases the head of the line, then closes the gap and fills the slots gained. Entries whose
// guest no longer exists are discarded first.
void CheckOutManager::GuestDequeue() {
    // Payment goes to the head of the line, whoever was attended.
    while (!_guestQueue.empty() && !_guestQueue.front()) _guestQueue.pop_front();
    if (_guestQueue.empty()) return;
    Guest* head = _guestQueue.front().Get();
    _firstGuest = head;
    const int slot = SlotOf(head);
    if (slot >= 0) _guestPoint[slot].guest.Reset();
    _guestQueue.pop_front();
    // A move within the line that is still running would keep changing the guest's position while
    // it leaves.
    engine::Tweens::KillTarget(engine::Handle<engine::Object>(head->transform()));
    head->Exit();
    // Only an avatar that was added is removed.
    const engine::Handle<Guest> handle(head);
    if (auto it = std::find(_shownGuests.begin(), _shownGuests.end(), handle); it != _shownGuests.end()) {
        _shownGuests.erase(it);
        Port<HudPort>::Get().RefreshCashierServerCount(false, head->_gender);
    }

    // Runs from front to back, so each move opens the slot for the next guest: once 0 is free, 1
    // goes to 0 and then 2 goes to 1. Guests still walking are left out and move up in Arrived.
    for (int i = 1; i < static_cast<int>(_guestPoint.size()); ++i) {
        Guest* guest = _guestPoint[i].guest.Get();
        if (!guest || !guest->_isArrivedCheckOut) continue;
        const int target = FrontmostFreeAhead(i);
        if (target < 0) continue;
        // The time is fixed at 0.4 / 2.5 = 0.16 s, however many slots are skipped.
        MoveTween(guest, _guestPoint[target].position, _offest / _speed);
        FaceCounter(guest);
        _guestPoint[target].guest = guest;
        _guestPoint[i].guest.Reset();
    }
    // Has to come after the moving up, which is what frees places behind the line.
    SeatWaitingGuests();
}

// Takes guests in order until the slots run out. Those gone or no longer active are dropped, so
// they can't block the ones behind them.
void CheckOutManager::SeatWaitingGuests() {
    while (!_waitingGuests.empty()) {
        Guest* guest = _waitingGuests.front().Get();
        if (!guest || !guest->_isActive) {
            _waitingGuests.pop_front();
            continue;
        }
        const int slot = JoinSlot();
        if (slot < 0) return;
        _waitingGuests.pop_front();
        TakeSlot(guest, slot);
    }
}
