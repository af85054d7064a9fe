#pragma once

#include <vector>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "data/OrderedMap.h"
#include "engine/object/Handle.h"

class Food;

// The order book: the tickets of the guests who have ordered, by dish, in the order the dishes
// were first ordered.
class MenuController : public LMonoSingleton<MenuController> {
public:
    OrderedMap<EFoodType, std::vector<engine::Handle<Food>>> _FoodDic;

    void InMenu(Food* ticket);
    void OutMenu(EFoodType food, Food* ticket);
    void AddGuestFood(Food* ticket);
    bool HasWaitMenu() const;
    bool HasMenuGuest() const;
    // The first ticket of the first dish with one; null when the book is empty.
    Food* GetFirstFood() const;
    int GetMenuFoodCount() const;
};
