#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "data/VerResData.h"
#include "data/configJson.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class CWebRequest;
class DB;
class NetLiving;
class ShareApi;
class UserData;

// The state of one run that the rules read: the accepted configuration and the tables of the
// table package (filled by the configuration loader, XMLRoot), the versioned-resource table, the
// game clock's anchors, the current restaurant, the rules' caches, the economy and the save
// store, the save files' and the configuration's run values, the clients' flags, the server
// addresses and the root object's account. It sits below the loader and the root so that data and simulation read
// it without reaching up; there is one per process, reset as a whole by Reset().
class RunState {
public:
    static RunState& Current();
    // The loader's configuration and tables; null while no configuration loader is registered
    // (the clock's owner), as the rules have nothing to read then. The owner may be any component:
    // a data-layer test that fills the tables itself registers one of its own.
    static RunState* Tables();
    // Everything back as a fresh start leaves it (the save store, registered by its owner, aside),
    // with the data layer's record-id counter and bad-word list. gameRoot::ResetRunState adds what
    // the layers above keep beside it.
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
    // Resource path -> versioned resource, from the package's "verres" entry.
    OrderedMap<std::string, VerResData> verResDict;

    // The restaurant being played (GameManager::houseHandle; none in the street) and its level
    // index (GameManager::levelIndex). The house is any component on the restaurant's scene object.
    engine::Handle<engine::Component> house;
    int levelIndex = 0;

    // The rules' caches (Common's names for them).
    std::string firstSceneName;
    std::string maxSceneName;
    OrderedMap<std::string, std::vector<Card>> sceneFurDataDic;
    OrderedMap<std::string, std::vector<Card>> sceneNpcDataDic;
    OrderedMap<std::string, std::vector<Card>> sceneFoodDataDic;
    OrderedMap<std::string, OrderedMap<int, std::vector<Card>>> levelCardDic;

    // ---- The economy and the save store ----
    // The player state (UserData::inst()); the live economy (GameData) shares its containers.
    // Null until the save store loads or makes it.
    std::shared_ptr<UserData> user;
    // The save store (DB::inst()): the store registers itself while it lives (its owner, the root
    // object, makes and ends it), so a reset leaves it alone.
    DB* saveStore = nullptr;

    // The save files' run state (tbl_db), the configuration copy's file key
    // (configJson::lan_sys()) and the auto-save period (configJson::gAutoSaveTime()).
    tbl_db::RunFiles saveFiles;
    std::string lanSys = "configJson";
    int autoSaveTime = 60;

    // ---- Clients' flags ----
    // The short-video platform client (ShareApi::inst()); made by the save store.
    std::shared_ptr<ShareApi> shareClient;
    // A new player's start was reported (TDAnalytic::isNewPlayer), and where the last
    // interstitial was asked for (TDAnalytic::interAdsLocation).
    bool analyticsNewPlayer = false;
    std::string interAdsLocation;

    // ---- Addresses (globalData's names for them) ----
    // The content server's resource root: the build's base, or the command line's, +
    // "/Corvanthelume/res".
    std::string resUrl;
    // The current resource root; empty until the configuration sets it.
    std::string nowResUrl;
    // The game server's base: only what the configuration names; empty turns uploads off.
    std::string webUrl;
    // The game server's request paths.
    std::string webLogin;
    std::string webSaveSvg;
    std::string webGameDB;
    // The addresses the build starts with.
    void ResetAddresses();

    // ---- The root object's account ----
    // The upload component; none while the root has not made it.
    engine::Handle<CWebRequest> uploader;
    // The account facade; null until the remote configuration is applied.
    std::shared_ptr<NetLiving> hero;
    // The advertising account id from the native layer; "" until it arrives.
    std::string accountId;
    // The device's low-memory verdict, read when the root is made; no value without a root.
    std::optional<bool> lowMemory;
    // No account: what a root that is gone (or not yet made) leaves.
    void ResetAccount();

    // The receivers bound to the ports (data/Port.h).
    PortTable ports;

private:
    RunState();
};
