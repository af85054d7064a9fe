#pragma once

// Taking a scene reward of the extra-reward pop-up is a player's action: checked (a restaurant
// loaded, one coupon when it is paid for), applied in memory (the coupon spent, the heap's money
// added to the restaurant, or the new-dish buff started), saved once. A stop at any moment leaves
// it taken and paid for, or neither.
class ExtraRewardTake {
public:
    // The money heap's money into the current restaurant, for one coupon when forCoupon.
    static bool TakeMoneyHeap(int money, bool forCoupon);
    // The new-dish buff from now on, for one coupon when forCoupon (else the first free one: the
    // stored setting "FirstFoodBuffFree" is written with it).
    static bool TakeNewFood(bool forCoupon);
};
