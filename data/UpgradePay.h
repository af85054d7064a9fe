#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/UpDataBase.h"
#include "data/UpgradeLevels.h"

// How an upgrade's next level is paid: with the current restaurant's money when it holds enough,
// else with diamonds at the score-target row's exchange rate, else by a rewarded advert when
// adverts are allowed, else not at all. Shared by the HUD's red points and the upgrade lists. A
// restaurant without a target row for the current card count, or with a rate of 0 or less, has
// no diamond price: diamonds then pay nothing. Every question is answered quietly (the lists ask
// it on each binding); a fault is handed back for the caller to log.
class UpgradePay {
public:
    enum class Way { None = 0, Money = 1, Diamond = 2 };

    // The view a pay button shows. Hidden: nothing can be offered (no rows, a missing next row, a
    // cost that is no whole number or is negative).
    enum class State { Hidden = 0, Money = 1, Diamond = 2, Advert = 3, NoMoney = 4, Max = 5 };

    // What pays, as the rule reads it.
    struct Wallet {
        int money = 0;
        int diamonds = 0;
        bool advertsAllowed = false;
        // The exchange column of the restaurant's target row for the current card count, as text;
        // empty without a row.
        std::optional<std::string> exchange;
    };

    // The offer for one record.
    struct Quote {
        State state = State::Hidden;
        // The record's level the offer was made at, and the level offered.
        int level = 0;
        int nextLevel = 0;
        int price = 0;
        std::optional<int> diamondPrice;
        // The next row's columns as stored.
        std::string costText;
        std::string effectNum;
        // Why the offer is Hidden; empty otherwise.
        std::string fault;
    };

    enum class Outcome { Nothing = 0, PayMoney = 1, PayDiamond = 2, Advert = 3, MaxToast = 4, NoMoneyToast = 5 };

    struct Press {
        Outcome outcome = Outcome::Nothing;
        // The offer acted on, or the new one to show when the shown one no longer holds.
        Quote quote;
        bool recomputed = false;
    };

    // The offer for the record over its rows (null: none found) with this wallet. A record at or
    // above the last row is at its maximum.
    static Quote Rule(const UpDataBase& record, const std::vector<UpgradeLevels::Row>* rows, const Wallet& wallet);
    // A press on the shown offer: the rule is asked again with the record and wallet of now, and
    // acts only when it still offers the same; else the new offer is handed back to be shown.
    static Press AtPress(const Quote& shown, const UpDataBase& record, const std::vector<UpgradeLevels::Row>* rows,
                         const Wallet& now);
    // The state shown as the outcome of a press on it.
    static Outcome OutcomeOf(State state);

    // The current restaurant's money and diamonds and its exchange row for the current card count.
    static Wallet Current(bool advertsAllowed);
    // cost / exchange rounded up; empty when the exchange is missing, no integer, or not positive.
    static std::optional<int> DiamondPriceAt(int cost, const std::optional<std::string>& exchange);

    // Money first, then diamonds; None when neither pays (or there is no economy).
    static Way WayFor(int cost);
    static bool CanPay(int cost) { return WayFor(cost) != Way::None; }
    // DiamondPriceAt with the current restaurant's row.
    static std::optional<int> DiamondPrice(int cost);
    // The record can be paid now with money or diamonds (the HUD's red points).
    static bool Payable(const UpDataBase& record, const std::string& scene);
};
