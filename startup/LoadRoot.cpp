/*
 * Fetches resources by path and hands them to the callers waiting for them, trying the download
 * cache, then the packaged files, then the content server. CdnLoad puts loads in a queue that runs
 * one at a time, while AsyncCdnLoad starts its fetch at once and returns an operation to await;
 * both join a load of the same path found in LoadingDict. Fetch ends in Succeed or Fail, which
 * take the load out of LoadingDict, serve its waiters and finish its operation. Loaded entries
 * stay in _dictWebRequest, with WWWDataList keeping their order of arrival for eviction.
 */
#include "startup/LoadRoot.h"

#include <algorithm>
#include <utility>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "engine/content/AssetBundle.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "startup/CachePath.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LoadRoot>("LoadRoot").Field("memMax", &LoadRoot::memMax).Done();

constexpr std::string_view kVerRes = "res/verres";
constexpr std::string_view kVerResFolder = "res/verres/";

std::string RealTime() { return CFunc::ObjToStr(engine::Time::realtimeSinceStartup()); }

bool BundleOrSound(LoadType type) { return type == LoadType::AssetBundle || type == LoadType::Sound; }

// LoadGameAB::BuildFailed builds the same string to recognise a bundle that came from the cache. A
// change of form here must be made there too, or bad cached bundles are no longer recognised as
// such.
std::string FileUrl(const std::filesystem::path& path) {
    return std::string(WWWRequest::kFilePrefix) + path.string();
}

}  // namespace

LoadRoot* LoadRoot::OnInit() {
    _instance = this;
    return this;
}

void LoadRoot::Start() {
    // The limit counts entries, not bytes.
    if (gameRoot* root = gameRoot::inst(); root && root->MemLite()) memMax = 400;
}

void LoadRoot::OnDestroy() {
    // The fetch routines die with the component; nobody may wait for them for ever.
    for (auto& [path, pending] : LoadingDict) pending->done->Finish(false);
    // The waiters go with their loads: neither their success nor their failure callbacks run, just
    // the operations are finished as failed.
    LoadingDict.clear();
    WWWLoadingList.clear();
}

// Puts the listed version into a versioned path: with version 7 for "shop.ab",
// "res/verres/shop.ab" becomes "res/verres/7/shop.ab". Paths outside the prefix, and names without
// a listed version, come back as they were given.
std::string LoadRoot::RewritePath(std::string_view sourcepath) {
    if (!sourcepath.starts_with(kVerRes)) return std::string(sourcepath);
    std::string name(sourcepath);
    // The search goes on from the same position because the rest of the name slides into the gap,
    // so a doubled prefix is removed as well: "res/verres/res/verres/a" ends as "a".
    for (std::size_t at = name.find(kVerResFolder); at != std::string::npos; at = name.find(kVerResFolder, at))
        name.erase(at, kVerResFolder.size());
    const XMLRoot* xml = XMLRoot::inst();
    const auto version = xml ? xml->VerResVersion(name) : std::nullopt;
    if (!version) return std::string(sourcepath);
    return std::string(kVerResFolder) + std::to_string(*version) + "/" + name;
}

LoadRoot::LoadInfo LoadRoot::MakeInfo(std::string path, engine::Object* target, LoadType type, bool issave,
                                      SuccessCallback cb, std::any param, FailureCallback fail, ContentCheck check) {
    LoadInfo info;
    // Taken before the path is moved away on the next line.
    info.skey = target ? std::to_string(target->GetInstanceID()) : path;
    info.sourcepath = std::move(path);
    info.target = target;
    info.callBackFun = std::move(cb);
    info.callBackFunFail = std::move(fail);
    info.sucParam = std::move(param);
    info.ntype = type;
    info.issave = issave;
    info.check = std::move(check);
    // Grows with each request, joined ones included; Assign compares these numbers to tell which
    // picture was asked for last.
    info.order = nextOrder_++;
    return info;
}

// True means the load must not go on. The failure callback has then already run, inside the
// caller's CdnLoad or AsyncCdnLoad. The rewritten path is what gets tested, since it forms both
// the cache file name and the address.
bool LoadRoot::Refuse(const std::string& path, const FailureCallback& fail) {
    std::string why;
    if (CachePath::IsSafe(path, &why)) return false;
    Fun::LogError("LoadRoot: refused resource path \"" + path + "\": " + why);
    if (fail) Guard("LoadRoot failure callback", this, fail);
    return true;
}

void LoadRoot::CdnLoad(std::string_view sourcepath, engine::Object* target, LoadType type, bool issave,
                       SuccessCallback callBackFun, std::any sucParam, FailureCallback callBackFunFail,
                       ContentCheck check) {
    std::string path = RewritePath(sourcepath);
    if (Refuse(path, callBackFunFail)) return;
    LoadInfo info = MakeInfo(path, target, type, issave, std::move(callBackFun), std::move(sucParam),
                             std::move(callBackFunFail), std::move(check));
    // A joining request keeps its own target, callbacks and check, but the load keeps the type of
    // the request that started it.
    if (auto pending = LoadingDict.find(path); pending != LoadingDict.end()) {
        pending->second->waiters.push_back(std::move(info));
        return;
    }
    // A hit in memory is served on the spot: the callback runs before CdnLoad returns, so callers
    // must have their state ready beforehand.
    if (DictHas(path)) {
        ServeFromCache(info);
        return;
    }
    auto pending = std::make_shared<PendingLoad>();
    pending->path = path;
    pending->type = type;
    pending->waiters.push_back(std::move(info));
    LoadingDict[path] = pending;
    WWWLoadingList.push_back(pending);
    // One routine works through the whole list. The flag stays set until the list is empty, and
    // requests made meanwhile just append to it.
    if (!loading) {
        loading = true;
        Fun::Log("LoadRoot===cdnLoadstart===" + RealTime() + "===" + path);
        StartRoutine(QueueRoutine(), "LoadRoot.Queue");
    }
}

std::shared_ptr<LoadOperation> LoadRoot::AsyncCdnLoad(std::string_view sourcepath, engine::Object* target,
                                                      LoadType type, bool issave, SuccessCallback callBackFun,
                                                      std::any sucParam, FailureCallback callBackFunFail,
                                                      ContentCheck check) {
    std::string path = RewritePath(sourcepath);
    if (Refuse(path, callBackFunFail)) {
        // An operation that is already finished lets the caller await and read result() in the
        // same way as for a real load.
        auto refused = std::make_shared<LoadOperation>();
        refused->Finish(false);
        return refused;
    }
    LoadInfo info = MakeInfo(path, target, type, issave, std::move(callBackFun), std::move(sucParam),
                             std::move(callBackFunFail), std::move(check));
    // Marks the request for loadErrList, so that DoErrReLoad can repeat it after a failure.
    info.awaited = true;
    if (auto pending = LoadingDict.find(path); pending != LoadingDict.end()) {
        pending->second->waiters.push_back(std::move(info));
        // The operation is shared by all who joined. If the load was started by CdnLoad, the
        // caller also waits for its turn in the queue.
        return pending->second->done;
    }
    if (DictHas(path)) {
        ServeFromCache(info);
        auto hit = std::make_shared<LoadOperation>();
        hit->Finish(true);
        return hit;
    }
    auto pending = std::make_shared<PendingLoad>();
    pending->path = path;
    pending->type = type;
    pending->waiters.push_back(std::move(info));
    LoadingDict[path] = pending;
    Fun::Log("AsyncCdnLoad===" + path);
    StartRoutine(Fetch(pending, false), "LoadRoot.AsyncCdnLoad");
    return pending->done;
}

void LoadRoot::ServeFromCache(const LoadInfo& info) {
    auto found = _dictWebRequest.find(info.sourcepath);
    if (found == _dictWebRequest.end()) return;
    const WWWData data = found->second;  // eviction may drop the entry
    Assign(info, data);
    if (info.callBackFun)
        Guard("LoadRoot callback", this, [&] { info.callBackFun(info.sourcepath, info.sucParam); });
}

// Gives the picture to its target unless a later request already filled it. Say requests 5 and 6
// go to one image and 6 arrives first: 6 is remembered, and when 5 comes it is smaller and leaves
// the image alone. The callback of request 5 still runs.
void LoadRoot::Assign(const LoadInfo& info, const WWWData& data) {
    engine::Object* target = info.target.Get();
    if (target) {
        // Out-of-order completions must not replace a newer picture with an older one.
        std::uint64_t& shown = shownOrder_[info.target.Key()];
        if (info.order < shown) target = nullptr;
        else shown = info.order;
    }
    // Called without a target too, because SetTarget also trims the cache.
    SetTarget(data, target);
}

// Trims first, then assigns. Eviction goes by arrival, not by last use: with memMax 400 and 401
// entries, the one that came first is dropped. A negative limit counts as 0, and then even the
// entry just added goes, which is why callers pass a copy of it.
void LoadRoot::SetTarget(const WWWData& data, engine::Object* target) {
    while (static_cast<int>(WWWDataList.size()) > std::max(memMax, 0) && !WWWDataList.empty()) {
        const std::string oldest = WWWDataList.front();
        DictDelete(oldest);
    }
    if (!target) return;
    // Targets get the key, not the bytes. A target that is not of the class its load type calls
    // for fails the cast and stays unchanged.
    switch (data.ntype) {
        case LoadType::RawImage:
            if (auto* raw = dynamic_cast<engine::RawImage*>(target)) raw->SetTexture(data.key);
            break;
        case LoadType::Image:
            if (auto* image = dynamic_cast<engine::Image*>(target)) image->SetSprite(data.key);
            break;
        case LoadType::MeshRenderer:
            if (auto* renderer = dynamic_cast<engine::MeshRenderer*>(target)) {
                // The renderer's own material: other renderers sharing the original keep theirs.
                if (!renderer->sharedMaterial()) renderer->SetSharedMaterial(std::make_shared<engine::Material>());
                renderer->material()->SetTexture("_MainTex", data.key);
            }
            break;
        case LoadType::Material:
            if (auto* material = dynamic_cast<engine::Material*>(target)) material->SetTexture("_BaseMap", data.key);
            break;
        case LoadType::SpriteRenderer:
            if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(target)) sprite->SetSprite(data.key);
            break;
        // These have nothing to be shown on; their callers take the data in the callback.
        case LoadType::AssetBundle:
        case LoadType::Text:
        case LoadType::Sound:
            break;
    }
}

// The key is the rewritten path. The pointer is into the map and ends with the entry, so it must
// not be kept across another load or an eviction.
const LoadRoot::WWWData* LoadRoot::GetWWW(std::string_view k) const {
    auto found = _dictWebRequest.find(k);
    return found == _dictWebRequest.end() ? nullptr : &found->second;
}

// The first entry for a key wins. The map and WWWDataList change together, here and in DictDelete,
// so that each key stands once in both and eviction can reach it.
void LoadRoot::DictAdd(const std::string& k, WWWRequestPtr www, LoadType type) {
    if (DictHas(k)) return;
    _dictWebRequest.emplace(k, WWWData{type, k, std::move(www)});
    WWWDataList.push_back(k);
}

void LoadRoot::DictDelete(std::string_view k) {
    auto found = _dictWebRequest.find(k);
    if (found == _dictWebRequest.end()) return;
    if (found->second.wwwData) found->second.wwwData->Dispose();
    _dictWebRequest.erase(found);
    if (auto it = std::find(WWWDataList.begin(), WWWDataList.end(), k); it != WWWDataList.end()) WWWDataList.erase(it);
}

// An entry whose download was empty counts as no texture.
std::optional<std::string> LoadRoot::GetTexture(std::string_view k) const {
    const WWWData* data = GetWWW(k);
    if (!data || !data->wwwData || data->wwwData->bytes().empty()) return std::nullopt;
    return data->key;
}

// The url is looked up as given, without rewriting. As bundles leave the cache after their
// callbacks, one loaded as an AssetBundle can be found here just while those run.
engine::Handle<engine::SceneObject> LoadRoot::perfabGet(std::string_view url, std::string_view perfabName) {
    const WWWData* data = GetWWW(url);
    if (!data || !data->wwwData) return {};
    // A name of our own: the requester may hold a bundle of these very bytes under another.
    std::string error;
    engine::AssetBundle* bundle =
        engine::AssetBundle::LoadFromMemory(data->wwwData->bytes(), "LoadRoot.perfabGet:" + std::string(url), &error);
    if (!bundle) {
        Fun::LogError("LoadRoot.perfabGet: the cached " + std::string(url) + " is no bundle: " + error);
        return {};
    }
    std::string name(perfabName);
    // Without a name the first asset of the bundle is taken; a bundle with no assets leaves the
    // name empty and gives a null handle.
    if (name.empty()) {
        const std::vector<std::string> names = bundle->GetAllAssetNames();
        if (!names.empty()) name = names.front();
    }
    engine::Handle<engine::SceneObject> found = name.empty() ? nullptr : bundle->LoadTemplate(name);
    bundle->Unload(false);
    if (!found) Fun::LogWarning("LoadRoot.perfabGet: " + std::string(url) + " has no template \"" + name + "\"");
    return found;
}

std::optional<std::string> LoadRoot::CacheFileFor(std::string_view path) {
    std::string why;
    const auto file = CachePath::Under(engine::AppPaths::DataFolder(), path, &why);
    if (!file) {
        Fun::LogError("LoadRoot: refused cache path \"" + std::string(path) + "\": " + why);
        return std::nullopt;
    }
    std::string full = file->string();
    // A path with a query part is not saved, so later starts will not find it in the download
    // cache.
    if (full.find('?') != std::string::npos) {
        Fun::Log("路径不合法不保存了:" + full);
        return std::nullopt;
    }
    Fun::Log("<color=#6780AB>LoadRoot-URL Save:</color>" + full);
    return full;
}

bool LoadRoot::SaveFile(const WWWRequest& www, std::string_view path) {
    const auto full = CacheFileFor(path);
    return full && CFunc::StreamWriter(*full, www.bytes());
}

bool LoadRoot::SaveFile(std::string_view stext, std::string_view path) {
    const auto full = CacheFileFor(path);
    return full && CFunc::StreamWriter(*full, stext);
}

// Adds up the UTF-16 code units of a UTF-8 string. "ab" gives 97 + 98 = 195, and "ba" gives the
// same, as order does not count. The bytes C3 A9 decode to 233 and add just that.
int LoadRoot::getUrlCode(std::string_view url) {
    int sum = 0;
    for (std::size_t i = 0; i < url.size();) {
        const auto lead = static_cast<unsigned char>(url[i]);
        std::uint32_t cp = lead;
        std::size_t length = 1;
        // The index tests keep a sequence cut off at the end from being read past it: a lone last
        // byte C3 matches no branch and adds its own value, 195.
        if (lead >= 0xF0 && i + 3 < url.size()) {
            cp = ((lead & 0x07u) << 18) | ((static_cast<unsigned char>(url[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(url[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(url[i + 3]) & 0x3Fu);
            length = 4;
        } else if (lead >= 0xE0 && i + 2 < url.size()) {
            cp = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(url[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(url[i + 2]) & 0x3Fu);
            length = 3;
        } else if (lead >= 0xC0 && i + 1 < url.size()) {
            cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(url[i + 1]) & 0x3Fu);
            length = 2;
        }
        // Code points above the 16-bit range count as their two surrogates: U+1F600 gives 0xD83D +
        // 0xDE00 = 112189.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            sum += static_cast<int>(0xD800 + (cp >> 10)) + static_cast<int>(0xDC00 + (cp & 0x3FF));
        } else {
            sum += static_cast<int>(cp);
        }
        i += length;
    }
    return sum;
}

void LoadRoot::DoErrReLoad() {
    std::vector<LoadInfo> failed;
    // Emptied before the retries start, because one that fails again is put back on loadErrList
    // and the loop must not walk a list that grows. The operations first returned are long
    // finished; the outcome of a retry reaches the callers through their callbacks alone.
    failed.swap(loadErrList);
    for (auto& info : failed) {
        // The path is already rewritten; rewriting again leaves it as it is.
        (void)AsyncCdnLoad(info.sourcepath, info.target.Get(), info.ntype, info.issave, info.callBackFun, info.sucParam,
                           info.callBackFunFail, info.check);
    }
}

// All waiters share the same bytes, so one refusing check turns the source down for everyone and
// Fetch goes on to the next. Those who joined while the request was running are asked too; a
// waiter without a check accepts.
bool LoadRoot::Passes(const PendingLoad& pending, const WWWRequest& www, std::string* why) const {
    for (const auto& waiter : pending.waiters) {
        if (waiter.check && !waiter.check(www.bytes(), why)) return false;
    }
    return true;
}

void LoadRoot::Succeed(const std::shared_ptr<PendingLoad>& pending, const WWWRequestPtr& www, Source source) {
    const std::string& path = pending->path;
    switch (source) {
        case Source::Local: Fun::Log("<color=#6780AB>LoadRoot-本地下载:</color>" + www->url()); break;
        case Source::Packaged: Fun::Log("<color=#6780AB>LoadRoot-streamassets下载:</color>" + www->url()); break;
        case Source::Server:
            Fun::Log(std::string(BundleOrSound(pending->type) ? "<color=#6780AB>LoadRoot-cdn下载:</color>"
                                                              : "<color=#6780AB>LoadRoot-URL下载:</color>") +
                     www->url());
            break;
    }
    // Removed before the callbacks, so that one asking for this path again is served from memory
    // instead of joining a load whose waiters are already being served. The comparison leaves a
    // different load of the same path in place.
    if (auto it = LoadingDict.find(path); it != LoadingDict.end() && it->second == pending) LoadingDict.erase(it);
    DictAdd(path, www, pending->type);
    // A copy, since assigning to the first waiter may already evict the entry.
    const WWWData data = _dictWebRequest.find(path)->second;
    std::vector<LoadInfo> waiters;
    waiters.swap(pending->waiters);
    // One waiter asking for it is enough to save the file; bytes that came from the cache are not
    // written back. Saving must come before the callbacks: LoadGameAB deletes a bundle that does
    // not build from within its callback, and a later save would bring it back.
    if (source != Source::Local &&
        std::any_of(waiters.begin(), waiters.end(), [](const LoadInfo& w) { return w.issave; }))
        SaveFile(*www, path);
    for (const auto& waiter : waiters) {
        Assign(waiter, data);
        if (waiter.callBackFun)
            Guard("LoadRoot callback", this, [&] { waiter.callBackFun(waiter.sourcepath, waiter.sucParam); });
    }
    // Bundles and sounds live only while their callbacks run.
    if (BundleOrSound(pending->type)) DictDelete(path);
    // Finished last, so a routine awaiting a bundle or sound no longer finds its entry in memory;
    // the bytes have to be taken in the callback.
    pending->done->Finish(true);
}

void LoadRoot::Fail(const std::shared_ptr<PendingLoad>& pending) {
    if (auto it = LoadingDict.find(pending->path); it != LoadingDict.end() && it->second == pending)
        LoadingDict.erase(it);
    // By now the load is out of LoadingDict, so a failure callback that asks for the path again
    // starts a fresh load.
    std::vector<LoadInfo> waiters;
    waiters.swap(pending->waiters);
    for (auto& waiter : waiters) {
        if (waiter.callBackFunFail) Guard("LoadRoot failure callback", this, waiter.callBackFunFail);
        // Requests made through CdnLoad are not kept for a retry. The move comes after the
        // callback, because it empties the waiter.
        if (waiter.awaited) loadErrList.push_back(std::move(waiter));
    }
    pending->done->Finish(false);
}

engine::Routine LoadRoot::QueueRoutine() {
    while (!WWWLoadingList.empty()) {
        std::shared_ptr<PendingLoad> pending = WWWLoadingList.front();
        // A path that got into memory by the time its turn comes needs no fetch; its waiters are
        // served as if they had asked now.
        if (DictHas(pending->path)) {
            WWWLoadingList.pop_front();
            if (auto it = LoadingDict.find(pending->path); it != LoadingDict.end() && it->second == pending)
                LoadingDict.erase(it);
            std::vector<LoadInfo> waiters;
            waiters.swap(pending->waiters);
            for (const auto& waiter : waiters) ServeFromCache(waiter);
            Fun::Log("cdnLoad===alreadyloaded===" + RealTime() + "===" + pending->path);
            pending->done->Finish(true);
            continue;
        }
        Fun::Log("cdnloading===" + pending->path);
        engine::Routine fetch = Fetch(pending, true);
        // The next load starts when this one has ended, its callbacks included.
        co_await std::move(fetch);
        // The load stayed at the front while it ran. The comparison makes sure that no other load
        // is popped in its place.
        if (!WWWLoadingList.empty() && WWWLoadingList.front() == pending) WWWLoadingList.pop_front();
    }
    loading = false;
}

// Tries the three sources in order and ends in one call of Succeed or Fail. The shared pointer is
// taken by value to keep the load alive over the awaits. The queued flag changes nothing but the
// log text.
engine::Routine LoadRoot::Fetch(std::shared_ptr<PendingLoad> pending, bool queued) {
    const std::string path = pending->path;
    const std::string attempt = queued ? "cdnLoad===" : "AsyncCdnLoad===";
    const bool logAttempts = BundleOrSound(pending->type);
    std::string why;

    // The download cache: only when the file is there.
    const std::filesystem::path local = engine::AppPaths::DataFolder() / path;
    if (engine::FileIO::IsFile(local)) {
        WWWRequestPtr request = WWWRequest::Send(FileUrl(local));
        co_await request;
        if (logAttempts) Fun::Log(attempt + "localload===" + RealTime() + "===" + request->url());
        // An unreadable file is left where it is, while one that fails its check is deleted below.
        // Both go on to the packaged files.
        if (!request->isSuccess()) {
            Fun::LogWarning("LoadRoot: cached file unreadable, trying the next source: " + request->error());
        } else if (!Passes(*pending, *request, &why)) {
            // A damaged or stale copy must not be served again on the next start.
            Fun::LogError("LoadRoot: cached file " + local.string() + " is bad (" + why + "); deleted");
            std::string removeError;
            if (!engine::FileIO::Remove(local, &removeError))
                Fun::LogError("LoadRoot: could not delete " + local.string() + ": " + removeError);
        } else {
            Succeed(pending, request, Source::Local);
            co_return;
        }
    }

    // The packaged files.
    {
        WWWRequestPtr request = WWWRequest::Send(FileUrl(engine::AppPaths::PackagedFolder() / path));
        co_await request;
        if (logAttempts) Fun::Log(attempt + "streamload===" + RealTime() + "===" + request->url());
        // A missing packaged file is passed over without an error, as the server is still to be
        // asked.
        if (request->isSuccess()) {
            if (Passes(*pending, *request, &why)) {
                Succeed(pending, request, Source::Packaged);
                co_return;
            }
            Fun::LogError("LoadRoot: packaged file " + path + " is bad (" + why + ")");
        }
    }

    // The content server, under the root as it is now.
    const std::string root = globalData::resUrl();
    // Without a root a ready-made failed request stands in, so that logging, error text and Fail
    // run the same way as after a real failure.
    WWWRequestPtr request = root.empty() ? WWWRequest::Failed(path, "no resource root set")
                                         : WWWRequest::Send(root + "/" + path, requestSettings);
    co_await request;
    if (logAttempts) Fun::Log(attempt + "cdnload===" + RealTime() + "===" + request->url());
    if (request->isSuccess()) {
        if (Passes(*pending, *request, &why)) {
            Succeed(pending, request, Source::Server);
            co_return;
        }
        Fun::LogError("LoadRoot: download " + request->url() + " is bad (" + why + ")");
    }
    // A download that arrived but failed its check is reported as "BadContent" with the reason the
    // check gave; otherwise the request's own result and error are used. Both are copied out
    // before the request is disposed of.
    const std::string kind = request->isSuccess() ? "BadContent" : request->resultName();
    const std::string error = request->isSuccess() ? why : request->error();
    // A bundle (the table package among them) that no source gave is a fault the player sees.
    if (pending->type == LoadType::AssetBundle) Fun::LogError("cdnLoad===cdnloaderr===" + kind + "===" + error);
    else if (pending->type == LoadType::Sound) Fun::Log("LoadRoot===cdnloaderr===" + kind + "===" + error);
    else Fun::Log("LoadRoot===cdnLoadErr===:" + request->url());
    request->Dispose();
    Fail(pending);
}
