/*
 * Hands out the money heap and the new-dish buff, either for one coupon or without. Both methods
 * run Check before changing anything, then apply the coupon and the reward in memory and write
 * them together through SaveOnce. A false result means nothing was taken.
 */
#include "data/ExtraRewardTake.h"

#include "core/CFunc.h"
#include "core/DateTime.h"
#include "core/Fun.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/system/StoredSettings.h"

namespace {

bool Check(bool forCoupon, const char* what) {
    const GameData* economy = GameData::Instance();
    if (!economy || !UserData::inst()) return false;
    if (!RunState::Current().house) {
        Fun::LogError(std::string("ExtraRewardTake: no restaurant is loaded; ") + what + " not taken");
        return false;
    }
    // Too few coupons is an ordinary refusal and is not logged, unlike a missing restaurant.
    return !forCoupon || economy->_coupon >= 1;
}

// Needs the player state to exist, which Check has confirmed for both callers.
void SaveOnce() {
    UserData::inst()->SetNeedsave(true);
    if (!UserData::saveuserData("update"))
        Fun::LogError("ExtraRewardTake: the player state was not written; it is tried again at the next save");
}

}  // namespace

bool ExtraRewardTake::TakeMoneyHeap(int money, bool forCoupon) {
    if (!Check(forCoupon, "the money heap")) return false;
    GameData* economy = GameData::Instance();
    if (forCoupon) economy->RefreshCoupon(-1);
    if (money > 0) economy->RefreshMoney(money);
    SaveOnce();
    return true;
}

bool ExtraRewardTake::TakeNewFood(bool forCoupon) {
    if (!Check(forCoupon, "the new-dish buff")) return false;
    // The first taking without a coupon leaves a lasting mark in the stored settings; later ones
    // find the key and do not write it again.
    if (forCoupon)
        GameData::Instance()->RefreshCoupon(-1);
    else if (!engine::StoredSettings::HasKey("FirstFoodBuffFree"))
        CFunc::PPSetInt("FirstFoodBuffFree", 1);
    UserData* user = UserData::inst().get();
    user->SetNewFoodBuffOpenTime(DateTime::Now());
    user->SetFoodRewardSwitch(1);
    SaveOnce();
    return true;
}
