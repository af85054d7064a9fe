/*
 * Converts between dishes and their names through one table indexed by the enum's value.
 */
#include "data/EFoodType.h"

#include <array>

namespace {

// The order must match EFoodType exactly, as the position is the value: coffee_3 is 10 in both. A
// new dish needs its name at the same place and a larger array size.
constexpr std::array<std::string_view, 45> kNames = {
    "None",        "Insalata",   "EggBacon",    "Cutlet",      "Skewers",    "Calzone",    "Roast",      "Steak",
    "coffee_1",    "coffee_2",   "coffee_3",    "coffee_4",    "coffee_5",   "coffee_6",   "coffee_7",   "coffee_8",
    "seafood1",    "seafood2",   "seafood3",    "seafood4",    "seafood5",   "seafood6",   "seafood7",   "sweetfood1",
    "sweetfood2",  "sweetfood3", "sweetfood4",  "sweetfood5",  "sweetfood6", "sweetfood7", "sweetfood8", "sweetfood9",
    "sweetfood10", "japanese_1", "japanese_2",  "japanese_3",  "japanese_4", "japanese_5", "japanese_6", "japanese_7",
    "japanese_8",  "japanese_9", "japanese_10", "japanese_11", "japanese_12"};

}  // namespace

std::string_view EFoodTypeName(EFoodType food) {
    // A negative value becomes a huge unsigned one, so the single upper check covers both ends.
    const auto index = static_cast<std::size_t>(food);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<EFoodType> ParseEFoodType(std::string_view name) {
    // The match is exact, including case. "None" is found and gives EFoodType::None, which differs
    // from the empty result for an unknown name.
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<EFoodType>(i);
    return std::nullopt;
}
