#pragma once

#include <string>

// Buying a locked restaurant is a player's action: the payment checked (the restaurant is still
// locked and has a price, the paying restaurant's money covers it, or there is a coupon), paid,
// the restaurant added to the unlocked ones and the paying restaurant's level score reset in
// memory, saved once; the screen then walks in. A stop at any moment leaves it bought and
// paid for, or neither.
class RestaurantUnlock {
public:
    enum class Payment { Money, Coupon };

    struct Outcome {
        // False: refused, nothing changed (logged).
        bool bought = false;
        // What was paid: money from the paying restaurant, or a coupon.
        int money = 0;
        int coupons = 0;
    };

    // `payer` is the restaurant whose money pays (in the street, the one just left).
    static Outcome Buy(const std::string& scene, Payment payment, const std::string& payer, int price);
};
