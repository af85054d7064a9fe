#pragma once

#include <string>
#include <vector>

#include "data/SceneCard.h"
#include "data/SceneFoodLevel.h"
#include "data/SceneStation.h"
#include "engine/object/SceneObject.h"

class PrefabContainer;

// What a restaurant's set-up takes for granted about its scene and tables: every named point,
// enough stand points for the staff, a slot per furniture card, a station object per station row
// with distinct ids, a checkout with a queue line, the free dish, recipes that name stations, a
// template per dish and per guest. Set-up runs it first so a broken bundle or table is logged
// instead of failing later in the middle of play.
class SceneContentCheck {
public:
    struct Tables {
        std::vector<Card> cards;              // the restaurant's whole card table
        std::vector<StationData> stations;
        std::vector<HierarchyFoodLevel> dishes;
    };

    // The restaurant's rows from the loaded table package; empty lists when it has none.
    static Tables TablesOf(const std::string& sceneName);

    static constexpr const char* kLogPrefix = "场景内容检查：";

    // One line per problem, in a fixed order; empty when the content holds. A null prefab
    // container skips the template checks.
    static std::vector<std::string> Check(const engine::SceneObject* root, const Tables& tables,
                                          const PrefabContainer* prefabs);
    // Check, logging each problem as an error; true when there was none.
    static bool CheckAndLog(const engine::SceneObject* root, const Tables& tables, const PrefabContainer* prefabs);
};
