#pragma once

#include <optional>
#include <string>

#include "data/UpDataBase.h"
#include "data/UpgradePay.h"

// Buying an upgrade level is one step: the offer shown is checked again against the record and
// the balances of now, the price is taken and the level added in memory, and the player state is
// saved once, so a stop at any moment leaves the purchase paid and levelled or neither. The
// screens animate afterwards from what came back.
class UpgradePurchase {
public:
    // What a rewarded advert is for, remembered at its request: the list cells that asked are
    // rebound by the recycling lists while it plays, so the reward never asks them.
    struct Request {
        std::string scene;
        std::string name;
        EUpDataType kind = EUpDataType::None;
        int level = 0;
        int nextLevel = 0;
        std::string effectNum;
    };

    struct Result {
        UpgradePay::Press press;
        // The level was bought and the record now holds it.
        bool levelled = false;
        // Written to disk (false: it stays marked and the next save tries again, logged).
        bool saved = false;
    };

    // A press on the shown offer of the current restaurant's record of that name. Pays and levels
    // on money or diamonds; any other outcome changes nothing (the caller shows the advert, the
    // toast, or the recomputed offer).
    static Result Buy(const std::string& name, const UpgradePay::Quote& shown, bool advertsAllowed);
    // The request for an advert offered on this record.
    static Request RequestFor(const UpDataBase& record, const UpgradePay::Quote& quote);
    // The advert's reward: levels the record without payment only while the restaurant is the
    // one asked for and the record is still at the requested level, below its maximum, with the
    // same next row. False (logged) otherwise.
    static bool Grant(const Request& request);

private:
    // The new level in memory; the record's value grows by the row's effect.
    static std::shared_ptr<UpDataBase> Level(const UpDataBase& record, int nextLevel, const std::string& effectNum);
    static bool SaveOnce();
};
