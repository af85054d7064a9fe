#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/ServerClock.h"
#include "data/ConfigLoaderPort.h"
#include "data/KeyEvents.h"
#include "data/OrderedMap.h"
#include "data/RunState.h"
#include "data/VerResData.h"
#include "data/configJson.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/web/WebRequest.h"
#include "startup/JsonPackage.h"
#include "startup/WWWRequest.h"

namespace engine {
class AssetBundle;
class Image;
class SceneObject;
}

// The remote-configuration loader on the root object. It sets the two anchors of the game
// clock (Fun::GetServerDate), loads the base resources (the localisation table) first, and fills
// the accepted configuration and the tables of the table package, keyed by restaurant scene name
// (the versioned-resource table by resource path), in the package's order. From its Awake on it
// answers the records' requests for its sound templates (ConfigLoaderPort).
class XMLRoot : public engine::Component, public ConfigLoaderPort {
public:
    // The registered loader; null before OnInit or once it is destroyed.
    static XMLRoot* inst() { return _instance.Get(); }
    // Registers this component as inst and starts loading the base resources.
    XMLRoot* OnInit();

    // A new loader starts from an empty configuration and tables, the clock anchored now.
    XMLRoot();
    void Awake() override;
    void OnDestroy() override;
    // ---- ConfigLoaderPort ----
    engine::Handle<engine::SceneObject> SoundTemplate(std::string_view name) const override;

    // What it fills lives in the run's RunState, so that the rules read it without the loader:
    // the accepted configuration (config), the tables (cardDic, ...) and the versioned-resource
    // table. The game clock's anchors are ServerClock's, which OnInit makes this loader own.

    // ---- Remote configuration ----
    // Set when the request or the fallback fails; cleared before each request.
    bool loaderror = false;
    // Retries asked for by the network-error panel.
    int errornum = 0;
    // Cache-busting value after "?t=".
    std::string ConfigCdnVer;
    // Real time at which the request was sent.
    float cdnTime = 0.0f;
    // Time-outs of the configuration request: a server that stalls falls back to the saved copy
    // instead of holding the start.
    engine::WebRequestSettings configRequestSettings = DefaultConfigRequestSettings();
    static engine::WebRequestSettings DefaultConfigRequestSettings();

    // Builds the URL from the built-in base and the language folder and requests "game.json".
    void LoadCdnConfig();
    // The retry entry: clears loaderror and asks again.
    void LoadCdnVer();
    // ---- ConfigLoaderPort: the network-error panel's retry ----
    bool RetryConfig() override;
    // The configuration request is under way (from the send to the configuration applied or given up).
    bool configRequesting = false;
    // No configuration from the server nor the saved copy: the network-error panel offers a retry.
    void ShowConfigError();
    // A configuration applied: the update notice compares the app's version with its "apkver".
    void CheckAppUpdate();
    // The request: accepts a body with the quoted word "suc", anchors the clock on its "Date"
    // header, saves a "suc" copy, and falls back to the saved copy; then applies it.
    engine::Routine HttpCdnConfigGet(std::string url);
    // A configuration from text; null on a parse error (logged for the server's copy, isLocal 1).
    static std::shared_ptr<configJson> initCdnConfig(std::string_view result, int isLocal);
    // Applies the accepted configuration: player records, auto-save period, addresses, channel,
    // account facade, then the table package.
    void CdnConfigLoadOver();
    int configLoads = 0;

    // ---- Table package ----
    // Entry base name -> highest version listed by "verjsons".
    JsonPackage::PkgVerList pkgverList;
    KeyEvents keyEvents;
    std::vector<KeyEventList> keyEventList;
    UnlockMB unlockMB;
    // Set when the last package could not be decompressed or parsed.
    bool pkgUnreadable = false;
    // The unusable cached package was deleted once this start and the next source asked for.
    bool pkgRetried = false;
    // The package the content check decoded last, with the compressed bytes it came from, so that
    // ProcessPKG does not decompress and split the same download again. Taken by ProcessPKG.
    std::vector<std::uint8_t> checkedPkgBytes;
    std::optional<PkgInfo> checkedPkg;
    // The content check of the package download: decodes and keeps the result for ProcessPKG.
    bool CheckPackage(std::span<const std::uint8_t> bytes, std::string* why);

    // "res/pkg/" + pkgver + "/pkg.data"
    static std::string PackagePath(int pkgver);
    // Requests the package of the configuration's pkgver through the tiered loader.
    void LoadJsonData();
    // The loader's callback: processes the package, then the UI set-up and the hand-over.
    void LoadPkgDataBack(const std::string& spath, const std::any& param);
    // Decompresses, parses, filters and dispatches; true when every entry was handled. A package
    // that cannot be read sets pkgUnreadable; one of another version than the configuration's
    // fills nothing.
    bool ProcessPKG(std::span<const std::uint8_t> _d);
    bool LoadBuildJsonConfig(std::string_view text);
    bool LoadCardJsonConfig(std::string_view text);
    bool LoadFoodLevelJsonConfig(std::string_view text);
    bool LoadHireLevelJsonConfig(std::string_view text);
    bool LoadUpTargetJsonConfig(std::string_view text);
    bool LoadStationJsonConfig(std::string_view text);
    bool LoadSceneDataJsonConfig(std::string_view text);
    bool LoadVerResJsonConfig(std::string_view text);
    bool ShieldTxt(std::string_view text);
    // 1 found, 2 nothing for this app, 0 error.
    int LoadKeyEvents(std::string_view text);
    int LoadUnlockMB(std::string_view text);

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

    // Sound name -> its object template, from the "soundcomm" bundle; read by the player sound.
    std::map<std::string, engine::Handle<engine::SceneObject>, std::less<>> soundsPerfabDict;
    // The "font" bundle, kept loaded.
    engine::Handle<engine::AssetBundle> fontBundle;
    // Asset file name -> its object template, from item bundles; a later one replaces it.
    std::map<std::string, engine::Handle<engine::SceneObject>, std::less<>> prefabDict;
    // Every template of the download's bundle, under the text between its path's last "/" and
    // last "."; a download without a bundle is logged and adds nothing.
    void dictSoundInit(const WWWRequestPtr& www);
    void InitFontRes(const WWWRequestPtr& www);
    void LoadItemPrefabCallBack(const WWWRequestPtr& www);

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
    // The version of a resource path in the run's versioned-resource table (RunState::verResDict).
    std::optional<int> VerResVersion(std::string_view resurl) const;
    // Module versions of the hot-update layout (the configuration's "hotvers").
    std::map<std::string, int, std::less<>> hotvers;
    std::optional<int> HotVersion(std::string_view module) const;

    // The game clock from the configuration reply's "Date" header; none for a reply from a
    // "192.168" address (a developer's LAN server, whose clock is not trusted) or a bad date.
    static std::optional<DateTime> ReplyServerTime(std::string_view url, const std::optional<std::string>& date);

private:
    engine::Routine LoadBaseRes();
    static void BaseResourcesDone();
    std::shared_ptr<const engine::Sprite> AtlasSprite(std::string_view atlas, std::string_view sName) const;
    void ShowAtlasSprite(engine::Image* img, std::string_view atlas, std::string_view sName);

    static inline engine::Handle<XMLRoot> _instance;
};
