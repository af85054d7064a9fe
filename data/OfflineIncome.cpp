/*
 * Works out offline income and credits it. The rule functions turn time, rate and level into
 * minutes and money without changing anything; the credit actions check first, then change the
 * economy in memory and write once through SaveOnce. Login income goes to the loaded restaurant,
 * while the other restaurants' share is added to the waiting offline money that OfflineCollect
 * later moves.
 */
#include "data/OfflineIncome.h"

#include <algorithm>
#include <limits>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/SafeMath.h"
#include "data/UserData.h"
#include "data/configJson.h"

namespace {

// Multiplies in 64 bits and clamps to 0 and the int maximum: 20000000 x 180 is 3600000000, which
// comes back as 2147483647.
int Times(int a, int b) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    if (product > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (product < 0) return 0;
    return static_cast<int>(product);
}

}  // namespace

OfflineIncome::Limits OfflineIncome::Limits::From(const configJson& config) {
    Limits limits;
    limits.minMinute = config.offlineMinMinute;
    limits.maxMinute = config.offlineMaxMinute;
    limits.minLevel = config.offlineMinLevel;
    limits.calGapSeconds = config.sceneOLCalGap;
    limits.sceneMaxMinute = config.sceneOLMaxMinute;
    return limits;
}

int OfflineIncome::MinutesBetween(const DateTime& from, const DateTime& to) {
    const std::int64_t ticks = to.Ticks() - from.Ticks();
    if (ticks <= 0) return 0;
    // Rounds down, so 119 seconds count as one minute.
    const std::int64_t minutes = ticks / (DateTime::TicksPerSecond * 60);
    return minutes > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(minutes);
}

std::optional<OfflineIncome::Claim> OfflineIncome::LoginClaim(int minutesAway, int ratePerMinute, int level,
                                                              const Limits& limits) {
    if (minutesAway <= 0 || minutesAway < limits.minMinute || level < limits.minLevel) return std::nullopt;
    // With the default limits, 200 minutes away at a rate of 50 and level 3 pay 180 minutes, so
    // 9000. The inner max keeps a negative configured cap from producing negative minutes.
    const int minutes = std::min(minutesAway, std::max(0, limits.maxMinute));
    const int money = Times(std::max(0, ratePerMinute), minutes);
    // A claim that is returned therefore has positive money and minutes; a zero rate gives no
    // claim at all.
    if (minutes <= 0 || money <= 0) return std::nullopt;
    return Claim{money, minutes};
}

int OfflineIncome::OtherSceneMinutes(std::int64_t onlineSeconds, const Limits& limits) {
    // A gap of zero must be refused before it is used as the divisor. With the defaults, 100
    // seconds give 6 minutes, and 1000 seconds give 66, cut to 10.
    if (onlineSeconds <= 0 || limits.calGapSeconds <= 0 || limits.sceneMaxMinute <= 0) return 0;
    const std::int64_t minutes = onlineSeconds / limits.calGapSeconds;
    return static_cast<int>(std::min<std::int64_t>(minutes, limits.sceneMaxMinute));
}

int OfflineIncome::RatePerMinute(const std::string& scene) {
    const UserData* user = UserData::inst().get();
    const RunState* tables = RunState::Tables();
    if (!user || !tables || scene.empty()) return 0;
    const UpDataMap* records = user->upDataDic().get(scene);
    const SceneFoodLevel* dishes = tables->foodLevelDic.get(scene);
    if (!records || !dishes) return 0;
    int rate = 0;
    for (const auto& [key, record] : *records) {
        if (!record || record->_dataType != EUpDataType::Food) continue;
        // Matches the player's record to the table by dish name, and the first row with that name
        // counts. A dish without a row adds nothing.
        const auto row = std::find_if(dishes->foodData.begin(), dishes->foodData.end(),
                                      [&](const HierarchyFoodLevel& r) { return r.name == record->_name; });
        if (row == dishes->foodData.end()) continue;
        // Each dish is truncated before it is summed, so prices of 12.7 and 3.6 make 15, not 16. A
        // negative price counts as 0 and cannot lower the rate.
        const float price = static_cast<float>(CFunc::ObjToInt32(Common::FirstField(row->income))) + record->_buffData;
        rate = SafeMath::Add(rate, std::max(0, SafeMath::TruncToInt(price)));
    }
    return rate;
}

int OfflineIncome::LevelOf(const std::string& scene) {
    const GameData* economy = GameData::Instance();
    // A missing economy, card dictionary or entry for the restaurant reads as level 0.
    const auto* cards = economy && economy->_unlockCardDic ? economy->_unlockCardDic->get(scene) : nullptr;
    return cards ? static_cast<int>(cards->size()) : 0;
}

int OfflineIncome::Multiplied(int money, float percent) {
    if (money <= 0) return 0;
    // 1000 at 250 percent gives 2500; at 50 percent it gives 500, which the max below raises back
    // to 1000.
    const int multiplied = SafeMath::TruncToInt(percent * static_cast<float>(money) * 0.01f);
    return std::max(money, multiplied);
}

void OfflineIncome::SaveOnce(const char* what) {
    if (!UserData::inst()) return;
    UserData::inst()->SetNeedsave(true);
    // A failed write is only logged: the credit stays in memory and the calling action still
    // reports success.
    if (!UserData::saveuserData("update"))
        Fun::LogError(std::string("OfflineIncome: the player state was not written after ") + what +
                      "; it is tried again at the next save");
}

bool OfflineIncome::CreditLogin(const Claim& claim, const DateTime& stretchStart, const DateTime& stretchEnd) {
    GameData* economy = GameData::Instance();
    if (!economy || claim.money <= 0) return false;
    if (!RunState::Current().house) {
        Fun::LogError("OfflineIncome: no restaurant is loaded; the offline income is not credited");
        return false;
    }
    // The stored time works as a one-use ticket. Crediting replaces it with stretchEnd, so a
    // second call with the same stretchStart no longer matches and pays nothing.
    if (economy->OfflineTime() != stretchStart) {
        Fun::LogWarning("OfflineIncome: this offline stretch was credited already");
        return false;
    }
    economy->RefreshMoney(claim.money);
    // Money and time both change before the single save, so one write carries the two together.
    economy->RefreshOfflineTime(stretchEnd);
    SaveOnce("the offline income");
    return true;
}

// Keeps no mark of the stretch, unlike CreditLogin, so the caller must pass each stretch of play
// only once.
int OfflineIncome::CreditOtherScenes(const std::string& played, std::int64_t onlineSeconds, const Limits& limits) {
    GameData* economy = GameData::Instance();
    const int minutes = OtherSceneMinutes(onlineSeconds, limits);
    if (!economy || !economy->_unlockSceneList || minutes <= 0) return 0;
    int total = 0;
    for (const std::string& scene : *economy->_unlockSceneList) {
        if (scene == played || LevelOf(scene) < limits.minLevel) continue;
        total = SafeMath::Add(total, Times(RatePerMinute(scene), minutes));
    }
    if (total <= 0) return 0;
    economy->RefreshOfflineMoney(total);
    // The time is added once per stretch, not per restaurant: 10 minutes add 600 seconds even when
    // three restaurants earned. OfflineCollect spends it by passing the negative amount.
    economy->RefreshOfflineTime(Times(minutes, 60));
    SaveOnce("the other restaurants' income");
    return total;
}

bool OfflineIncome::MultiplyForCoupon(int extra) {
    GameData* economy = GameData::Instance();
    if (!economy || economy->_coupon < 1) return false;
    if (!RunState::Current().house) {
        Fun::LogError("OfflineIncome: no restaurant is loaded; the multiplied income is not credited");
        return false;
    }
    // The coupon is spent even when extra is zero or negative; only the money is skipped then.
    economy->RefreshCoupon(-1);
    if (extra > 0) economy->RefreshMoney(extra);
    SaveOnce("the multiplied offline income");
    return true;
}
