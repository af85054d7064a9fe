#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
#include "engine/Routine.h"
#include "engine/SpriteAtlas.h"
#include "startup/WWWRequest.h"

namespace engine {
class Image;
}

// The remote-configuration loader on the root object. It holds the two anchors of the game
// clock (Fun::GetServerDate), loads the base resources (the localisation table) first, and holds
// the accepted configuration and the tables of the table package, keyed by restaurant scene name
// (verResDict by resource path), in the package's order.
class XMLRoot : public engine::Component {
public:
    // The registered loader; null before OnInit or once it is destroyed.
    static XMLRoot* inst() { return _instance.Get(); }
    // Registers this component as inst and starts loading the base resources.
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

    // The device's local time when the loader was made; the server's "Date" once a reply brings one.
    DateTime serverTime = DateTime::Now();
    // Engine game time at which the configuration reply arrived; 0 until then.
    float startTime = 0.0f;

    // ---- Base resources ----
    // Name -> packaged path.
    std::map<std::string, std::string> loadDict{{"lang", "Lang/MultiLanguage.txt"}};
    // Names still to load.
    std::vector<std::string> loadList;
    // A base resource is on its way.
    bool loadxmling = false;

    // The download queue's callback; the name comes back as the value.
    void callbackLoadBase(const WWWRequestPtr& www, const std::any& sStyle);
    void readLangXml(std::string_view txt);

    // ---- Sprite atlases ----
    // Atlas name -> atlas; kept for the late-binding atlas requests.
    std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>, std::less<>> atlasDict;
    // The atlas `nm` of the download's bundle, kept under `nm` (the kept one when there is one).
    std::shared_ptr<const engine::SpriteAtlas> AssetBundleSpriteAtlasLoaded(const std::string& nm,
                                                                            const WWWRequestPtr& www);
    // The same from the raw bytes: a bundle is made for the atlas and unloaded again.
    std::shared_ptr<const engine::SpriteAtlas> SpriteAtlasLoaded(const std::string& nm, const WWWRequestPtr& www);
    void DestoryAtlas(std::string_view nm);
    // A sprite of "common_bilinear" / "common_point"; null when not there.
    std::shared_ptr<const engine::Sprite> GetAtlasSprite(std::string_view sName) const;
    std::shared_ptr<const engine::Sprite> GetAtlasSpritePoint(std::string_view sName) const;
    // Shows the atlas sprite on the image; an image that already shows a sprite is a content
    // mistake, logged unless it is a copy's.
    void SetAtlasSprite(engine::Image* img, std::string_view sName);
    void SetAtlasSpritePoint(engine::Image* img, std::string_view sName);

    // ---- Read by the loaders ----
    // Resource path -> versioned resource, from the package's "verres" entry.
    OrderedMap<std::string, VerResData> verResDict;
    std::optional<int> VerResVersion(std::string_view resurl) const;
    // Module versions of the hot-update layout (the configuration's "hotvers").
    std::map<std::string, int, std::less<>> hotvers;
    std::optional<int> HotVersion(std::string_view module) const;

private:
    engine::Routine LoadBaseRes();
    static void BaseResourcesDone();
    std::shared_ptr<const engine::Sprite> AtlasSprite(std::string_view atlas, std::string_view sName) const;
    void ShowAtlasSprite(engine::Image* img, std::string_view atlas, std::string_view sName);

    static inline engine::Handle<XMLRoot> _instance;
};
