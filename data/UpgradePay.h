#pragma once

#include <optional>

// How an upgrade's next level can be paid now: with the current restaurant's money when it
// holds enough, else with diamonds at the score-target row's exchange rate. Shared by the HUD's
// red points and the upgrade lists. A restaurant without a target row for the current card
// count, or with a rate of 0 or less, has no diamond price: diamonds then pay nothing, and the
// question is answered quietly (it is asked on every payment).
class UpgradePay {
public:
    enum class Way { None = 0, Money = 1, Diamond = 2 };

    // Money first, then diamonds; None when neither pays (or there is no economy).
    static Way WayFor(int cost);
    static bool CanPay(int cost) { return WayFor(cost) != Way::None; }
    // cost / exchange rounded up, from the current restaurant's row for the current card count;
    // empty without a usable row.
    static std::optional<int> DiamondPrice(int cost);
};
