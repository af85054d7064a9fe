#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/SceneCard.h"
#include "data/UpDataBase.h"

// The level rows an upgrade record climbs, found in its restaurant's tables by exact names: a
// piece of furniture by its card's level and rarity (and only while it is placed), a staff member
// by its card's name, a dish by its name (the free dish has no card). One lookup for the HUD's red
// points and the three upgrade lists.
class UpgradeLevels {
public:
    // One row as the tables hold it: every column text.
    struct Row {
        std::string level;
        std::string cost;
        std::string effect_num;
    };

    // The record's rows in the restaurant; empty when its card, its table or (furniture) its
    // placement is missing. `why`, when given, says which.
    static std::optional<std::vector<Row>> Of(const UpDataBase& record, const std::string& scene,
                                              std::string* why = nullptr);
    // The rows of a card of the restaurant; a dish card by its name.
    static std::optional<std::vector<Row>> OfCard(const Card& card, const std::string& scene,
                                                  std::string* why = nullptr);
    // The restaurant's card of that name and kind ("1" furniture, "2" staff, "3" dish).
    static std::optional<Card> CardOf(const std::string& name, const std::string& type, const std::string& scene);

    // What is wrong with the restaurant's level tables, one line each: a cost that is no whole
    // number or is negative, levels that do not run 1, 2, 3 ... without a gap. Empty when sound.
    static std::vector<std::string> CheckRows(const std::string& scene);
};
