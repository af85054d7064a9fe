#pragma once

#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "simulation/GuestPoint.h"

class Guest;

// The line of guests who have eaten and wait to pay, on slots 0.4 apart along the checkout
// station's "Points" polyline.
class CheckOutManager : public LMonoSingleton<CheckOutManager> {
public:
    std::vector<engine::Handle<engine::Transform>> _queueDirList;
    std::vector<GuestPoint> _guestPoint;
    float _offest = 0.4f;
    glm::vec3 _dir{0.0f};
    glm::vec3 _prePoint{0.0f};
    float _count = 0.0f;
    glm::vec3 _point{0.0f};
    std::deque<engine::Handle<Guest>> _guestQueue;
    engine::Handle<Guest> _firstGuest;
    float _speed = 2.5f;

    void Init();
    void GetPointList();
    void GuestEnqueue(Guest* guest);
    void PosCorrection(Guest* guest);
    bool CheckOutReady() const;
    Guest* HasWaitGuest() const;
    void GuestDequeue();

    // Guests who stood up while every slot was taken, in the order they stood up; each gets a
    // slot as one frees up.
    std::deque<engine::Handle<Guest>> _waitingGuests;
    // Guests whose avatar the HUD's cashier queue shows.
    std::vector<engine::Handle<Guest>> _shownGuests;

private:
    // The slot a joining guest takes; -1 when every slot is taken.
    int JoinSlot() const;
    // Puts the guest on the slot and sends it there.
    void TakeSlot(Guest* guest, int slot);
    // Gives free slots to the waiting guests, first come first served.
    void SeatWaitingGuests();
    int SlotOf(const Guest* guest) const;
    // The frontmost free slot of the run of free slots right ahead of `slot`; -1 when the slot
    // right ahead is taken (or `slot` is the front).
    int FrontmostFreeAhead(int slot) const;
    void FaceCounter(Guest* guest) const;
    void Arrived(Guest* guest);
    engine::TweenHandle MoveTween(Guest* guest, const glm::vec3& to, float duration);
};
