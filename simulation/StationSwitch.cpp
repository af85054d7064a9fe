#include "simulation/StationSwitch.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/Station.h"

namespace {
const bool registered = engine::TypeRegistry::Register<StationSwitch>("StationSwitch").Done();
}

void StationSwitch::SceneStationInit(const std::string&) {}
void StationSwitch::SetStationState(EStationType, bool) {}
void StationSwitch::ActivateStation(EFoodType) {}
Station* StationSwitch::GetRequestStation(EStationType) const { return nullptr; }
void StationSwitch::RefreshStationState() {}
void StationSwitch::ClearAllStation() { _stationDic.clear(); }
