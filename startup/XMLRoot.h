#pragma once

#include <memory>
#include <string>

#include "core/DateTime.h"
#include "data/OrderedMap.h"
#include "data/SceneBuildLevel.h"
#include "data/SceneCard.h"
#include "data/SceneData.h"
#include "data/SceneFoodLevel.h"
#include "data/SceneHireLevel.h"
#include "data/SceneStation.h"
#include "data/SceneUpTarget.h"
#include "data/VerResData.h"
#include "data/configJson.h"
#include "engine/Component.h"
#include "engine/Handle.h"

// The remote-configuration loader on the root object. It holds the two anchors of the game
// clock (Fun::GetServerDate), the accepted configuration and the tables of the table package,
// keyed by restaurant scene name (verResDict by resource path), in the package's order.
class XMLRoot : public engine::Component {
public:
    // The registered loader; null before OnInit or once it is destroyed.
    static XMLRoot* inst() { return _instance.Get(); }
    // Registers this component as inst.
    XMLRoot* OnInit();

    // The accepted remote configuration; null until one is accepted.
    std::shared_ptr<configJson> config;

    OrderedMap<std::string, SceneCard> cardDic;
    OrderedMap<std::string, SceneBuildLevel> buildLevelDic;
    OrderedMap<std::string, SceneFoodLevel> foodLevelDic;
    OrderedMap<std::string, SceneHireLevel> hireLevelDic;
    OrderedMap<std::string, SceneUpTarget> upTargetDic;
    OrderedMap<std::string, SceneStation> stationDic;
    OrderedMap<std::string, SceneData> sceneDataDic;
    OrderedMap<std::string, VerResData> verResDict;

    // The device's local time when the loader was made; the server's "Date" once a reply brings one.
    DateTime serverTime = DateTime::Now();
    // Engine game time at which the configuration reply arrived; 0 until then.
    float startTime = 0.0f;

private:
    static inline engine::Handle<XMLRoot> _instance;
};
