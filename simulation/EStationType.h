#pragma once

#include <string_view>

// The kind of a work station, from its name.
enum class EStationType : int {
    None = 0,
    Open = 1,
    Chop = 2,
    Fry = 3,
    Oven = 4,
    Fridge = 5,
    CheckOut = 6,
    Coffee = 7,
    OutDoor = 8,
};

// The kind of the station object of that exact name; None for any other name.
EStationType StationTypeOf(std::string_view name);
