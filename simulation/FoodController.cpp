#include "simulation/FoodController.h"

#include <string>

#include "core/CFunc.h"
#include "data/Common.h"
#include "data/GameState.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FoodController>("FoodController").Done();
}

int FoodController::GetFoodPrice(EFoodType food) const {
    const GameState* root = GameState::Tables();
    if (!root) return 0;
    const SceneFoodLevel* table = root->foodLevelDic.get(Common::GetCurSceneName());
    if (!table) return 0;
    const std::string_view name = EFoodTypeName(food);
    for (const auto& row : table->foodData) {
        if (row.name == name) return CFunc::ObjToInt32(Common::FirstField(row.income));
    }
    return 0;
}
