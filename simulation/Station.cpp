/*
 * Registers Station by name with the engine and derives a station's kind from its row's name.
 */
#include "simulation/Station.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Station>("Station").Done();
}

void Station::Init(const StationData& data) {
    _stationData = data;
    SetStationType();
}

void Station::SetStationType() { _stationType = StationTypeOf(_stationData.name); }
