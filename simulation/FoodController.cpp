#include "simulation/FoodController.h"

#include <string>

#include "core/CFunc.h"
#include "data/Common.h"
#include "data/GameState.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/Food.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Station.h"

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

void FoodController::RefreshUnlockFood() {}
EFoodType FoodController::GetRandomFood() { return EFoodType::None; }
float FoodController::GetFoodTime(EFoodType) const { return 0.0f; }
int FoodController::GetFoodId(EFoodType) const { return 0; }
void FoodController::Cooking(Food*) {}
void FoodController::PlayMakeFoodAni(Station*) {}
void FoodController::SetCookingAnimState(engine::Transform*, Station*, bool) {}
