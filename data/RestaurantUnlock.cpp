#include "data/RestaurantUnlock.h"

#include <algorithm>

#include "core/Fun.h"
#include "data/GameData.h"
#include "data/UserData.h"

RestaurantUnlock::Outcome RestaurantUnlock::Buy(const std::string& scene, Payment payment, const std::string& payer,
                                                int price) {
    Outcome out;
    GameData* data = GameData::Instance();
    if (!data) return out;
    // Paying for no restaurant would take the money and unlock nothing.
    if (scene.empty()) {
        Fun::LogError("RestaurantUnlock: no restaurant to unlock; nothing paid");
        return out;
    }
    const auto& unlocked = *data->_unlockSceneList;
    if (std::find(unlocked.begin(), unlocked.end(), scene) != unlocked.end()) {
        Fun::LogWarning("RestaurantUnlock: \"" + scene + "\" is unlocked already; nothing paid");
        return out;
    }
    // A restaurant without a known price cannot be bought, by money or coupon.
    if (price <= 0) {
        Fun::LogError("RestaurantUnlock: \"" + scene + "\" has no price; nothing paid");
        return out;
    }
    if (payment == Payment::Money) {
        if (data->MoneyOf(payer) < price) {
            Fun::LogWarning("UIUnlockScene: the money of \"" + payer + "\" no longer covers the price");
            return out;
        }
        data->RefreshMoneyOf(payer, -price);
        out.money = price;
    } else {
        if (data->_coupon < 1) return out;
        data->RefreshCoupon(-1);
        out.coupons = 1;
    }
    data->SaveNewScene(scene);
    // The level score of the restaurant the player came from starts again, in the same save.
    if (!payer.empty()) data->RefreshLevelScoreOf(payer, -data->LevelScoreOf(payer));
    out.bought = true;
    // One write for all of it.
    if (UserData::inst()) {
        UserData::inst()->SetNeedsave(true);
        if (!UserData::saveuserData("update"))
            Fun::LogError("RestaurantUnlock: the player state was not written; it is tried again at the next save");
    }
    return out;
}
