#pragma once

#include "data/SceneStation.h"
#include "engine/object/Component.h"
#include "simulation/EStationType.h"

// On each station object of the restaurant: its row of the station table and its kind.
class Station : public engine::Component {
public:
    StationData _stationData;
    EStationType _stationType = EStationType::None;

    void Init(const StationData& data);
    void SetStationType();
};
