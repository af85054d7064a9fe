#pragma once

#include <optional>
#include <string_view>

// The dishes. Each name equals the name of the dish's row in the dish table and of its upgrade record.
enum class EFoodType {
    None = 0,
    Insalata,
    EggBacon,
    Cutlet,
    Skewers,
    Calzone,
    Roast,
    Steak,
    coffee_1,
    coffee_2,
    coffee_3,
    coffee_4,
    coffee_5,
    coffee_6,
    coffee_7,
    coffee_8,
    seafood1,
    seafood2,
    seafood3,
    seafood4,
    seafood5,
    seafood6,
    seafood7,
    sweetfood1,
    sweetfood2,
    sweetfood3,
    sweetfood4,
    sweetfood5,
    sweetfood6,
    sweetfood7,
    sweetfood8,
    sweetfood9,
    sweetfood10,
    japanese_1,
    japanese_2,
    japanese_3,
    japanese_4,
    japanese_5,
    japanese_6,
    japanese_7,
    japanese_8,
    japanese_9,
    japanese_10,
    japanese_11,
    japanese_12,
};

// The dish's name; "" for a number that is not a dish.
std::string_view EFoodTypeName(EFoodType food);
std::optional<EFoodType> ParseEFoodType(std::string_view name);
