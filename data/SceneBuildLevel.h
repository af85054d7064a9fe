#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// Rows of the table package. Every column is text, also where it holds a number (readers parse
// it where they use it); a column the JSON lacks stays empty.

// One upgrade step of a piece of furniture.
class BuildLevel {
public:
    std::string level;
    std::string cost;
    std::string cost_type;
    std::string effect;
    std::string effect_type;
    std::string effect_num;

    static const RecordFields<BuildLevel>& Fields();
};

// The upgrade ladder of furniture of one card level and rarity.
class HierarchyBuildLevel {
public:
    std::string LEVEL;
    std::string rare;
    std::vector<BuildLevel> levelData;

    static const RecordFields<HierarchyBuildLevel>& Fields();
};

// The furniture upgrade table of one restaurant (package entry "BuildLevel").
class SceneBuildLevel {
public:
    std::string sceneName;
    std::string sceneId;
    std::vector<HierarchyBuildLevel> BuildData;

    static const RecordFields<SceneBuildLevel>& Fields();
};
