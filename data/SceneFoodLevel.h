#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// Rows of the table package. Every column is text, also where it holds a number (readers parse
// it where they use it); a column the JSON lacks stays empty.

// One upgrade step of a dish.
class FoodLevel {
public:
    std::string level;
    std::string cost;
    std::string cost_type;
    std::string effect;
    std::string effect_type;
    std::string effect_num;

    static const RecordFields<FoodLevel>& Fields();
};

// One dish. time and income are comma-separated lists whose first field is the base value (seconds
// per station, price); station lists the recipe's station ids in working order.
class HierarchyFoodLevel {
public:
    std::string id;
    std::string name;
    std::string time;
    std::string income;
    std::string station;
    std::string icon;
    std::string LEVEL;
    std::vector<FoodLevel> levelData;

    static const RecordFields<HierarchyFoodLevel>& Fields();
};

// The dish table of one restaurant (package entry "FoodLevel").
class SceneFoodLevel {
public:
    std::string sceneName;
    std::string sceneId;
    std::vector<HierarchyFoodLevel> foodData;

    static const RecordFields<SceneFoodLevel>& Fields();
};
