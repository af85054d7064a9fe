/*
 * Brings the game from launch to the point where its main screen can open. OnInit starts the base
 * resources; separately, LoadCdnConfig fetches game.json, falls back to the copy kept by tbl_db,
 * and ends in CdnConfigLoadOver, which applies the settings and asks for the table package. That
 * package is checked, decoded and split into entries whose loaders fill the dictionaries of
 * RunState. The order matters, because the configuration supplies both the resource root and the
 * package version that the package request uses.
 */
#include "startup/XMLRoot.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "core/FunManager.h"
#include "data/DB.h"
#include "data/Port.h"
#include "data/RecordSax.h"
#include "data/tbl_db.h"
#include "engine/content/AssetBundle.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Application.h"
#include "engine/system/BoundedJson.h"
#include "engine/system/FileIO.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Image.h"
#include "screens/UIMain.h"
#include "screens/UINetErr.h"
#include "screens/UIUpdate.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/LoadRoot.h"
#include "startup/WWWRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"
#include "upgrades/UIDrawCard.h"

namespace {
// These texts are the names by which the methods can be invoked, as Invoke("LoadJsonData") and
// CancelInvoke("LoadCdnConfig") do below. Renaming a method means keeping its text and those calls
// in step.
const bool registered = engine::TypeRegistry::Register<XMLRoot>("XMLRoot")
                            .Message("LoadCdnConfig", &XMLRoot::LoadCdnConfig)
                            .Message("LoadCdnVer", &XMLRoot::LoadCdnVer)
                            .Message("LoadJsonData", &XMLRoot::LoadJsonData)
                            .Done();
}

XMLRoot::XMLRoot() { RunState::Current().ResetLoaderState(); }

void XMLRoot::Awake() { Port<ConfigLoaderPort>::Bind(*this); }

void XMLRoot::OnDestroy() { Port<ConfigLoaderPort>::Unbind(*this); }

engine::Handle<engine::SceneObject> XMLRoot::SoundTemplate(std::string_view name) const {
    auto found = soundsPerfabDict.find(name);
    return found == soundsPerfabDict.end() ? engine::Handle<engine::SceneObject>() : found->second;
}

XMLRoot* XMLRoot::OnInit() {
    _instance = this;
    ServerClock::Current().owner = this;
    // Cleared before the routine starts, since LoadBaseRes requests nothing while this flag is
    // set.
    loadxmling = false;
    StartRoutine(LoadBaseRes(), "LoadBaseRes");
    return this;
}

// No value means that the table does not list the resource, which callers can tell apart from a
// listed version 0.
std::optional<int> XMLRoot::VerResVersion(std::string_view resurl) const {
    auto found = RunState::Current().verResDict.find(resurl);
    return found == RunState::Current().verResDict.end() ? std::nullopt : std::optional<int>(found->second.ver);
}

std::optional<int> XMLRoot::HotVersion(std::string_view module) const {
    auto found = hotvers.find(module);
    return found == hotvers.end() ? std::nullopt : std::optional<int>(found->second);
}

void XMLRoot::BaseResourcesDone() {
    if (gameRoot* root = gameRoot::inst()) root->InitUIRes();
}

// Requests the resources of loadDict one at a time. loadxmling is the gate: it is set before a
// request and cleared by callbackLoadBase, which also takes the name off loadList, and this loop
// looks at both once a frame.
engine::Routine XMLRoot::LoadBaseRes() {
    loadList.clear();
    for (const auto& [name, path] : loadDict) loadList.push_back(name);
    if (loadList.empty()) {
        BaseResourcesDone();
        co_return;
    }
    co_await engine::WaitForNextFrame{};
    while (true) {
        if (!loadxmling) {
            if (loadList.empty()) {
                BaseResourcesDone();
                co_return;
            }
            loadxmling = true;
            const std::string name = loadList.front();
            const std::string path = loadDict[name];
            if (WWWRoot* queue = WWWRoot::inst()) {
                // The download may finish after this component is destroyed, so the callback goes
                // through a handle and does nothing once the handle is empty.
                engine::Handle<XMLRoot> self(this);
                queue->Load(
                    path,
                    [self](const WWWRequestPtr& www, const std::any& parm) {
                        if (XMLRoot* root = self.Get()) root->callbackLoadBase(www, parm);
                    },
                    name, false);
            } else {
                // The failure is delivered by hand so that the name leaves loadList and the gate
                // opens again; otherwise the loop would wait for a callback that never comes.
                callbackLoadBase(WWWRequest::Failed(path, "no download queue"), name);
            }
            // The callback may already have run inside Load, for a held download or a refused
            // path, so the list can be empty at this point without waiting another frame.
            if (loadList.empty()) {
                BaseResourcesDone();
                co_return;
            }
        }
        co_await engine::WaitForNextFrame{};
    }
}

void XMLRoot::callbackLoadBase(const WWWRequestPtr& www, const std::any& sStyle) {
    loadxmling = false;
    const std::string* name = std::any_cast<std::string>(&sStyle);
    const std::string key = name ? *name : std::string();
    if (auto it = std::find(loadList.begin(), loadList.end(), key); it != loadList.end()) loadList.erase(it);
    // The name is off the list by now, so a failed resource is logged and passed over and does not
    // hold up the others.
    if (!www || !www->isSuccess()) {
        Fun::LogError("URL下载失败了" + key);
        return;
    }
    // The sound, atlas and font bundles are not listed base resources of this build.
    if (key == "lang") readLangXml(www->text());
    else if (key == "soundcomm") dictSoundInit(www);
    else if (key == "common_bilinear" || key == "common_point") AssetBundleSpriteAtlasLoaded(key, www);
    else if (key == "font") InitFontRes(www);
}

namespace {
// Each template of the bundle by its file name; false (logged) without a bundle.
bool AddTemplates(const WWWRequestPtr& www, std::map<std::string, engine::Handle<engine::SceneObject>, std::less<>>& into,
                  std::string_view what) {
    engine::AssetBundle* bundle = www && www->isSuccess() ? www->assetBundle() : nullptr;
    if (!bundle) {
        Fun::LogError(std::string("XMLRoot: no bundle for the ") + std::string(what) +
                      (www ? " from " + www->url() : std::string()));
        return false;
    }
    for (const std::string& path : bundle->GetAllAssetNames()) {
        // Keyed by file name alone: templates of the same name in two folders share one key, and
        // the one listed later replaces the earlier.
        if (engine::SceneObject* object = bundle->LoadTemplate(path)) into[Fun::GetFileName(path)] = object;
    }
    return true;
}
}  // namespace

void XMLRoot::dictSoundInit(const WWWRequestPtr& www) { AddTemplates(www, soundsPerfabDict, "sounds"); }

void XMLRoot::LoadItemPrefabCallBack(const WWWRequestPtr& www) { AddTemplates(www, prefabDict, "item templates"); }

void XMLRoot::InitFontRes(const WWWRequestPtr& www) {
    engine::AssetBundle* bundle = www && www->isSuccess() ? www->assetBundle() : nullptr;
    if (!bundle) {
        Fun::LogError("XMLRoot: no bundle for the fonts");
        return;
    }
    fontBundle = bundle;
}

void XMLRoot::readLangXml(std::string_view txt) {
    GPLocalizeMgr* mgr = GPLocalizeMgr::inst();
    if (!mgr) {
        Fun::LogError("XMLRoot: no localisation manager for the language table");
        return;
    }
    mgr->InitData(txt);
    Fun::Log("Localisation table loaded: " + std::to_string(mgr->localizedText().size()) + " texts" +
             (mgr->isReady ? "" : " (not ready)"));
}

std::shared_ptr<const engine::SpriteAtlas> XMLRoot::AssetBundleSpriteAtlasLoaded(const std::string& nm,
                                                                                const WWWRequestPtr& www) {
    // The first atlas stored under a name wins and the new download is not looked at. To load a
    // newer one, DestoryAtlas has to be called for that name first.
    if (auto kept = atlasDict.find(nm); kept != atlasDict.end()) return kept->second;
    engine::AssetBundle* bundle = www ? www->assetBundle() : nullptr;
    if (!bundle) {
        Fun::LogError("XMLRoot: no bundle for the atlas " + nm);
        return nullptr;
    }
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>(nm);
    if (!atlas) {
        Fun::LogError("XMLRoot: the bundle " + bundle->name() + " has no atlas " + nm);
        return nullptr;
    }
    atlasDict[nm] = atlas;
    return atlas;
}

std::shared_ptr<const engine::SpriteAtlas> XMLRoot::SpriteAtlasLoaded(const std::string& nm, const WWWRequestPtr& www) {
    if (auto kept = atlasDict.find(nm); kept != atlasDict.end()) return kept->second;
    if (!www || !www->isSuccess()) return nullptr;
    // Unlike AssetBundleSpriteAtlasLoaded, which uses the bundle already attached to the download,
    // this loads a temporary bundle from the raw bytes.
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(www->bytes(), "atlas:" + nm);
    if (!bundle) return nullptr;
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>(nm);
    // The bundle is released before the atlas is tested, so it goes on the failure path too;
    // passing false keeps the objects that were loaded from it.
    bundle->Unload(false);
    if (!atlas) {
        Fun::LogError("XMLRoot: the download " + www->url() + " has no atlas " + nm);
        return nullptr;
    }
    atlasDict[nm] = atlas;
    return atlas;
}

void XMLRoot::DestoryAtlas(std::string_view nm) {
    // Only the dictionary's share is dropped. Code that still holds the atlas through its own
    // shared pointer can go on using it.
    if (auto kept = atlasDict.find(nm); kept != atlasDict.end()) atlasDict.erase(kept);
}

std::shared_ptr<const engine::Sprite> XMLRoot::AtlasSprite(std::string_view atlas, std::string_view sName) const {
    auto kept = atlasDict.find(atlas);
    return kept == atlasDict.end() || !kept->second ? nullptr : kept->second->GetSprite(sName);
}

std::shared_ptr<const engine::Sprite> XMLRoot::GetAtlasSprite(std::string_view sName) const {
    return AtlasSprite("common_bilinear", sName);
}

std::shared_ptr<const engine::Sprite> XMLRoot::GetAtlasSpritePoint(std::string_view sName) const {
    return AtlasSprite("common_point", sName);
}

void XMLRoot::ShowAtlasSprite(engine::Image* img, std::string_view atlas, std::string_view sName) {
    if (!img) return;
    // An image should arrive here empty or showing a sprite whose name ends in "(Clone)". Another
    // name is taken as one set in the template, and is logged, but the new sprite is shown all the
    // same.
    const std::string& old = img->sprite();
    if (!old.empty() && !old.ends_with("(Clone)"))
        Fun::LogError("请处理预设,含有动态加载图集的Image请置为null," + old);
    auto sprite = AtlasSprite(atlas, sName);
    // When the atlas or the sprite is missing the image is given an empty name, so it does not go
    // on showing the previous sprite.
    img->SetSprite(sprite ? sprite->name() : std::string());
}

void XMLRoot::SetAtlasSprite(engine::Image* img, std::string_view sName) {
    ShowAtlasSprite(img, "common_bilinear", sName);
}

void XMLRoot::SetAtlasSpritePoint(engine::Image* img, std::string_view sName) {
    ShowAtlasSprite(img, "common_point", sName);
}

// ---- Remote configuration ----

namespace {

std::string RealTimeText() {
    char buf[32];
    // to_chars writes no terminating zero, so the text is cut at the returned end. The shortest
    // form of a double needs at most 24 characters, which fits the buffer.
    auto end = std::to_chars(buf, buf + sizeof buf, engine::Time::realtimeSinceStartup()).ptr;
    return std::string(buf, end);
}

// A channel value as an integer: a JSON number, or a decimal text; anything else is 0.
int LenientInt(const Json& value) {
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        // A number outside the int range becomes 0 and is not clamped: 3000000000 gives 0, not
        // 2147483647.
        return v > INT32_MAX || v < INT32_MIN ? 0 : static_cast<int>(v);
    }
    if (value.is_number()) {
        const double v = value.get<double>();
        // The range is tested first because converting a double that doesn't fit an int is
        // undefined. Within the range the fraction is cut off, so 2.9 gives 2.
        return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : 0;
    }
    if (value.is_string()) return CFunc::ParseInt32(value.get<std::string>()).value_or(0);
    return 0;
}

std::string LenientText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    // Values that are not text keep their JSON spelling: the number 12 becomes "12" and true
    // becomes "true".
    return value.dump();
}

}  // namespace

// Tightens the general defaults from 10 to 5 seconds for connecting and from 120 to 15 in total,
// so that a stalled server gives way to the saved copy soon.
engine::WebRequestSettings XMLRoot::DefaultConfigRequestSettings() {
    engine::WebRequestSettings settings = WWWRequest::DefaultSettings();
    settings.connectTimeout = std::chrono::seconds(5);
    settings.totalTimeout = std::chrono::seconds(15);
    settings.maxBodyBytes = 1u << 20;  // game.json is a few kilobytes
    return settings;
}

void XMLRoot::LoadCdnConfig() {
    // Drops a delayed call that is still pending, which would otherwise start a second request
    // after this one.
    CancelInvoke("LoadCdnConfig");
    std::string lan = engine::StoredSettings::GetString("lan_sys");
    // The language and folder tag is worked out only when none is stored; later starts reuse the
    // stored text. It also names the saved configuration copy, so both change together.
    if (lan.empty()) {
        lan = GPLocalizeMgr::GetLang() + "_" + globalData::ResForder();
        engine::StoredSettings::SetString("lan_sys", lan);
    }
    configJson::lan_sys() = lan;
    // game.json itself is fetched from the default root. CdnConfigLoadOver may later replace that
    // root with the address given in the configuration.
    globalData::setResUrl(globalData::defaultResUrl(), configJson::lan_sys());
    const std::string url = globalData::resUrl() + "/game.json?t=" + ConfigCdnVer;
    Fun::Log("loadgamejson===start===" + RealTimeText() + "===" + url);
    cdnTime = engine::Time::realtimeSinceStartup();
    // Set before the routine starts, so RetryConfig refuses from this moment until
    // HttpCdnConfigGet clears the flag on each of its ways out.
    configRequesting = true;
    StartRoutine(HttpCdnConfigGet(url), "HttpCdnConfigGet");
}

void XMLRoot::LoadCdnVer() {
    // HttpCdnConfigGet skips the reply while loaderror is set, so a retry that left it set would
    // ignore even a successful download.
    loaderror = false;
    LoadCdnConfig();
}

bool XMLRoot::RetryConfig() {
    // A second request would apply the configuration twice.
    if (configRequesting) {
        Fun::LogWarning("XMLRoot: retry ignored, the configuration request is under way");
        return false;
    }
    LoadCdnVer();
    // Counts the retries that were really started; one refused above does not add to it.
    ++errornum;
    return true;
}

void XMLRoot::ShowConfigError() {
    if (UINetErr* panel = UINetErr::Find()) panel->ShowNetworkError(1, 0);
}

void XMLRoot::CheckAppUpdate() {
    UIUpdate* notice = UIMain::inst() ? UIMain::inst()->gameObject()->GetComponentInChildren<UIUpdate>(true) : nullptr;
    if (!notice) return;
    notice->clientVer = std::string(globalData::clientVer);
    notice->InitUpdate("");
}

std::optional<DateTime> XMLRoot::ReplyServerTime(std::string_view url, const std::optional<std::string>& date) {
    // The Date header is ignored when the URL contains "192.168", an address range of local
    // networks. The caller then sets the clock from the device's time.
    if (!date || url.find("192.168") != std::string_view::npos) return std::nullopt;
    return DateTime::Parse(*date);
}

std::shared_ptr<configJson> XMLRoot::initCdnConfig(std::string_view result, int isLocal) {
    std::string error;
    auto parsed = configJson::FromText(result, &error);
    if (!parsed) {
        // Despite its name, isLocal is 1 for the server's reply and 0 for the saved copy. Only the
        // first has its parse error logged here; for the copy the caller logs the failure.
        if (isLocal == 1) Fun::LogError("CdnConfig error" + error);
        return nullptr;
    }
    return std::make_shared<configJson>(std::move(*parsed));
}

engine::Routine XMLRoot::HttpCdnConfigGet(std::string url) {
    RunState& run = RunState::Current();
    // With no resource root a finished failure stands in for the download, so this case follows
    // the same path as a network error and can still use the saved copy.
    WWWRequestPtr request = globalData::resUrl().empty()
                                ? WWWRequest::Failed(url, "no resource root (refused content-server address)")
                                : WWWRequest::Send(url, configRequestSettings);
    co_await request;
    Fun::Log("loadgamejson===end====" + RealTimeText() + "===" + url);
    if (!request->isSuccess()) {
        Fun::LogError("Http获取远程参数返回失败了" + std::string(request->resultName()) + ": " + request->error());
        loaderror = true;
    }
    // Taken whether or not the request succeeded: it is the game time at which the answer came.
    run.clock.startTime = engine::Time::time();
    bool loaded = false;
    if (!loaderror) {
        FunManager* clock = FunManager::Instance();
        const auto date = request->GetResponseHeader("Date");
        const auto parsedDate = ReplyServerTime(url, date);
        if (parsedDate) {
            run.clock.serverTime = *parsedDate;
            if (clock) clock->SetServerTime(1, run.clock.serverTime);
            Fun::Log("serverTime:" + run.clock.serverTime.ToString() + "?t=" + *date);
        } else if (clock) {
            clock->SetServerTime(0, DateTime::Now());
        }
        const std::string& body = request->text();
        // A quick text test before parsing: a reply without the quoted word, such as a login page
        // served in place of the file, is rejected here and the saved copy is tried.
        if (body.find("\"suc\"") != std::string::npos) {
            run.config = initCdnConfig(body, 1);
            loaded = run.config != nullptr;
            // Saving asks for more than using does. A reply that parses is used for this run, but
            // it replaces the saved copy only when its state field is exactly "suc".
            if (run.config && run.config->state == "suc") tbl_db::save(run.config->ToString(), configJson::lan_sys());
            if (loaded) Fun::Log("game.json accepted from the server: ver " + std::to_string(run.config->ver));
        } else {
            Fun::LogError("Http获取远程参数请求失败");
            loaderror = true;
        }
    }
    // This frees the body, so everything needed from the reply must have been read or copied
    // before this line.
    request->Dispose();
    if (!loaded) {
        // Reached when the download failed, lacked the marker or did not parse. The copy is looked
        // up by the same language tag under which it was saved.
        const std::string copy = tbl_db::read(configJson::lan_sys());
        if (copy.empty() || copy.find("\"suc\"") == std::string::npos) {
            Fun::LogError("Http获取远程参数请求失败2");
            loaderror = true;
            configRequesting = false;
            ShowConfigError();
            co_return;
        }
        run.config = initCdnConfig(copy, 0);
        // A saved copy can be old, so it must also reach the minimum version. It is reset when
        // refused, so that no later step finds a configuration that was not accepted.
        if (!run.config || run.config->ver < globalData::allowMinVerGameJson) {
            run.config.reset();
            Fun::LogError("Http获取远程参数请求失败2");
            loaderror = true;
            // Cleared before the error panel is shown, so that a retry made from there is not
            // refused as a request under way.
            configRequesting = false;
            ShowConfigError();
            co_return;
        }
        Fun::Log("game.json accepted from the saved copy: ver " + std::to_string(run.config->ver));
    }
    configRequesting = false;
    CdnConfigLoadOver();
}

// Applies the configuration in dependent steps: the save store is opened, addresses and versions
// are taken over, channel values are laid on top, and only then are the player data and the table
// package started.
void XMLRoot::CdnConfigLoadOver() {
    RunState& run = RunState::Current();
    ++configLoads;
    if (DB::inst()) {
        DB::inst()->initDB();
        if (const auto& user = DB::inst()->user)
            Fun::Log("Player records: account " + user->uid() + ", login " + std::to_string(user->logintimes()));
    } else Fun::LogError("XMLRoot: no save store; the player records stay closed");
    // An empty configuration stands in when there is none, so the lines below can use the pointer
    // without testing it.
    if (!run.config) run.config = std::make_shared<configJson>();
    run.config->ApplySaveTime();
    // An address left empty in the configuration keeps the one set earlier. This has to come
    // before LoadJsonData, whose download uses the root that is current then.
    if (!run.config->cdnUrl.empty()) globalData::setResUrl(run.config->cdnUrl, configJson::lan_sys());
    if (!run.config->webUrl.empty()) globalData::setWebUrl(run.config->webUrl);
    // Rebuilt from nothing, so a module no longer listed in the new configuration loses its old
    // version.
    hotvers.clear();
    for (const auto& [module, version] : run.config->hotvers) hotvers[module] = version;
    if (run.config->apk_channel.is_object() && !run.config->apk_channel.empty()) {
        // Written only while nothing is stored, so the time of the first such login stays through
        // later starts.
        if (engine::StoredSettings::GetString("CN_LoginTime").empty())
            engine::StoredSettings::SetString("CN_LoginTime", run.clock.serverTime.ToString());
        const std::string channel;  // the build has no channel name
        Fun::Log("channel:==" + channel);
        const Json* entry = nullptr;
        // The channel's own entry is preferred and the one under "0" serves as the fallback;
        // without either, the top-level values stay.
        if (auto it = run.config->apk_channel.find(channel); it != run.config->apk_channel.end()) entry = &*it;
        else if (auto zero = run.config->apk_channel.find("0"); zero != run.config->apk_channel.end()) entry = &*zero;
        if (entry && entry->is_object()) {
            const Json& e = *entry;
            // Only members present in the entry replace the top-level values. LenientInt and
            // LenientText accept either spelling, so a version code given as 12 or as "12" comes
            // out as 12.
            if (e.contains("apkautoupdate")) run.config->apkautoupdate = LenientInt(e["apkautoupdate"]);
            if (e.contains("apkvercode")) run.config->apkvercode = LenientInt(e["apkvercode"]);
            if (e.contains("apkurl")) run.config->apkurl = LenientText(e["apkurl"]);
            if (e.contains("apkver")) run.config->apkver = LenientText(e["apkver"]);
            if (e.contains("apkaddr")) run.config->apkaddr = LenientInt(e["apkaddr"]);
            if (e.contains("ad_version")) run.config->ad_version = LenientInt(e["ad_version"]);
            if (e.contains("store_icon")) run.config->store_icon = LenientInt(e["store_icon"]);
        }
    }
    (void)engine::StoredSettings::GetString("gy_network");
    if (gameRoot* root = gameRoot::inst()) root->initPlayerData();
    CheckAppUpdate();
    // Comes last because it takes the package version from run.config and downloads from the root
    // set above.
    LoadJsonData();
}

// ---- Table package ----

std::string XMLRoot::PackagePath(int pkgver) { return "res/pkg/" + std::to_string(pkgver) + "/" + "pkg" + "." + "data"; }

void XMLRoot::LoadJsonData() {
    LoadRoot* loader = LoadRoot::inst();
    if (!loader) {
        Fun::LogError("XMLRoot.LoadJsonData: no resource loader; the table package is not requested");
        return;
    }
    // Version 1 is assumed without a configuration. ProcessPKG uses the same fallback, so the path
    // requested and the version it later insists on agree.
    const int pkgver = RunState::Current().config ? RunState::Current().config->pkgver : 1;
    engine::Handle<XMLRoot> self(this);
    // The content check sees the bytes first, and LoadPkgDataBack follows once they pass. It may
    // run inside this call when the path is cached, and the download is saved to the device unless
    // IsLocal() holds.
    loader->CdnLoad(
        PackagePath(pkgver), nullptr, LoadType::AssetBundle, !globalData::IsLocal(),
        [self](const std::string& spath, const std::any& param) {
            if (XMLRoot* root = self.Get()) root->LoadPkgDataBack(spath, param);
        },
        {}, {},
        [self](std::span<const std::uint8_t> bytes, std::string* why) {
            // While this component lives, the check also keeps the decoded package for ProcessPKG.
            // Once it is gone the bytes are still judged, but nothing is kept.
            if (XMLRoot* root = self.Get()) return root->CheckPackage(bytes, why);
            return JsonPackage::ReadPackage(bytes, why).has_value();
        });
}

// Decodes the package to judge it and keeps both the result and a copy of the bytes, so ProcessPKG
// can recognise the same bytes and need not decode them again.
bool XMLRoot::CheckPackage(std::span<const std::uint8_t> bytes, std::string* why) {
    checkedPkg = JsonPackage::ReadPackage(bytes, why);
    if (!checkedPkg) {
        checkedPkgBytes.clear();
        return false;
    }
    checkedPkgBytes.assign(bytes.begin(), bytes.end());
    return true;
}

void XMLRoot::LoadPkgDataBack(const std::string& spath, const std::any&) {
    LoadRoot* loader = LoadRoot::inst();
    // The entry is valid only during this callback, so its bytes are used here at once and the
    // pointer must not be kept.
    const LoadRoot::WWWData* data = loader ? loader->GetWWW(spath) : nullptr;
    if (!data || !data->wwwData) {
        Fun::LogError("XMLRoot.LoadPkgDataBack: no download kept for " + spath);
        return;
    }
    const bool processed = ProcessPKG(data->wwwData->bytes());
    // A cached copy that decodes but cannot be used (another version than the configuration's,
    // tables the handlers refuse) would be replayed on every start: delete it and take the next
    // source, once, as for a copy that fails its content check.
    const std::filesystem::path cached = engine::AppPaths::DataFolder() / spath;
    // The URL tells where the bytes came from: only a read from the download cache has the file
    // prefix followed by exactly this path. pkgRetried allows one such retry, since a next source
    // delivering the same unusable package would otherwise cause an endless round.
    if (!processed && !pkgRetried && data->wwwData->url() == std::string(WWWRequest::kFilePrefix) + cached.string()) {
        pkgRetried = true;
        std::string why;
        if (engine::FileIO::Remove(cached, &why)) {
            Fun::LogError("ProcessPKG: the cached package " + cached.string() +
                          " cannot be used; deleted, trying the next source");
            // Asked for through Invoke and not called directly, because the rejected download may
            // still be in the memory cache while this callback runs and would be handed straight
            // back.
            Invoke("LoadJsonData", 0.0f);
            return;
        }
        Fun::LogError("ProcessPKG: could not delete the unusable cached package " + cached.string() + ": " + why);
    }
    // A package that could not be read leaves the start where it is, as a missing one does.
    if (pkgUnreadable) return;
    // Reached even when ProcessPKG returned false for a version mismatch or a refused table, since
    // those leave pkgUnreadable clear. The start then goes on with whatever has been loaded.
    if (UIMain* ui = UIMain::inst()) ui->InitUIMain();
    if (gameRoot* root = gameRoot::inst()) root->_resLoadFinish = true;
}

bool XMLRoot::ProcessPKG(std::span<const std::uint8_t> _d) {
    Fun::Log("ProcessPKG==11====");
    pkgUnreadable = false;
    std::string error;
    // The content check's result only for the very bytes it checked; anything else is decoded here.
    std::optional<PkgInfo> pkg;
    // Length and content are both compared, so a result kept from an earlier candidate is never
    // used for other bytes.
    if (checkedPkg && std::equal(_d.begin(), _d.end(), checkedPkgBytes.begin(), checkedPkgBytes.end())) {
        pkg = std::move(checkedPkg);
    } else {
        pkg = JsonPackage::ReadPackage(_d, &error);
    }
    // Moving out of an optional leaves it engaged with an emptied value; the reset stops a later
    // call from taking that for a checked package.
    checkedPkg.reset();
    checkedPkgBytes = {};
    if (!pkg) {
        pkgUnreadable = true;
        Fun::LogError("ProcessPKG: the table package cannot be read: " + error);
        return false;
    }
    const int configured = RunState::Current().config ? RunState::Current().config->pkgver : 1;
    // The path names the version, but the content is what counts: a package stored under
    // res/pkg/7/ that says 6 inside is refused before any table is touched.
    if (pkg->pkgver != configured) {
        Fun::LogError("Pkg版本出现问题,包里的版本和game.json版本不符,pkg:" + std::to_string(pkg->pkgver) +
                      ",game.json:" + std::to_string(configured));
        return false;
    }
    // Failures are collected and not returned at once, so one bad table does not keep the rest
    // from loading.
    bool result = true;
    // The stored order matters: a verjsons entry updates pkgverList, and ShouldUseEntry consults
    // that list for each entry that comes after it.
    for (const std::string& name : pkg->list) {
        Fun::Log("to : " + name);
        const std::string& text = pkg->data[name];
        if (!JsonPackage::ShouldUseEntry(name, pkgverList)) continue;
        const std::string base(JsonPackage::EntryBase(name));
        bool ok = true;
        bool known = true;
        if (base == "verjsons") {
            std::string why;
            ok = JsonPackage::ApplyVerJsons(text, pkgverList, &why);
        } else if (base == "verres") {
            // The single equals sign is meant: the loader's answer is kept in ok for the check
            // after the chain, and the row count is logged only on success. The table branches
            // below work the same way.
            if ((ok = LoadVerResJsonConfig(text))) Fun::Log("verresload===" + std::to_string(RunState::Current().verResDict.size()));
        } else if (base == "scene1") {
            if ((ok = LoadSceneDataJsonConfig(text))) Fun::Log("sceneload===" + std::to_string(RunState::Current().sceneDataDic.size()));
        } else if (base == "Cards2") {
            if ((ok = LoadCardJsonConfig(text))) Fun::Log("cardload===" + std::to_string(RunState::Current().cardDic.size()));
        } else if (base == "FoodLevel") {
            if ((ok = LoadFoodLevelJsonConfig(text)))
                Fun::Log("foodLevelload===" + std::to_string(RunState::Current().foodLevelDic.size()));
        } else if (base == "BuildLevel") {
            if ((ok = LoadBuildJsonConfig(text))) Fun::Log("buildload===" + std::to_string(RunState::Current().buildLevelDic.size()));
        } else if (base == "HireLevel") {
            if ((ok = LoadHireLevelJsonConfig(text)))
                Fun::Log("hireLevelload===" + std::to_string(RunState::Current().hireLevelDic.size()));
        } else if (base == "Target2") {
            if ((ok = LoadUpTargetJsonConfig(text))) Fun::Log("targetload===" + std::to_string(RunState::Current().upTargetDic.size()));
        } else if (base == "Station") {
            if ((ok = LoadStationJsonConfig(text))) Fun::Log("stationload===" + std::to_string(RunState::Current().stationDic.size()));
        } else if (base == "shield") {
            ok = ShieldTxt(text);
        } else if (base == "keyevents") {
            // Both loaders read the same text but different members of it. They return 0 for
            // unreadable data, 1 for a match and 2 when no row names this application; only 0
            // counts as a failure.
            const int events = LoadKeyEvents(text);
            if (events == 2) Fun::Log("[KeyEvents]:配表中无可用包名对应的事件]");
            const int unlock = LoadUnlockMB(text);
            if (unlock == 2) Fun::Log("[UnlockMB]:配表中无可用包名对应]");
            ok = events != 0 && unlock != 0;
        } else {
            known = false;
        }
        // An entry without a handler also makes the result false. For a package from the download
        // cache that is enough for LoadPkgDataBack to delete the file and try the next source.
        if (!known) {
            Fun::LogWarning("出现了错误的打包Json没有处理函数:" + name);
            result = false;
        } else if (!ok) {
            Fun::LogError("解析出错:" + name);
            result = false;
        }
    }
    // The card draw relies on its tables: say what is wrong now, not when a draw misbehaves.
    UIDrawCard::CheckTables();
    return result;
}

namespace {

// A package entry's JSON, bounded in depth; a discarded value when it cannot be read, with the
// reason logged.
Json PackageEntryJson(std::string_view text) {
    std::string error;
    auto parsed = engine::BoundedJson::Parse<Json>(text, &error);
    if (parsed) return std::move(*parsed);
    Fun::LogError("package entry: " + error);
    // A discarded value marks the failure, because a null would be the same as the valid JSON text
    // "null". Callers must test is_discarded() before using the result.
    return Json(Json::value_t::discarded);
}

// A JSON array of per-restaurant records, each stored under its key; elements stored before an
// error stay. The rows are streamed straight into the records; a text the stream gives up on is
// read again as a tree, which stores what it can and logs the fault.
template <class R, class Key>
bool FillByScene(std::string_view text, OrderedMap<std::string, R>& dict, Key key, std::string_view what) {
    // The streamed rows are gathered first and stored only when the whole text was read, so a
    // failure here leaves dict untouched for the second reading. Neither way clears dict: rows of
    // an earlier load stay unless a row with the same key replaces them.
    if (std::vector<R> rows; RecordSax::ReadList(text, rows)) {
        for (R& row : rows) {
            // The key is taken before the row is moved away, since it is read from the row itself.
            // When a key occurs twice, the later row wins.
            std::string name = key(row);
            dict.insert_or_assign(std::move(name), std::move(row));
        }
        return true;
    }
    std::string error;
    auto parsed = engine::BoundedJson::Parse<Json>(text, &error);
    if (!parsed || !parsed->is_array()) {
        Fun::LogError(std::string(what) + ": not a JSON array" + (parsed ? std::string() : " (" + error + ")"));
        return false;
    }
    const Json& json = *parsed;
    for (std::size_t i = 0; i < json.size(); ++i) {
        R row;
        // Rows are stored one by one in this reading, so with a fault in row 3 the rows 0 to 2
        // stay in dict and the rest are left out, although false is returned.
        if (!RecordJson::Read(json[i], row, &error)) {
            Fun::LogError(std::string(what) + "[" + std::to_string(i) + "]: " + error);
            return false;
        }
        std::string name = key(row);
        dict.insert_or_assign(std::move(name), std::move(row));
    }
    return true;
}

}  // namespace

bool XMLRoot::LoadBuildJsonConfig(std::string_view text) {
    return FillByScene(text, RunState::Current().buildLevelDic, [](const SceneBuildLevel& r) { return r.sceneName; }, "BuildLevel");
}
bool XMLRoot::LoadCardJsonConfig(std::string_view text) {
    return FillByScene(text, RunState::Current().cardDic, [](const SceneCard& r) { return r.sceneName; }, "Cards2");
}
bool XMLRoot::LoadFoodLevelJsonConfig(std::string_view text) {
    return FillByScene(text, RunState::Current().foodLevelDic, [](const SceneFoodLevel& r) { return r.sceneName; }, "FoodLevel");
}
bool XMLRoot::LoadHireLevelJsonConfig(std::string_view text) {
    return FillByScene(text, RunState::Current().hireLevelDic, [](const SceneHireLevel& r) { return r.sceneName; }, "HireLevel");
}
bool XMLRoot::LoadUpTargetJsonConfig(std::string_view text) {
    return FillByScene(text, RunState::Current().upTargetDic, [](const SceneUpTarget& r) { return r.sceneName; }, "Target2");
}
bool XMLRoot::LoadStationJsonConfig(std::string_view text) {
    return FillByScene(text, RunState::Current().stationDic, [](const SceneStation& r) { return r.sceneName; }, "Station");
}
bool XMLRoot::LoadSceneDataJsonConfig(std::string_view text) {
    // This table is keyed by the record's name field, while the other tables filled through
    // FillByScene use sceneName.
    return FillByScene(text, RunState::Current().sceneDataDic, [](const SceneData& r) { return r.name; }, "scene1");
}

bool XMLRoot::LoadVerResJsonConfig(std::string_view text) {
    // Cleared before parsing, so a refused table leaves no versions of the previous one. Rows read
    // before a fault do stay.
    RunState::Current().verResDict.clear();
    auto json = PackageEntryJson(text);
    if (json.is_discarded() || !json.is_object()) return false;
    auto datas = json.find("datas");
    // A table without "datas" is accepted as an empty one, whereas a "datas" that is not an array
    // is refused.
    if (datas == json.end()) return true;
    if (!datas->is_array()) return false;
    for (const Json& element : *datas) {
        VerResData row;
        std::string error;
        if (!RecordJson::Read(element, row, &error)) {
            Fun::LogError("verres: " + error);
            return false;
        }
        // Unlike the per-scene tables, a repeated key is an error here and is not overwritten, so
        // a resource can't silently get one of two versions.
        if (RunState::Current().verResDict.contains(row.resurl)) {
            Fun::LogError("verres: " + row.resurl + " is listed twice");
            return false;
        }
        // A separate copy, because the row that holds the text is moved in the same call that uses
        // it as the key.
        const std::string key = row.resurl;
        RunState::Current().verResDict.insert_or_assign(key, std::move(row));
    }
    return true;
}

bool XMLRoot::ShieldTxt(std::string_view text) {
    auto json = PackageEntryJson(text);
    if (json.is_discarded()) return false;
    if (json.is_object()) {
        if (auto data = json.find("data"); data != json.end() && data->is_string()) {
            // The old words are dropped only once a new text is at hand. JSON without a "data"
            // string leaves the list as it was and still counts as success.
            Fun::szBadChar.clear();
            const std::string all = data->get<std::string>();
            std::size_t start = 0;
            while (true) {
                const std::size_t comma = all.find(',', start);
                // For "a,b" the first round finds the comma at 1 and stores "a", and start becomes
                // 2. The second finds none, so the count is npos, the remainder "b" is stored and
                // the loop ends.
                Fun::szBadChar.push_back(all.substr(start, comma == std::string::npos ? comma : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }
    return true;
}

int XMLRoot::LoadKeyEvents(std::string_view text) {
    const std::string& id = engine::Application::identifier();
    Fun::Log("[KeyEvents]本项目的包名为：" + id);
    auto json = PackageEntryJson(text);
    if (json.is_discarded() || !json.is_object()) return 0;
    std::vector<KeyEvents> list;
    // A missing member leaves the list empty, which ends as 2 (nothing for this application); a
    // member that is there but malformed gives 0.
    if (auto member = json.find("keyevents"); member != json.end()) {
        std::string error;
        if (!RecordJson::Read(*member, list, &error)) return 0;
    }
    if (id.empty()) return 2;
    for (const KeyEvents& events : list) {
        // The identifier must match exactly, and the first matching row ends the search, so a
        // second row for the same application has no effect.
        if (events.packageName != id) continue;
        keyEvents = events;
        // The names under "default" are added behind those already in keyEventList, while
        // keyEvents itself is replaced by the matching row.
        if (auto def = events.events.find("default"); def != events.events.end())
            keyEventList.insert(keyEventList.end(), def->second.begin(), def->second.end());
        return 1;
    }
    return 2;
}

// Follows the same steps and return codes as LoadKeyEvents, but reads the "unlockmb" member.
// unlockMB changes only on a match and otherwise keeps its earlier value.
int XMLRoot::LoadUnlockMB(std::string_view text) {
    const std::string& id = engine::Application::identifier();
    Fun::Log("[UnlockMB]本项目的包名为：" + id);
    auto json = PackageEntryJson(text);
    if (json.is_discarded() || !json.is_object()) return 0;
    std::vector<UnlockMB> list;
    if (auto member = json.find("unlockmb"); member != json.end()) {
        std::string error;
        if (!RecordJson::Read(*member, list, &error)) return 0;
    }
    if (id.empty()) return 2;
    for (const UnlockMB& entry : list) {
        if (entry.packageName == id) {
            unlockMB = entry;
            return 1;
        }
    }
    return 2;
}
