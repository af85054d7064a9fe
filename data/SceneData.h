#pragma once

#include <string>

#include "data/RecordJson.h"

// One restaurant (package entry "scene1"); id "1" marks the first restaurant.
class SceneData {
public:
    std::string id;
    std::string name;
    std::string nameA;
    std::string unlcok;
    std::string icon;
    std::string bgm;

    static const RecordFields<SceneData>& Fields();
};
