#pragma once

#include <string>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "data/OrderedMap.h"
#include "engine/object/Handle.h"
#include "simulation/EStationType.h"

class Station;

// The restaurant's work stations, from the station table, and their guidance markers.
class StationSwitch : public LMonoSingleton<StationSwitch> {
public:
    // Station id -> station, in the order of the station table.
    OrderedMap<std::string, engine::Handle<Station>> _stationDic;

    void SceneStationInit(const std::string& sceneName);
    // Shows or hides the first station of that kind.
    void SetStationState(EStationType type, bool state);
    void ActivateStation(EFoodType food);
    // The last station of that kind; null when there is none.
    Station* GetRequestStation(EStationType type) const;
    void RefreshStationState();
    void ClearAllStation();
};
