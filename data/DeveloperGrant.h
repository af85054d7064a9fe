#pragma once

#include <string>
#include <string_view>

// A developer's grant of money (the current restaurant's), diamonds or coupons, typed as text in
// the test panel or the video tool, is an action: checked (a whole decimal number, no locale, in
// the int range; a restaurant loaded), applied in memory through GameData (which saturates and
// floors at 0, so a negative amount takes away), saved once. The screen animates what it returns.
class DeveloperGrant {
public:
    enum class Kind { Money, Diamonds, Coupons };

    struct Outcome {
        // False: nothing changed; `refusal` says why (also logged).
        bool granted = false;
        std::string refusal;
        // The amount as typed, and the value before and after.
        int amount = 0;
        int before = 0;
        int after = 0;
    };

    static Outcome Grant(Kind kind, std::string_view typed);
};
