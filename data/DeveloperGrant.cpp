/*
 * Applies a typed grant to the current restaurant's money, the diamonds or the coupons, and
 * reports the values around it. Grant makes all its checks before the first change, so a refusal
 * leaves the player state as it was. After the change it marks the state dirty and writes it once.
 */
#include "data/DeveloperGrant.h"

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"

namespace {

int ValueOf(const GameData& data, DeveloperGrant::Kind kind) {
    switch (kind) {
        case DeveloperGrant::Kind::Money: return data.Money();
        case DeveloperGrant::Kind::Diamonds: return data._diamond;
        case DeveloperGrant::Kind::Coupons: return data._coupon;
    }
    return 0;
}

}  // namespace

DeveloperGrant::Outcome DeveloperGrant::Grant(Kind kind, std::string_view typed) {
    Outcome out;
    const auto refuse = [&out](std::string why) {
        out.refusal = std::move(why);
        Fun::LogWarning("DeveloperGrant: " + out.refusal + "; nothing granted");
        return out;
    };
    GameData* data = GameData::Instance();
    if (!data || !UserData::inst()) return refuse("no player state");
    // In the street there is no current restaurant whose money would change.
    if (!RunState::Current().house) return refuse("no restaurant is loaded");
    const auto amount = CFunc::ParseInt32(typed);
    if (!amount) return refuse("the amount is not a whole number in range");
    out.amount = *amount;
    out.before = ValueOf(*data, kind);
    switch (kind) {
        case Kind::Money: data->RefreshMoney(*amount); break;
        case Kind::Diamonds: data->RefreshDiamond(*amount); break;
        case Kind::Coupons: data->RefreshCoupon(*amount); break;
    }
    // Read back instead of added up, since the change can be limited: 30 with a grant of -50 ends
    // at 0, not -20.
    out.after = ValueOf(*data, kind);
    // Set before the write, because the value has already changed in memory; a failed write is
    // logged but the outcome stays granted.
    out.granted = true;
    // One write for all of it.
    UserData::inst()->SetNeedsave(true);
    if (!UserData::saveuserData("update"))
        Fun::LogError("DeveloperGrant: the player state was not written; it is tried again at the next save");
    return out;
}
