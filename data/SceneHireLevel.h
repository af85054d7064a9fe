#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// Rows of the table package. Every column is text, also where it holds a number (readers parse
// it where they use it); a column the JSON lacks stays empty.

// One upgrade step of a staff member.
class HireLevel {
public:
    std::string level;
    std::string cost;
    std::string cost_type;
    std::string effect;
    std::string effect_type;
    std::string effect_num;

    static const RecordFields<HireLevel>& Fields();
};

// One staff member and its upgrade steps.
class HierarchyHireLevel {
public:
    std::string id;
    std::string name;
    std::string icon;
    std::string level;
    std::vector<HireLevel> levelData;

    static const RecordFields<HierarchyHireLevel>& Fields();
};

// The staff table of one restaurant (package entry "HireLevel").
class SceneHireLevel {
public:
    std::string sceneName;
    std::string sceneId;
    std::vector<HierarchyHireLevel> HireData;

    static const RecordFields<SceneHireLevel>& Fields();
};
