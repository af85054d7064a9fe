#pragma once

#include <string>
#include <string_view>

// Static helpers of the screens and the simulation.
class ToolClass {
public:
    // ---- Money display ----

    // Counters as the HUD shows them: up to 9999 the plain number, from 10000 thousands with
    // one decimal and "K" (12345 -> "12.3K", 1000000 -> "1000K").
    static std::string ValueConvert(int value);
    // tempNum divided by 1000 when it is 1000 or more ("K"), rounded half up to `digits` decimals.
    static std::string NumFullToSimple(float tempNum, int digits);
    // Reads a shown number back: "12.3K" -> 12300, "9999" -> 9999; an unknown suffix is
    // dropped ("5X" -> 5). Text that holds no number gives 0 and a warning.
    static float NumSimpleToFull(std::string_view simpleValue);
    // Half up to `digits` decimals.
    static float Round(float value, int digits);

    // ---- Delayed calls and screen conversions ----
    // DTDelayMethod, WorldToUI and SetAllState come with the tween clock and the transforms.
};
