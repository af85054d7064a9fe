#pragma once

#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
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
};
