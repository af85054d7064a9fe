#pragma once

#include <vector>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// The named spawn and stand points of the loaded restaurant, under its child "Points".
class GeneratePoint : public LMonoSingleton<GeneratePoint> {
public:
    engine::Handle<engine::Transform> _playerPoint;
    engine::Handle<engine::Transform> _guestPoint;
    engine::Handle<engine::Transform> _eBoxPoint;
    engine::Handle<engine::Transform> _hirePoint;
    std::vector<engine::Handle<engine::Transform>> _chefStandPoints;
    std::vector<engine::Handle<engine::Transform>> _waiterStandPoints;
    std::vector<engine::Handle<engine::Transform>> _cashierStandPoints;
    engine::Handle<engine::Transform> _foodPlacePoint;
    engine::Handle<engine::Transform> _petGeneratePoint;
    engine::Handle<engine::Transform> _moneyHeapPoint;

    // Fills the points from the current restaurant.
    void Init();
};
