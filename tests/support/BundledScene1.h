/*
 * Turns one restaurant's rows in the JSON tables into the card, station and dish lists of
 * SceneContentCheck::Tables. SceneTables calls SceneRows once per table; that finds the file
 * through ContentDir, parses it and picks the rows by scene name. Nothing is cached, so each call
 * reads and parses its file again.
 */
#pragma once

// The first restaurant's bundled tables and scene, read straight from the source tree's
// content/ (tests that set the restaurant up by hand instead of booting the game).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "simulation/SceneContentCheck.h"

namespace bundled {

inline std::filesystem::path ContentDir() {
    const char* dir = std::getenv("RESTAURANT_SOURCE_DIR");
    // Without the variable the path is ./content, relative to the working directory.
    return std::filesystem::path(dir ? dir : ".") / "content";
}

inline std::filesystem::path Scene1BundlePath() {
    return ContentDir() / "server/en_android/res/verres/2/scene/scene1.se";
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that can't be opened adds nothing here, so the result is an empty string and not an
    // error.
    s << in.rdbuf();
    return s.str();
}

// A restaurant's rows of one table ("Cards2", "Station", "FoodLevel") under its member.
inline nlohmann::json SceneRows(const std::string& sceneName, const char* table, const char* member) {
    // Table "Station" is read from tables/1/Station_1.json. A missing file throws here, because
    // empty text is not valid JSON, while an unknown scene just gives an empty array.
    const auto all = nlohmann::json::parse(ReadFile(ContentDir() / "tables/1" / (std::string(table) + "_1.json")));
    for (const auto& scene : all)
        if (scene.value("sceneName", "") == sceneName) return scene.value(member, nlohmann::json::array());
    return nlohmann::json::array();
}
inline nlohmann::json Scene1Rows(const char* table, const char* member) { return SceneRows("scene1", table, member); }

// A restaurant's whole card table, station table and dish table.
inline SceneContentCheck::Tables SceneTables(const std::string& sceneName) {
    SceneContentCheck::Tables t;
    for (const auto& r : SceneRows(sceneName, "Cards2", "cardData")) {
        Card c;
        // An absent key becomes empty text, but a key holding a number or null throws, so the
        // tables must store numbers as strings.
        c.id = r.value("id", "");
        c.name = r.value("name", "");
        c.type = r.value("type", "");
        c.bind = r.value("bind", "");
        c.LEVEL = r.value("LEVEL", "");
        t.cards.push_back(c);
    }
    for (const auto& r : SceneRows(sceneName, "Station", "stationData")) {
        StationData s;
        s.id = r.value("id", "");
        s.name = r.value("name", "");
        s.needTime = r.value("needTime", "");
        s.targetBuild = r.value("targetBuild", "");
        t.stations.push_back(s);
    }
    for (const auto& r : SceneRows(sceneName, "FoodLevel", "foodData")) {
        HierarchyFoodLevel d;
        d.id = r.value("id", "");
        d.name = r.value("name", "");
        d.time = r.value("time", "");
        d.income = r.value("income", "");
        d.station = r.value("station", "");
        d.icon = r.value("icon", "");
        // The six values fill a level's fields by position, so their order must follow the
        // struct's declaration; as all are strings, a swapped pair would still compile.
        for (const auto& step : r.value("levelData", nlohmann::json::array()))
            d.levelData.push_back({step.value("level", ""), step.value("cost", ""), step.value("cost_type", ""),
                                   step.value("effect", ""), step.value("effect_type", ""),
                                   step.value("effect_num", "")});
        t.dishes.push_back(d);
    }
    return t;
}
inline SceneContentCheck::Tables Scene1Tables() { return SceneTables("scene1"); }

}  // namespace bundled
