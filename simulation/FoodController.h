#pragma once

#include <vector>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

class Food;
class FurnitureTarget;
class Station;

// The restaurant's dishes (unlocked dishes, the order draw, base price, time and id) and the
// player's hand cooking from station to station of a recipe.
class FoodController : public LMonoSingleton<FoodController> {
public:
    std::vector<EFoodType> _unlockFoodList;
    std::vector<engine::Handle<Station>> _cookStationList;
    EFoodType _cookFoodType = EFoodType::None;
    engine::Handle<Food> _food;
    // The dishes on the food counter, in the order they were put there.
    std::vector<engine::Handle<Food>> _foodStationList;
    float _lerpTime = 1.0f;
    engine::Handle<FurnitureTarget> _curBuild;
    std::vector<engine::Handle<engine::Transform>> trans;

    void RefreshUnlockFood();
    EFoodType GetRandomFood();
    // The integer in the first field of income of the current restaurant's row named after the
    // dish; 0 when the restaurant has no such row.
    int GetFoodPrice(EFoodType food) const;
    float GetFoodTime(EFoodType food) const;
    int GetFoodId(EFoodType food) const;
    // Starts the player's hand cooking for the ticket.
    void Cooking(Food* ticket);
    void PlayMakeFoodAni(Station* station);
    void SetCookingAnimState(engine::Transform* appliance, Station* station, bool on);
};
