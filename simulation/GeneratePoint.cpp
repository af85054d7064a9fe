/*
 * Looks up the named points under the current restaurant's "Points" child and keeps handles to
 * them. Init starts from GameManager's house, so that house must be set before it runs, and it
 * must run again after a switch of restaurant. Single points are found by exact child name, while
 * staff points are gathered into lists by part of their name.
 */
#include "simulation/GeneratePoint.h"

#include <algorithm>
#include <string_view>

#include "core/Fun.h"
#include "core/Util.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/GameManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GeneratePoint>("GeneratePoint").Done();

// Null when the parent or the named child is missing, so one absent point leaves only its own
// handle empty.
engine::Transform* PointOf(const engine::SceneObject* points, std::string_view name) {
    const engine::SceneObject* found = points ? points->FindChild(name) : nullptr;
    return found ? found->transform() : nullptr;
}

bool Listed(const std::vector<engine::Handle<engine::Transform>>& list, const engine::Transform* point) {
    return std::any_of(list.begin(), list.end(), [&](const auto& h) { return h.Get() == point; });
}
}  // namespace

void GeneratePoint::Init() {
    // The lists are appended to below, so points of the restaurant set up before must go first.
    _chefStandPoints.clear();
    _waiterStandPoints.clear();
    _cashierStandPoints.clear();
    const GameManager* gm = GameManager::Instance();
    const House* house = gm ? gm->house() : nullptr;
    const engine::SceneObject* points = house ? house->gameObject()->FindChild("Points") : nullptr;
    if (!points) Fun::LogError("GeneratePoint.Init: the restaurant has no \"Points\"");
    _playerPoint = PointOf(points, "PlayerPoint");
    _guestPoint = PointOf(points, "GuestGeneratePoint");
    _eBoxPoint = PointOf(points, "EboxPoint");
    _hirePoint = PointOf(points, "HirePoint");
    _foodPlacePoint = PointOf(points, "FoodPlacePoint");
    _petGeneratePoint = PointOf(points, "PetGeneratePoint");
    _moneyHeapPoint = PointOf(points, "MoneyHeapPoint");
    // By now the single points have been overwritten with null and the lists are empty, so nothing
    // stale remains.
    if (!points) return;
    for (engine::Transform* child : Util::GetFirstChild(points->transform())) {
        const std::string& name = child->gameObject()->name();
        // A substring match, so "ChefStandPoint1" and "ChefStandPoint2" both land in the chef
        // list.
        if (name.find("ChefStandPoint") != std::string::npos) {
            if (!Listed(_chefStandPoints, child)) _chefStandPoints.emplace_back(child);
        } else if (name.find("WaiterStandPoint") != std::string::npos) {
            if (!Listed(_waiterStandPoints, child)) _waiterStandPoints.emplace_back(child);
        } else if (name.find("CashierStandPoint") != std::string::npos) {
            if (!Listed(_cashierStandPoints, child)) _cashierStandPoints.emplace_back(child);
        }
    }
}
