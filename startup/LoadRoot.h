#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/web/WebRequest.h"
#include "startup/LoadOperation.h"
#include "startup/LoadType.h"
#include "startup/WWWRequest.h"

// The tiered resource loader of the root object. A resource named by a relative path comes from
// the download cache in the data folder, else the packaged files, else the content server under
// the current resource root; downloads are kept in a bounded memory cache by path, copied into
// the download cache, and handed to the requester's callback.
//
// Requests for a path that is already on its way share that one download: every requester gets
// its own callback once. A cached file that fails the request's content check is deleted and the
// next source is tried.
class LoadRoot : public engine::Component {
public:
    using SuccessCallback = std::function<void(const std::string& path, const std::any& param)>;
    using FailureCallback = std::function<void()>;
    // Whether downloaded bytes can be used (a table package that decompresses and parses...);
    // false with *why for bytes that can't.
    using ContentCheck = std::function<bool(std::span<const std::uint8_t> bytes, std::string* why)>;

    // One request.
    struct LoadInfo {
        std::string sourcepath;  // after the version rewrite; also the cache key
        engine::Handle<engine::Object> target;
        SuccessCallback callBackFun;
        FailureCallback callBackFunFail;
        std::any sucParam;
        LoadType ntype = LoadType::AssetBundle;
        bool issave = false;
        std::string skey;  // the target's instance id when there is a target, else the path
        ContentCheck check;
        bool awaited = false;     // made by AsyncCdnLoad
        std::uint64_t order = 0;  // request order, so a target shows its newest request
    };

    // One cache entry.
    struct WWWData {
        LoadType ntype = LoadType::AssetBundle;
        std::string key;
        WWWRequestPtr wwwData;
    };

    // A download on its way and everyone waiting for it.
    struct PendingLoad {
        std::string path;
        LoadType type = LoadType::AssetBundle;
        std::vector<LoadInfo> waiters;
        std::shared_ptr<LoadOperation> done = std::make_shared<LoadOperation>();
    };

    static LoadRoot* inst() { return _instance.Get(); }
    static void SetInst(LoadRoot* root) { _instance = root; }
    LoadRoot* OnInit();

    void Start() override;
    void OnDestroy() override;

    // Queued load, one download at a time. The success callback runs inside the call when the
    // path is cached already. A path that is not a plain relative one is refused (error log,
    // failure callback).
    void CdnLoad(std::string_view sourcepath, engine::Object* target, LoadType type, bool issave,
                 SuccessCallback callBackFun = {}, std::any sucParam = {}, FailureCallback callBackFunFail = {},
                 ContentCheck check = {});
    // Starts at once; the operation's result is true when the resource was loaded.
    std::shared_ptr<LoadOperation> AsyncCdnLoad(std::string_view sourcepath, engine::Object* target, LoadType type,
                                                bool issave, SuccessCallback callBackFun = {}, std::any sucParam = {},
                                                FailureCallback callBackFunFail = {}, ContentCheck check = {});

    // The cache entry of a path; valid within the current call (read it inside the callback).
    const WWWData* GetWWW(std::string_view k) const;
    void DictAdd(const std::string& k, WWWRequestPtr www, LoadType type);
    void DictDelete(std::string_view k);
    void DeleteWWWData(std::string_view path) { DictDelete(path); }
    bool DictHas(std::string_view k) const { return _dictWebRequest.find(k) != _dictWebRequest.end(); }
    // Evicts the oldest entries above memMax, then gives an image download to its target
    // (a raw image's texture, an image's sprite, named by the cache key).
    void SetTarget(const WWWData& data, engine::Object* target);
    // Into the download cache, atomically; a path whose full form holds "?" is not saved.
    bool SaveFile(const WWWRequest& www, std::string_view path);
    bool SaveFile(std::string_view stext, std::string_view path);
    // The texture of an image download, named by its cache key as every texture is; nothing when
    // k is not cached or its download holds no bytes.
    std::optional<std::string> GetTexture(std::string_view k) const;
    // The template `perfabName` (the bundle's first asset when empty) of the cached bundle
    // download at url: the bytes are loaded as a bundle, the template taken and the bundle
    // unloaded again, keeping the template. Empty when url is not cached (bundles are cached only
    // while their callback runs), its bytes are no bundle, or it has no such template.
    engine::Handle<engine::SceneObject> perfabGet(std::string_view url, std::string_view perfabName);
    // The sum of the text's UTF-16 code units.
    static int getUrlCode(std::string_view url);
    // Asks again, without waiting, for every awaited request that failed everywhere.
    void DoErrReLoad();

    // "res/verres/x" -> "res/verres/<version of x>/x" when the resource-version table lists x.
    static std::string RewritePath(std::string_view sourcepath);
    bool IsPending(std::string_view path) const { return LoadingDict.find(path) != LoadingDict.end(); }

    std::deque<std::shared_ptr<PendingLoad>> WWWLoadingList;
    std::map<std::string, std::shared_ptr<PendingLoad>, std::less<>> LoadingDict;
    std::vector<LoadInfo> loadErrList;
    std::vector<std::string> WWWDataList;
    std::map<std::string, WWWData, std::less<>> _dictWebRequest;
    int memMax = 500;
    bool loading = false;
    // Time-outs of the server requests.
    engine::WebRequestSettings requestSettings = WWWRequest::DefaultSettings();

private:
    // The cache file for a resource path; nothing (logged) for a path that must not be saved.
    static std::optional<std::string> CacheFileFor(std::string_view path);
    enum class Source { Local, Packaged, Server };

    LoadInfo MakeInfo(std::string path, engine::Object* target, LoadType type, bool issave, SuccessCallback cb,
                      std::any param, FailureCallback fail, ContentCheck check);
    bool Refuse(const std::string& path, const FailureCallback& fail);
    void ServeFromCache(const LoadInfo& info);
    void Assign(const LoadInfo& info, const WWWData& data);
    bool Passes(const PendingLoad& pending, const WWWRequest& www, std::string* why) const;
    void Succeed(const std::shared_ptr<PendingLoad>& pending, const WWWRequestPtr& www, Source source);
    void Fail(const std::shared_ptr<PendingLoad>& pending);
    engine::Routine QueueRoutine();
    engine::Routine Fetch(std::shared_ptr<PendingLoad> pending, bool queued);

    std::uint64_t nextOrder_ = 1;
    // Target -> order of the request whose download it shows.
    std::map<std::uint64_t, std::uint64_t> shownOrder_;

    static inline engine::Handle<LoadRoot> _instance;
};
