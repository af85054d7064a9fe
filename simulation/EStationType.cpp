/*
 * Looks a station object's name up in a fixed table, where several names may share a kind:
 * OvenStation and SweetStation2 both give Oven.
 */
#include "simulation/EStationType.h"

#include <utility>

EStationType StationTypeOf(std::string_view name) {
    static constexpr std::pair<std::string_view, EStationType> kinds[] = {
        {"OpenStation", EStationType::Open},         {"ChopStation", EStationType::Chop},
        {"JapaneseStation1", EStationType::Chop},    {"FryStation", EStationType::Fry},
        {"SeaStation1", EStationType::Fry},          {"JapaneseStation2", EStationType::Fry},
        {"OvenStation", EStationType::Oven},         {"SweetStation1", EStationType::Oven},
        {"SweetStation2", EStationType::Oven},       {"SweetStation3", EStationType::Oven},
        {"FridgeStation", EStationType::Fridge},     {"CheckOutStation", EStationType::CheckOut},
        {"CoffeeStation1", EStationType::Coffee},    {"CoffeeStation2", EStationType::Coffee},
        {"CoffeeStation3", EStationType::Coffee},    {"OutDoorStation", EStationType::OutDoor},
    };
    // The whole name has to match, case included: "FryStation" gives Fry, while "FryStation2" or
    // an empty name runs off the table and gives None.
    for (const auto& [n, kind] : kinds)
        if (n == name) return kind;
    return EStationType::None;
}
