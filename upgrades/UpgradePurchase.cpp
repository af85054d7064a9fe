/*
 * Changes the player's upgrade records, either for a price or as an advert's reward. Buy rechecks
 * the shown offer, takes the price, levels and saves; for an advert it changes nothing, and the
 * caller keeps what RequestFor returns until Grant checks it against the present record. Both ways
 * run Level before SaveOnce, so the write comes after the new level is in memory.
 */
#include "upgrades/UpgradePurchase.h"

#include <memory>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/UpgradeLevels.h"
#include "data/UserData.h"
#include "engine/system/Log.h"

std::shared_ptr<UpDataBase> UpgradePurchase::Level(const UpDataBase& record, int nextLevel,
                                                   const std::string& effectNum) {
    // Text that is no number counts as 0, so the level still rises while the value stays. A value
    // of 10 with the effect "2.5" becomes 12.5.
    const float effect = CFunc::ParseFloat(effectNum).value_or(0.0f);
    auto levelled = std::make_shared<UpDataBase>(record._name, record._dataType, nextLevel, record._valueType,
                                                 record._buffData + effect);
    UpDataMap* records = UserData::inst()->upDataDic().get(Common::GetCurSceneName());
    // The map entry gets a new object and the old one is left unaltered, so a pointer fetched
    // earlier still shows the old level; fetch the record again after a purchase.
    if (records) records->insert_or_assign(record._name, levelled);
    return levelled;
}

bool UpgradePurchase::SaveOnce() {
    // Marked before the write, so a failed one leaves the state due for the next save.
    UserData::inst()->SetNeedsave(true);
    if (UserData::saveuserData("update")) return true;
    Fun::LogError("UpgradePurchase: the player state was not written; it is tried again at the next save");
    return false;
}

UpgradePurchase::Result UpgradePurchase::Buy(const std::string& name, const UpgradePay::Quote& shown,
                                             bool advertsAllowed) {
    Result result;
    GameData* economy = GameData::Instance();
    const std::shared_ptr<UpDataBase> record = UpDataBase::GetUpData(name);
    if (!economy || !record) {
        Fun::LogError("UpgradePurchase: no record \"" + name + "\" to upgrade in " + Common::GetCurSceneName());
        return result;
    }
    const std::string scene = Common::GetCurSceneName();
    const auto rows = UpgradeLevels::Of(*record, scene);
    result.press = UpgradePay::AtPress(shown, *record, rows ? &*rows : nullptr, UpgradePay::Current(advertsAllowed));
    const UpgradePay::Quote& quote = result.press.quote;
    if (result.press.outcome == UpgradePay::Outcome::PayMoney) {
        economy->RefreshMoney(-quote.price);
    } else if (result.press.outcome == UpgradePay::Outcome::PayDiamond && quote.diamondPrice) {
        economy->RefreshDiamond(-*quote.diamondPrice);
    } else {
        // Adverts, toasts and a diamond outcome without a price leave here with levelled false and
        // nothing taken.
        return result;
    }
    Level(*record, quote.nextLevel, quote.effectNum);
    result.levelled = true;
    // Read by people and by the headless run's log.
    engine::Log::Info("Upgrade bought: \"" + name + "\" level " + std::to_string(quote.nextLevel) + " in " + scene);
    result.saved = SaveOnce();
    return result;
}

UpgradePurchase::Request UpgradePurchase::RequestFor(const UpDataBase& record, const UpgradePay::Quote& quote) {
    return Request{Common::GetCurSceneName(), record._name,   record._dataType, record._level,
                   quote.nextLevel,           quote.effectNum};
}

bool UpgradePurchase::Grant(const Request& request) {
    const std::string scene = Common::GetCurSceneName();
    const auto refuse = [&](const std::string& why) {
        Fun::LogWarning("UpgradePurchase: the advert's reward for \"" + request.name + "\" of " + request.scene +
                        " is not given: " + why);
        return false;
    };
    if (!UserData::inst()) return refuse("no player state");
    if (scene != request.scene) return refuse("the restaurant is now " + scene);
    const std::shared_ptr<UpDataBase> record = UpDataBase::GetUpData(request.name);
    if (!record || record->_dataType != request.kind) return refuse("the record is gone");
    // Keeps one level from being given twice: asked at level 4 for 5, and bought with money to 5
    // meanwhile, the reward finds 5 instead of 4 and is refused.
    if (record->_level != request.level) return refuse("the record changed meanwhile");
    const auto rows = UpgradeLevels::Of(*record, scene);
    // The advert pays; only the rows matter.
    const UpgradePay::Quote now = UpgradePay::Rule(*record, rows ? &*rows : nullptr, UpgradePay::Wallet{});
    // A lack of money in the empty wallet is no reason to refuse; only these two states mean there
    // is no level to give.
    if (now.state == UpgradePay::State::Max || now.state == UpgradePay::State::Hidden)
        return refuse("the record is at its maximum or has no next row");
    // effectNum is compared as text, so "2" and "2.0" count as a change.
    if (now.nextLevel != request.nextLevel || now.effectNum != request.effectNum)
        return refuse("the level table changed");
    Level(*record, request.nextLevel, request.effectNum);
    engine::Log::Info("Upgrade bought: \"" + request.name + "\" level " + std::to_string(request.nextLevel) + " in " +
                      scene + " by an advert");
    SaveOnce();
    return true;
}
