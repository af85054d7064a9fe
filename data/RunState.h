#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/ServerClock.h"
#include "data/OrderedMap.h"
#include "data/PortTable.h"
#include "data/SceneBuildLevel.h"
#include "data/SceneCard.h"
#include "data/SceneData.h"
#include "data/SceneFoodLevel.h"
#include "data/SceneHireLevel.h"
#include "data/SceneStation.h"
#include "data/SceneUpTarget.h"
#include "data/configJson.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// The state of one run that the rules read: the accepted configuration and the tables of the
// table package (filled by the configuration loader, XMLRoot, which keeps its names for them as
// references), the game clock's anchors, the current restaurant, and the rules' caches. It sits
// below the loader so that data and simulation read it without reaching up; there is one per
// process, reset as a whole by Reset().
class RunState {
public:
    static RunState& Current();
    // The loader's configuration and tables; null while no configuration loader is registered
    // (the clock's owner), as the rules have nothing to read then.
    static RunState* Tables();
    // Everything back as a fresh start leaves it, including the data layer's own statics (save
    // folder, auto-save period, player state). gameRoot::ResetRunState adds the layers above.
    static void Reset();
    // What a newly made configuration loader starts with: no configuration, empty tables, the
    // clock anchored at the device's time now (its owner unchanged).
    void ResetLoaderState();

    ServerClock& clock = ServerClock::Current();

    // The accepted remote configuration; null until one is accepted.
    std::shared_ptr<configJson> config;
    // Keyed by restaurant scene name, in the package's order.
    OrderedMap<std::string, SceneCard> cardDic;
    OrderedMap<std::string, SceneBuildLevel> buildLevelDic;
    OrderedMap<std::string, SceneFoodLevel> foodLevelDic;
    OrderedMap<std::string, SceneHireLevel> hireLevelDic;
    OrderedMap<std::string, SceneUpTarget> upTargetDic;
    OrderedMap<std::string, SceneStation> stationDic;
    OrderedMap<std::string, SceneData> sceneDataDic;

    // The restaurant being played (GameManager's _house; none in the street) and its level index
    // (GameManager's _levelIndex). The house is any component on the restaurant's scene object.
    engine::Handle<engine::Component> house;
    int levelIndex = 0;

    // The rules' caches (Common's names for them).
    std::string firstSceneName;
    std::string maxSceneName;
    OrderedMap<std::string, std::vector<Card>> sceneFurDataDic;
    OrderedMap<std::string, std::vector<Card>> sceneNpcDataDic;
    OrderedMap<std::string, std::vector<Card>> sceneFoodDataDic;
    OrderedMap<std::string, OrderedMap<int, std::vector<Card>>> levelCardDic;

    // The receivers bound to the ports (data/Port.h).
    PortTable ports;

    // The older advert bridge's leftovers (services/): the eCPM gate's floors and date (the date
    // is the class's first use until its init sets one) and the registered advert sample.
    struct EcpmGate {
        bool isinit = false;
        float cpecpm = 100.0f;
        float jlecpm = 100.0f;
        std::optional<DateTime> openTime;
    };
    EcpmGate ecpmGate;
    engine::Handle<engine::Component> adsSample;

private:
    RunState() = default;
};
