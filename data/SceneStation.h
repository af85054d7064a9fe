#pragma once

#include <string>
#include <vector>

#include "data/RecordJson.h"

// Rows of the table package. Every column is text, also where it holds a number (readers parse
// it where they use it); a column the JSON lacks stays empty.

// One station of a restaurant; targetBuild is the furniture piece it belongs to.
class StationData {
public:
    std::string id;
    std::string name;
    std::string needTime;
    std::string targetBuild;

    static const RecordFields<StationData>& Fields();
};

// The stations of one restaurant (package entry "Station").
class SceneStation {
public:
    std::string sceneName;
    std::string sceneId;
    std::vector<StationData> stationData;

    static const RecordFields<SceneStation>& Fields();
};
