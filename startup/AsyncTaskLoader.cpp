/*
 * Loads pictures, texts, bundles and sounds by relative path, with one coroutine per request that
 * tries the data folder, then the packaged files, then the content server. Whatever comes from the
 * last two is written to the data folder, where the next load looks first. Texts, bundles and
 * sounds share KindRoutine and wait in pending lists, while pictures are tracked by the object
 * that shows them. Everything but texts also enters a memory cache, and perfabGet and atlasGet
 * open bundles only from there, so the bundle must have been loaded before. Failed loads other
 * than pictures are kept until DoErrReLoad starts them again.
 */
#include "startup/AsyncTaskLoader.h"

#include <algorithm>
#include <utility>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "engine/content/AssetBundle.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "startup/CachePath.h"
#include "startup/LoadRoot.h"
#include "startup/XMLRoot.h"
#include "startup/globalData.h"

namespace {
// Nothing reads the variable: its initialisation registers the type under its name at program
// start.
const bool registered = engine::TypeRegistry::Register<AsyncTaskLoader>("AsyncTaskLoader").Done();

std::string RealTime() { return CFunc::ObjToStr(engine::Time::realtimeSinceStartup()); }

std::string FileUrl(const std::filesystem::path& path) { return std::string(WWWRequest::kFilePrefix) + path.string(); }

// The underscore is left out on purpose of the rule in ModuleOf, where it ends the module name.
bool IsWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The numbers follow the order of Kind (Text 0, Bundle 1, Sound 2), so reordering that enum
// changes the log prefixes.
std::string Prefix(int kind) {
    return kind == 0 ? "txtLoader===" : kind == 1 ? "perfabLoader===" : "soundLoader===";
}

// Gives callers an operation that has already ended, so a refused path or a cache hit can be
// handled like a real load.
std::shared_ptr<LoadOperation> Finished(bool ok) {
    auto op = std::make_shared<LoadOperation>();
    op->Finish(ok);
    return op;
}

}  // namespace

// Scans for each mark in turn and takes the first one followed by a non-empty run of letters and
// digits that an underscore closes. "ilruntime_shop_icons" gives "shop"; "ilruntime_shop" gives
// nothing, because no underscore follows the name.
std::optional<std::string> AsyncTaskLoader::ModuleOf(std::string_view tag) {
    constexpr std::string_view kMark = "ilruntime_";
    for (std::size_t at = tag.find(kMark); at != std::string_view::npos; at = tag.find(kMark, at + 1)) {
        std::size_t start = at + kMark.size();
        std::size_t end = start;
        while (end < tag.size() && IsWordChar(tag[end])) ++end;
        if (end > start && end < tag.size() && tag[end] == '_') return std::string(tag.substr(start, end - start));
    }
    return std::nullopt;
}

// Looks only in the memory cache and starts no download. With version 3, the tag
// "ilruntime_shop_icons" is looked up as "hot/shop/3/ui/ilruntime_shop_icons.sa". A tag without a
// module, a missing XMLRoot or an unknown version gives null.
WWWRequestPtr AsyncTaskLoader::GetSpriteAtlas(std::string_view k) const {
    const auto module = ModuleOf(k);
    if (!module) return nullptr;
    const XMLRoot* xml = XMLRoot::inst();
    const auto version = xml ? xml->HotVersion(*module) : std::nullopt;
    if (!version) return nullptr;
    return GetWWW("hot/" + *module + "/" + std::to_string(*version) + "/ui/" + std::string(k) + ".sa");
}

WWWRequestPtr AsyncTaskLoader::GetWWW(std::string_view k) const {
    auto found = _dictRES.find(k);
    return found == _dictRES.end() ? nullptr : found->second;
}

// The first download under a key stays and a later one is ignored. Map and list must hold the same
// keys, since the list's order decides what CheckMax drops first.
void AsyncTaskLoader::DictAdd(const std::string& k, WWWRequestPtr www) {
    if (Has(k)) return;
    _dictRES.emplace(k, std::move(www));
    _listRES.push_back(k);
}

// Disposes the request even if someone else still shares the pointer. The key is read again after
// the map entry is gone, so it must not be a view into that entry.
void AsyncTaskLoader::DictDelete(std::string_view k) {
    auto found = _dictRES.find(k);
    if (found == _dictRES.end()) return;
    if (found->second) found->second->Dispose();
    _dictRES.erase(found);
    if (auto it = std::find(_listRES.begin(), _listRES.end(), k); it != _listRES.end()) _listRES.erase(it);
}

// Drops entries in the order they were added; reading one does not make it younger. It runs before
// a picture or bundle load, not after the add, so with memMax 1000 a full cache grows to 1001 and
// is trimmed at the next such call. A negative memMax counts as 0 and empties the cache.
void AsyncTaskLoader::CheckMax() {
    while (static_cast<int>(_listRES.size()) > std::max(memMax, 0) && !_listRES.empty()) {
        const std::string oldest = _listRES.front();
        DictDelete(oldest);
    }
}

// A null object fails both casts and ends in the error branch, where the action does not run.
void AsyncTaskLoader::Show(engine::Object* showObj, const WWWRequestPtr& www, const ShowAction& sucfun) {
    const std::string name = www ? www->url() : std::string();
    if (auto* raw = dynamic_cast<engine::RawImage*>(showObj)) {
        raw->SetTexture(name);
    } else if (auto* image = dynamic_cast<engine::Image*>(showObj)) {
        image->SetSprite(name);
    } else {
        Fun::LogError("显示对象是未知类型.");
        return;
    }
    if (sucfun) Guard("AsyncTaskLoader action", this, sucfun);
}

bool AsyncTaskLoader::SaveFile(const WWWRequest& www, std::string_view _path) {
    std::string why;
    // The path is resolved against the data folder first, and a path that CachePath refuses writes
    // nothing.
    const auto file = CachePath::Under(engine::AppPaths::DataFolder(), _path, &why);
    if (!file) {
        Fun::LogError("AsyncTaskLoader: refused cache path \"" + std::string(_path) + "\": " + why);
        return false;
    }
    return CFunc::StreamWriter(file->string(), www.bytes());
}

// Each list is swapped into a local one before the retries, so a load that fails again is added to
// the emptied member list and not to the one being walked.
void AsyncTaskLoader::DoErrReLoad() {
    std::vector<TxtLoadInfo> texts;
    texts.swap(_txtLoadErrList);
    for (auto& r : texts) (void)txtLoader(r.path, r.sucfun, r.sucparam, r.failfun);
    std::vector<SoundLoadInfo> sounds;
    sounds.swap(_soundLoadErrList);
    for (auto& r : sounds) (void)soundLoader(r.path, r.sucfun, r.sucparam, r.failfun);
    std::vector<ABLoadInfo> bundles;
    bundles.swap(_abLoadErrList);
    for (auto& r : bundles) (void)perfabLoader(r.path, r.sucfun, r.sucparam, r.failfun);
}

std::shared_ptr<LoadOperation> AsyncTaskLoader::pictureLoader(std::string_view path, engine::Object* showObj,
                                                              ShowAction sucfun) {
    CheckMax();
    std::string why;
    if (!CachePath::IsSafe(path, &why)) {
        Fun::LogError("AsyncTaskLoader: refused resource path \"" + std::string(path) + "\": " + why);
        return Finished(false);
    }
    // Without an object the id is 0, so all such requests share one record.
    const int gid = showObj ? showObj->GetInstanceID() : 0;
    if (auto cached = GetWWW(path)) {
        // An older request for this object may still be running; without its record it ends
        // without replacing the cached picture.
        _picLoadDict.erase(gid);
        Show(showObj, cached, sucfun);
        return Finished(true);
    }
    // Overwrites the object's earlier record, so the latest request wins: if A is loading when B
    // is asked for, A's routine finds B's path here and gives up.
    _picLoadDict[gid] = PicLoadInfo{gid, std::string(path), showObj};
    auto op = std::make_shared<LoadOperation>();
    StartRoutine(PictureRoutine(std::string(path), gid, std::move(sucfun), op), "AsyncTaskLoader.picture");
    return op;
}

// A missing record means the object's request was already settled. A record with another path
// belongs to a newer request, so it is left in place for that one.
bool AsyncTaskLoader::PictureStillWanted(int gid, const std::string& path, const char* discardLog) {
    auto found = _picLoadDict.find(gid);
    if (found == _picLoadDict.end()) return false;
    if (found->second.path != path) {
        Fun::Log(discardLog);
        return false;
    }
    return true;
}

// Path and action are taken by value because the coroutine outlives the call that started it. Each
// wait is followed by a PictureStillWanted check, since another pictureLoader call may have
// changed the record meanwhile.
engine::Routine AsyncTaskLoader::PictureRoutine(std::string path, int gid, ShowAction sucfun,
                                                std::shared_ptr<LoadOperation> op) {
    const std::filesystem::path local = engine::AppPaths::DataFolder() / path;
    Attempt got;
    if (engine::FileIO::IsFile(local)) {
        WWWRequestPtr request = WWWRequest::Send(FileUrl(local));
        co_await request;
        if (!PictureStillWanted(gid, path, "地址不同,丢弃了")) {
            op->Finish(false);
            co_return;
        }
        if (!request->isSuccess()) {
            // The file is there but unreadable: the request ends here.
            Fun::Log("picture===本地下载错误:" + request->error() + "," + request->url());
            _picLoadDict.erase(gid);
            op->Finish(false);
            co_return;
        }
        got = {request, Source::Local};
    }
    // A missing packaged file is no error here; the server is tried next.
    if (!got.www) {
        WWWRequestPtr request = WWWRequest::Send(FileUrl(engine::AppPaths::PackagedFolder() / path));
        co_await request;
        if (!PictureStillWanted(gid, path, "地址不同2,丢弃了")) {
            op->Finish(false);
            co_return;
        }
        if (request->isSuccess()) got = {request, Source::Packaged};
    }
    if (!got.www) {
        const std::string root = globalData::resUrl();
        WWWRequestPtr request = root.empty() ? WWWRequest::Failed(path, "no resource root set")
                                             : WWWRequest::Send(root + "/" + path, requestSettings);
        co_await request;
        if (!PictureStillWanted(gid, path, "地址不同2,丢弃了")) {
            op->Finish(false);
            co_return;
        }
        if (!request->isSuccess()) {
            Fun::Log("picture===下载错误:" + request->error() + "," + request->url());
            _picLoadDict.erase(gid);
            op->Finish(false);
            co_return;
        }
        got = {request, Source::Server};
    }
    // The target is copied out before the erase drops the record that holds it.
    const engine::Handle<engine::Object> target = _picLoadDict[gid].obj;
    _picLoadDict.erase(gid);
    DictAdd(path, got.www);
    Show(target.Get(), got.www, sucfun);
    // A local result came from this very file, so only the other sources are written. A failed
    // write does not fail the load.
    if (got.source != Source::Local) SaveFile(*got.www, path);
    op->Finish(true);
}

std::shared_ptr<LoadOperation> AsyncTaskLoader::txtLoader(std::string_view path, SuccessCallback sucfun,
                                                          std::any sucparam, FailureCallback failfun) {
    return StartKind(Kind::Text, path, std::move(sucfun), std::move(sucparam), std::move(failfun));
}

std::shared_ptr<LoadOperation> AsyncTaskLoader::perfabLoader(std::string_view path, SuccessCallback sucfun,
                                                             std::any sucparam, FailureCallback failfun) {
    return StartKind(Kind::Bundle, path, std::move(sucfun), std::move(sucparam), std::move(failfun));
}

std::shared_ptr<LoadOperation> AsyncTaskLoader::soundLoader(std::string_view path, SuccessCallback sucfun,
                                                            std::any sucparam, FailureCallback failfun) {
    return StartKind(Kind::Sound, path, std::move(sucfun), std::move(sucparam), std::move(failfun));
}

// Shared entry of the three kinds. A refused path and a cache hit both run their callback before
// this returns, so callers must be ready for it before they get the operation. Texts skip the
// cache check, as they are never added there, and are loaded anew on each call.
std::shared_ptr<LoadOperation> AsyncTaskLoader::StartKind(Kind kind, std::string_view requested, SuccessCallback sucfun,
                                                          std::any sucparam, FailureCallback failfun) {
    const std::string prefix = Prefix(static_cast<int>(kind));
    if (kind != Kind::Text) Fun::Log(prefix + "start===" + RealTime() + "===" + std::string(requested));
    if (kind == Kind::Bundle) CheckMax();
    // Rewriting comes before the safety check, so the path that is checked is the one used for
    // files, cache and server.
    const std::string path = LoadRoot::RewritePath(requested);
    std::string why;
    if (!CachePath::IsSafe(path, &why)) {
        Fun::LogError("AsyncTaskLoader: refused resource path \"" + path + "\": " + why);
        if (failfun) Guard("AsyncTaskLoader failure callback", this, [&] { failfun(path); });
        return Finished(false);
    }
    TxtLoadInfo record{path, std::move(sucfun), std::move(sucparam), std::move(failfun)};
    if (kind == Kind::Text) {
        Fun::Log(prefix + "start===" + RealTime() + "===" + path);
    } else {
        Fun::Log(prefix + path + "===" + (record.sucfun ? "callback" : "none"));
        if (Has(path)) {
            if (record.sucfun) Guard("AsyncTaskLoader callback", this, [&] { record.sucfun(path, record.sucparam); });
            Fun::Log(prefix + "preload===" + RealTime() + "===" + path);
            return Finished(true);
        }
    }
    auto& pendingList = kind == Kind::Text ? _txtLoadList : kind == Kind::Bundle ? _abLoadList : _soundLoadList;
    // The record is queued before the routine starts, because the routine looks there for the
    // callback to serve.
    pendingList.push_back(record);
    auto op = std::make_shared<LoadOperation>();
    StartRoutine(KindRoutine(kind, path, std::move(record), op), "AsyncTaskLoader.load");
    return op;
}

// Unlike PictureRoutine, an unreadable local file does not end the load: the packaged file and the
// server are still tried.
engine::Routine AsyncTaskLoader::KindRoutine(Kind kind, std::string path, TxtLoadInfo record,
                                             std::shared_ptr<LoadOperation> op) {
    const std::string prefix = Prefix(static_cast<int>(kind));
    auto& pendingList = kind == Kind::Text ? _txtLoadList : kind == Kind::Bundle ? _abLoadList : _soundLoadList;
    // Texts are served oldest first, bundles and sounds newest first: one record per download.
    auto takePending = [&]() -> std::optional<TxtLoadInfo> {
        auto same = [&](const TxtLoadInfo& r) { return r.path == path; };
        if (kind == Kind::Text) {
            auto it = std::find_if(pendingList.begin(), pendingList.end(), same);
            if (it == pendingList.end()) return std::nullopt;
            TxtLoadInfo taken = std::move(*it);
            pendingList.erase(it);
            return taken;
        }
        auto it = std::find_if(pendingList.rbegin(), pendingList.rend(), same);
        if (it == pendingList.rend()) return std::nullopt;
        TxtLoadInfo taken = std::move(*it);
        // A reverse iterator's base() points one element past its own, hence the step. In a list
        // of three with the match at index 2, it.base() is index 3 and std::next(it).base() is
        // index 2.
        pendingList.erase(std::next(it).base());
        return taken;
    };

    Attempt got;
    const std::filesystem::path local = engine::AppPaths::DataFolder() / path;
    if (engine::FileIO::IsFile(local)) {
        WWWRequestPtr request = WWWRequest::Send(FileUrl(local));
        co_await request;
        if (request->isSuccess()) got = {request, Source::Local};
    }
    if (!got.www) {
        WWWRequestPtr request = WWWRequest::Send(FileUrl(engine::AppPaths::PackagedFolder() / path));
        co_await request;
        if (request->isSuccess()) got = {request, Source::Packaged};
    }
    // Declared outside the block because the failure log below reads it; it is set whenever no
    // source delivered.
    WWWRequestPtr last;
    if (!got.www) {
        const std::string root = globalData::resUrl();
        // An empty root becomes a failed request, so it takes the same failure path as a server
        // error.
        last = root.empty() ? WWWRequest::Failed(path, "no resource root set")
                            : WWWRequest::Send(root + "/" + path, requestSettings);
        co_await last;
        if (last->isSuccess()) got = {last, Source::Server};
    }
    if (!got.www) {
        Fun::Log(prefix + "cdnloaderr===" + last->resultName() + "===" + last->error());
        if (kind == Kind::Text) Fun::Log(prefix + "cdnloaderr===" + RealTime() + "===" + path);
        else Fun::Log(std::string(kind == Kind::Bundle ? "perfabLoader" : "soundLoader") + "加载失败===" +
                      RealTime() + "===" + path);
        if (auto served = takePending(); served && served->failfun)
            Guard("AsyncTaskLoader failure callback", this, [&] { served->failfun(path); });
        auto& errList = kind == Kind::Text     ? _txtLoadErrList
                        : kind == Kind::Bundle ? _abLoadErrList
                                               : _soundLoadErrList;
        // Keeps the callbacks for DoErrReLoad. This comes after the failure callback, so a retry
        // started inside that callback does not include this load.
        errList.push_back(std::move(record));
        op->Finish(false);
        co_return;
    }
    // Must come before the success callback, which receives only the path and may fetch the
    // download with GetWWW at once.
    if (kind != Kind::Text) DictAdd(path, got.www);
    if (got.source != Source::Local) SaveFile(*got.www, path);
    if (auto served = takePending(); served && served->sucfun) {
        // Texts hand over the text itself; bundles and sounds their path (read the cache with it).
        const std::string argument = kind == Kind::Text ? got.www->text() : path;
        Guard("AsyncTaskLoader callback", this, [&] { served->sucfun(argument, served->sucparam); });
    }
    const char* where = got.source == Source::Local      ? "localload==="
                        : got.source == Source::Packaged ? "streamload==="
                                                         : "cdnload===";
    Fun::Log(prefix + where + RealTime() + "===" + got.www->url());
    op->Finish(true);
}

namespace {
// The cached download as a bundle named after its url; one loaded already under that name is
// reused. Null (logged) when the bytes are no bundle.
engine::AssetBundle* CachedBundle(const WWWRequestPtr& www, std::string_view url) {
    // The prefix marks bundles opened from this cache, and the name is how a later call finds one
    // still loaded.
    const std::string name = "cached:" + std::string(url);
    for (engine::AssetBundle* loaded : engine::AssetBundle::GetAllLoadedAssetBundles())
        if (loaded && loaded->name() == name) return loaded;
    std::string error;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(www->text(), name, &error);
    if (!bundle) Fun::LogError("AsyncTaskLoader: the cached " + std::string(url) + " is no bundle: " + error);
    return bundle;
}

// Returns an empty name for a bundle without assets, which both callers treat as not found.
std::string AssetName(const engine::AssetBundle& bundle, std::string_view wanted) {
    if (!wanted.empty()) return std::string(wanted);
    const std::vector<std::string> names = bundle.GetAllAssetNames();
    return names.empty() ? std::string() : names.front();
}
}  // namespace

engine::Handle<engine::SceneObject> AsyncTaskLoader::perfabGet(std::string_view url, std::string_view perfabName) {
    const WWWRequestPtr www = GetWWW(url);
    if (!www) return {};
    engine::AssetBundle* bundle = CachedBundle(www, url);
    if (!bundle) return {};
    const std::string name = AssetName(*bundle, perfabName);
    engine::Handle<engine::SceneObject> found = name.empty() ? nullptr : bundle->LoadTemplate(name);
    // This also closes a bundle that atlasGet had left open under the same name; the download
    // stays cached, so the next call can open it again.
    bundle->Unload(false);
    return found;
}

// Takes the same path as perfabGet up to the asset name, but does not unload the bundle.
std::shared_ptr<const engine::SpriteAtlas> AsyncTaskLoader::atlasGet(std::string_view url, std::string_view perfabName) {
    const WWWRequestPtr www = GetWWW(url);
    if (!www) return nullptr;
    engine::AssetBundle* bundle = CachedBundle(www, url);
    if (!bundle) return nullptr;
    const std::string name = AssetName(*bundle, perfabName);
    return name.empty() ? nullptr : bundle->LoadAsset<engine::SpriteAtlas>(name);
}
