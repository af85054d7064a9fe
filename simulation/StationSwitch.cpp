/*
 * Ties the rows of a restaurant's station table to objects in the scene and decides which of them
 * are visible. SceneStationInit fills _stationDic, and the other methods work only on what it
 * holds, so it has to run first. Stations start hidden; RefreshStationState hides them all again
 * and then shows the ones needed while there is no cashier or chef. Handles are resolved at each
 * use, and one that yields null is passed over.
 */
#include "simulation/StationSwitch.h"

#include <vector>

#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/SceneFoodLevel.h"
#include "effects/LineRect.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/GameManager.h"
#include "simulation/MenuController.h"
#include "simulation/Station.h"

namespace {
const bool registered = engine::TypeRegistry::Register<StationSwitch>("StationSwitch").Done();

// The current restaurant's dish row of that exact name; null when there is none.
const HierarchyFoodLevel* DishRow(EFoodType food) {
    // Each missing layer ends in null: no tables, no dish list for the current scene, or no row of
    // that name. RefreshStationState skips such a dish silently, while ActivateStation logs it.
    const RunState* tables = RunState::Tables();
    if (!tables) return nullptr;
    const SceneFoodLevel* dishes = tables->foodLevelDic.get(Common::GetCurSceneName());
    if (!dishes) return nullptr;
    const std::string_view name = EFoodTypeName(food);
    for (const auto& row : dishes->foodData)
        if (row.name == name) return &row;
    return nullptr;
}

// A dish is marked at the first station of its recipe, where the player starts on it.
std::string FirstStationId(const HierarchyFoodLevel& row) { return Common::FirstField(row.station); }

void ShowMarker(Station* station) {
    engine::SceneObject* object = station->gameObject();
    object->SetActive(true);
    if (LineRect* outline = object->GetComponent<LineRect>()) outline->UpdateMesh();
    if (engine::SceneObject* sprite = object->FindChild("Sprite")) sprite->SetActive(true);
}
}  // namespace

void StationSwitch::SceneStationInit(const std::string& sceneName) {
    _stationDic.clear();
    const RunState* tables = RunState::Tables();
    const SceneStation* rows = tables ? tables->stationDic.get(sceneName) : nullptr;
    if (!rows) {
        engine::Log::Error("StationSwitch: no station table for \"" + sceneName + "\"");
    } else {
        for (const StationData& row : rows->stationData) {
            // The first row keeps a repeated id. Letting the second through would replace the
            // handle and leave the first object out of reach of later refreshes.
            if (_stationDic.contains(row.id)) {
                engine::Log::Error("StationSwitch: station id \"" + row.id + "\" twice; the second is left out");
                continue;
            }
            engine::SceneObject* object = engine::SceneObject::Find(row.name);
            if (!object) {
                engine::Log::Error("StationSwitch: no active object \"" + row.name + "\" for station " + row.id);
                continue;
            }
            Station* station = object->GetComponent<Station>();
            // An object that already carries a Station keeps it and only gets the new row, so no
            // second component is added.
            if (!station) station = object->AddComponent<Station>();
            station->Init(row);
            object->SetActive(false);
            _stationDic.insert_or_assign(row.id, engine::Handle<Station>(station));
        }
    }
    if (GameManager* flow = GameManager::Instance()) flow->CheckOutSceneStation();
}

void StationSwitch::SetStationState(EStationType type, bool state) {
    for (const auto& [id, handle] : _stationDic) {
        Station* station = handle.Get();
        if (!station || station->_stationType != type) continue;
        if (state)
            ShowMarker(station);
        else
            station->gameObject()->SetActive(false);
        // Stops at the first live match, so further stations of the same kind keep their state.
        return;
    }
}

void StationSwitch::ActivateStation(EFoodType food) {
    const HierarchyFoodLevel* row = DishRow(food);
    if (!row) {
        engine::Log::Error(std::string("StationSwitch: no dish row \"") + std::string(EFoodTypeName(food)) + "\"");
        return;
    }
    const std::string first = FirstStationId(*row);
    if (const auto* handle = _stationDic.get(first))
        if (Station* station = handle->Get()) ShowMarker(station);
}

Station* StationSwitch::GetRequestStation(EStationType type) const {
    Station* found = nullptr;
    // There is no early exit: with matches in rows 2 and 5, the one from row 5 is returned.
    for (const auto& [id, handle] : _stationDic)
        if (Station* station = handle.Get(); station && station->_stationType == type) found = station;
    return found;
}

void StationSwitch::RefreshStationState() {
    // Hiding everything first means the code below only has to switch on what is needed now.
    for (const auto& [id, handle] : _stationDic)
        if (Station* station = handle.Get()) station->gameObject()->SetActive(false);

    if (!Common::HasCashier()) {
        const GameData* economy = GameData::Instance();
        const auto* placed = economy ? economy->_unlockFurnitureDic->get(Common::GetCurSceneName()) : nullptr;
        // The checkout appears from the fifth entry on: with 4 placed it stays hidden, with 5 it
        // is shown.
        if (placed && placed->size() > 4) SetStationState(EStationType::CheckOut, true);
    }
    if (!Common::HasChef()) {
        if (MenuController* book = MenuController::Instance()) {
            // Runs before the tickets are counted, so that a dish left with only stale ones does
            // not light its station.
            book->DropStaleTickets();
            for (const auto& [dish, tickets] : book->_FoodDic) {
                if (tickets.empty()) continue;
                const HierarchyFoodLevel* row = DishRow(dish);
                if (!row) continue;
                if (const auto* handle = _stationDic.get(FirstStationId(*row)))
                    if (Station* station = handle->Get()) station->gameObject()->SetActive(true);
            }
        }
    }
    if (GameManager* flow = GameManager::Instance()) flow->CheckOutSceneStation();
}

void StationSwitch::ClearAllStation() { _stationDic.clear(); }
