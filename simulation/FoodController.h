#pragma once

#include <string>
#include <vector>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenHandle.h"

class Food;
class FurnitureTarget;
class Station;

// The restaurant's dishes (unlocked dishes, the order draw, base price, time and id) and the
// player's hand cooking from station to station of a recipe.
class FoodController : public LMonoSingleton<FoodController> {
public:
    // The station ids of a recipe's "station" column (comma separated), in cooking order.
    static std::vector<std::string> RecipeStationIds(const std::string& column);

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
    // The dish's base price (Common::GetFoodPrice).
    int GetFoodPrice(EFoodType food) const;
    float GetFoodTime(EFoodType food) const;
    int GetFoodId(EFoodType food) const;
    // Starts the player's hand cooking for the ticket.
    void Cooking(Food* ticket);
    // The timed routine of hand cooking: the player walks to each station of the recipe and
    // works there for the dish's base time, then holds the dish.
    engine::Routine CookingLaunchCor();
    void PlayMakeFoodAni(Station* station);
    void SetCookingAnimState(engine::Transform* appliance, Station* station, bool on);

    // The hand cooking routine runs.
    bool IsHandCooking() const { return _cookRoutine.IsRunning(); }

    static constexpr const char* kCookingLog = "当前菜品：{0}制作时长：{1}";

private:
    // Hand cooking that can't go on: the ticket stays in the book and the player gets its
    // hands, its movement and the input back, with the cooking list closed.
    void AbandonCooking(const std::string& why);
    // The player as hand cooking leaves it: free to move, Playing, controller on, not cooking.
    static void FreePlayer();

    engine::RoutineHandle _cookRoutine;
    engine::TweenHandle _moveTween;
};
