/*
 * Turns an upgrade record, its level rows and a wallet snapshot into an offer, then turns a press
 * on that offer into what to charge or show. Current() gathers money, diamonds and the exchange
 * text, Rule() decides from its arguments alone, and AtPress() runs Rule() again with fresh values
 * before letting a payment through. WayFor() answers for a bare cost by asking the economy
 * directly. Nothing here deducts money or diamonds; that is left to the caller.
 */
#include "data/UpgradePay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CFunc.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/SafeMath.h"

namespace {

// Compares cardNum as text with the decimal card count, so a stored "05" would not match 5. The
// first match wins; its exchange is handed on unparsed and checked in DiamondPriceAt().
std::optional<std::string> ExchangeRow() {
    const GameData* economy = GameData::Instance();
    const RunState* root = RunState::Tables();
    if (!economy || !root) return std::nullopt;
    const SceneUpTarget* targets = root->upTargetDic.get(Common::GetCurSceneName());
    if (!targets) return std::nullopt;
    const std::string cardNum = std::to_string(economy->CardNum());
    const auto row = std::find_if(targets->TargetData.begin(), targets->TargetData.end(),
                                  [&](const UpTarget& r) { return r.cardNum == cardNum; });
    if (row == targets->TargetData.end()) return std::nullopt;
    return row->exchange;
}

// Works on a copy and changes only state and fault, so the level, costText and whatever else was
// filled before the fault stay readable.
UpgradePay::Quote Hidden(UpgradePay::Quote quote, std::string fault) {
    quote.state = UpgradePay::State::Hidden;
    quote.fault = std::move(fault);
    return quote;
}

}  // namespace

std::optional<int> UpgradePay::DiamondPriceAt(int cost, const std::optional<std::string>& exchange) {
    if (!exchange) return std::nullopt;
    const auto rate = CFunc::ParseInt32(*exchange);
    if (!rate || *rate <= 0) return std::nullopt;
    // Dividing as floats keeps the fraction for ceil: cost 800 at rate 300 is 2.67, so 3 diamonds,
    // where an integer division would give 2.
    return SafeMath::TruncToInt(std::ceil(static_cast<float>(cost) / static_cast<float>(*rate)));
}

std::optional<int> UpgradePay::DiamondPrice(int cost) { return DiamondPriceAt(cost, ExchangeRow()); }

UpgradePay::Wallet UpgradePay::Current(bool advertsAllowed) {
    Wallet wallet;
    wallet.advertsAllowed = advertsAllowed;
    if (const GameData* economy = GameData::Instance()) {
        wallet.money = economy->Money();
        wallet.diamonds = economy->_diamond;
    }
    wallet.exchange = ExchangeRow();
    return wallet;
}

UpgradePay::Quote UpgradePay::Rule(const UpDataBase& record, const std::vector<UpgradeLevels::Row>* rows,
                                   const Wallet& wallet) {
    Quote quote;
    quote.level = record._level;
    if (!rows || rows->empty()) return Hidden(quote, "no level rows for \"" + record._name + "\"");
    const int count = static_cast<int>(rows->size());
    // At or past the last row: a shortened table never takes a level away.
    if (record._level >= count) {
        quote.state = State::Max;
        quote.nextLevel = count;
        return quote;
    }
    // A negative level counts as 0 and is offered level 1. With 5 rows, level 4 is offered 5,
    // while level 5 has already left as Max.
    quote.nextLevel = std::min(std::max(record._level, 0) + 1, count);
    const std::string next = std::to_string(quote.nextLevel);
    // Found by the level text, not by position, so row order is free but a gap in the levels hides
    // the offer.
    const auto row =
        std::find_if(rows->begin(), rows->end(), [&](const UpgradeLevels::Row& r) { return r.level == next; });
    if (row == rows->end()) return Hidden(quote, "no row for level " + next + " of \"" + record._name + "\"");
    quote.costText = row->cost;
    quote.effectNum = row->effect_num;
    const auto cost = CFunc::ParseInt32(row->cost);
    if (!cost || *cost < 0)
        return Hidden(quote, "level " + next + " of \"" + record._name + "\" costs \"" + row->cost + "\"");
    quote.price = *cost;
    // Worked out even when money will pay, since AtPress() compares it too.
    quote.diamondPrice = DiamondPriceAt(quote.price, wallet.exchange);
    // With price 800, exchange "300" and 500 money, 3 diamonds give Diamond; 2 diamonds leave
    // Advert or NoMoney.
    if (wallet.money >= quote.price)
        quote.state = State::Money;
    else if (quote.diamondPrice && wallet.diamonds >= *quote.diamondPrice)
        quote.state = State::Diamond;
    else if (wallet.advertsAllowed)
        quote.state = State::Advert;
    else
        quote.state = State::NoMoney;
    return quote;
}

UpgradePay::Outcome UpgradePay::OutcomeOf(State state) {
    switch (state) {
        case State::Money: return Outcome::PayMoney;
        case State::Diamond: return Outcome::PayDiamond;
        case State::Advert: return Outcome::Advert;
        case State::Max: return Outcome::MaxToast;
        case State::NoMoney: return Outcome::NoMoneyToast;
        case State::Hidden: break;
    }
    return Outcome::Nothing;
}

UpgradePay::Press UpgradePay::AtPress(const Quote& shown, const UpDataBase& record,
                                      const std::vector<UpgradeLevels::Row>* rows, const Wallet& now) {
    Press press;
    press.quote = Rule(record, rows, now);
    // A changed exchange rate alone refuses the press, even when money would pay. The outcome then
    // keeps its default, Nothing.
    const bool same = press.quote.state == shown.state && press.quote.nextLevel == shown.nextLevel &&
                      press.quote.price == shown.price && press.quote.diamondPrice == shown.diamondPrice;
    if (!same) {
        // Never sold below the price shown, nor at a price not shown.
        press.recomputed = true;
        return press;
    }
    press.outcome = OutcomeOf(press.quote.state);
    return press;
}

UpgradePay::Way UpgradePay::WayFor(int cost) {
    const GameData* economy = GameData::Instance();
    if (!economy) return Way::None;
    if (economy->CanPurchaseByMoney(static_cast<float>(cost))) return Way::Money;
    const auto diamonds = DiamondPrice(cost);
    if (diamonds && economy->CanPurchaseByDiamond(static_cast<float>(*diamonds))) return Way::Diamond;
    return Way::None;
}

bool UpgradePay::Payable(const UpDataBase& record, const std::string& scene) {
    // Without an economy the wallet reads 0 money, which would still pay a price of 0.
    if (!GameData::Instance()) return false;
    const auto rows = UpgradeLevels::Of(record, scene);
    const State state = Rule(record, rows ? &*rows : nullptr, Current(false)).state;
    return state == State::Money || state == State::Diamond;
}
