/*
 * Finds the level rows for an upgrade record or a card and checks the tables they come from. Of
 * turns a record into a card, testing placement for furniture, and OfCard picks the table by the
 * card's type. Each table kind has its own level type, so RowsOf copies the rows into one common
 * form. A failed lookup ends in Missing, which gives the reason and an empty result.
 */
#include "data/UpgradeLevels.h"

#include <algorithm>

#include "core/CFunc.h"
#include "data/GameData.h"
#include "data/RunState.h"

namespace {

// Works for any level type with these three text columns. The rows are copies, so they stay valid
// apart from the tables.
template <class Level>
std::vector<UpgradeLevels::Row> RowsOf(const std::vector<Level>& levels) {
    std::vector<UpgradeLevels::Row> rows;
    rows.reserve(levels.size());
    for (const Level& l : levels) rows.push_back({l.level, l.cost, l.effect_num});
    return rows;
}

// Lets a caller set the reason and return in one statement. On success nothing writes to why, so
// it keeps whatever text it had.
std::optional<std::vector<UpgradeLevels::Row>> Missing(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

// Rows count from 1, so the second row must have level "2"; the comparison is by text, and "02" is
// reported. Both checks run for each row, so one row can add two problems.
template <class Level>
void CheckLadder(const std::string& what, const std::vector<Level>& levels, std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        if (l.level != std::to_string(i + 1))
            problems.push_back(what + ": row " + std::to_string(i + 1) + " has level \"" + l.level + "\"");
        const auto cost = CFunc::ParseInt32(l.cost);
        // A cost of 0 passes; text that does not parse and negative numbers are reported.
        if (!cost || *cost < 0)
            problems.push_back(what + ": level \"" + l.level + "\" costs \"" + l.cost + "\"; it cannot be bought");
    }
}

}  // namespace

// Type and name must both match, since cards of different kinds share one list. The first match is
// returned as a copy.
std::optional<Card> UpgradeLevels::CardOf(const std::string& name, const std::string& type, const std::string& scene) {
    const RunState* tables = RunState::Tables();
    const SceneCard* cards = tables ? tables->cardDic.get(scene) : nullptr;
    if (!cards) return std::nullopt;
    for (const Card& card : cards->cardData)
        if (card.type == type && card.name == name) return card;
    return std::nullopt;
}

std::optional<std::vector<UpgradeLevels::Row>> UpgradeLevels::OfCard(const Card& card, const std::string& scene,
                                                                     std::string* why) {
    const RunState* tables = RunState::Tables();
    if (!tables) return Missing(why, "no tables");
    // Furniture is matched by level and rarity, not by name, so pieces that agree in both share
    // one set of rows.
    if (card.type == "1") {
        const SceneBuildLevel* table = tables->buildLevelDic.get(scene);
        if (table)
            for (const auto& row : table->BuildData)
                if (row.LEVEL == card.LEVEL && row.rare == card.rare) return RowsOf(row.levelData);
        // Reached both when the restaurant has no table and when no row matches; the reason reads
        // the same.
        return Missing(why, "no furniture table of level \"" + card.LEVEL + "\", rarity \"" + card.rare + "\"");
    }
    if (card.type == "2") {
        const SceneHireLevel* table = tables->hireLevelDic.get(scene);
        if (table)
            for (const auto& row : table->HireData)
                if (row.name == card.name) return RowsOf(row.levelData);
        return Missing(why, "no staff table named \"" + card.name + "\"");
    }
    // Dishes, with or without a card: by the dish's name.
    const SceneFoodLevel* table = tables->foodLevelDic.get(scene);
    // Any type other than "1" and "2" ends up here, not just "3".
    if (table)
        for (const auto& row : table->foodData)
            if (row.name == card.name) return RowsOf(row.levelData);
    return Missing(why, "no dish table named \"" + card.name + "\"");
}

std::optional<std::vector<UpgradeLevels::Row>> UpgradeLevels::Of(const UpDataBase& record, const std::string& scene,
                                                                 std::string* why) {
    switch (record._dataType) {
        case EUpDataType::Fur: {
            const std::optional<Card> card = CardOf(record._name, "1", scene);
            if (!card) return Missing(why, "no furniture card named \"" + record._name + "\"");
            const GameData* economy = GameData::Instance();
            const auto* placed = economy ? economy->_unlockFurnitureDic->get(scene) : nullptr;
            const auto id = CFunc::ParseInt32(card->id);
            // Placement is looked up in the given scene, which need not be the current one. A card
            // with id "12" needs 12 in that scene's list; no economy data, no list or an
            // unreadable id also counts as not placed.
            if (!placed || !id || std::find(placed->begin(), placed->end(), *id) == placed->end())
                return Missing(why, "furniture \"" + record._name + "\" is not placed");
            return OfCard(*card, scene, why);
        }
        case EUpDataType::Npc: {
            const std::optional<Card> card = CardOf(record._name, "2", scene);
            if (!card) return Missing(why, "no staff card named \"" + record._name + "\"");
            return OfCard(*card, scene, why);
        }
        case EUpDataType::Food: {
            Card dish;
            dish.type = "3";
            dish.name = record._name;
            return OfCard(dish, scene, why);
        }
        // Leaves the switch for the shared "no kind" answer below, as a value outside the enum
        // would.
        case EUpDataType::None: break;
    }
    return Missing(why, "record \"" + record._name + "\" has no kind");
}

// An empty result also comes back when no tables are loaded or the restaurant has none, so it does
// not prove that rows exist.
std::vector<std::string> UpgradeLevels::CheckRows(const std::string& scene) {
    std::vector<std::string> problems;
    const RunState* tables = RunState::Tables();
    if (!tables) return problems;
    if (const SceneBuildLevel* t = tables->buildLevelDic.get(scene))
        for (const auto& row : t->BuildData)
            CheckLadder("furniture table " + row.LEVEL + "/" + row.rare, row.levelData, problems);
    if (const SceneHireLevel* t = tables->hireLevelDic.get(scene))
        for (const auto& row : t->HireData) CheckLadder("staff table \"" + row.name + "\"", row.levelData, problems);
    if (const SceneFoodLevel* t = tables->foodLevelDic.get(scene))
        for (const auto& row : t->foodData) CheckLadder("dish table \"" + row.name + "\"", row.levelData, problems);
    return problems;
}
