/*
 * Turns a request for a scene into an additive scene load: the bundle comes through LoadRoot, is
 * built from its bytes and its scene is added, after which the waiting callers are told. LoadAB
 * records the request in _loads and Request hands it to the loader, which answers through
 * LoadCallBack or the failure action. LoadCallBack starts LoadSceneRoutine, and Finish ends the
 * load by taking its entry out of _loads. A bundle that does not build goes to BuildFailed, which
 * may send the request round once more through RequestAgain. Preloads bypass _loads.
 */
#include "startup/LoadGameAB.h"

#include "core/ColorDebug.h"
#include "core/Fun.h"
#include "data/Port.h"
#include "engine/content/BundleContent.h"
#include "engine/frame/Engine.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LoadGameAB>("LoadGameAB").Done();

// A cached bundle that no longer parses is thrown away by the loader and fetched again.
bool IsBundle(std::span<const std::uint8_t> bytes, std::string* why) {
    engine::BundleContent content;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Just the yes or no counts here: the parsed content is dropped, and LoadCallBack builds the
    // real bundle from the same bytes later.
    if (engine::BundleContent::Parse(text, "bundle", content, error)) return true;
    if (why) *why = error;
    return false;
}
}  // namespace

std::size_t LoadGameAB::PendingFollowUps() const {
    std::size_t count = 0;
    for (const auto& [scene, load] : _loads) count += load.followUps.size();
    return count;
}

void LoadGameAB::Awake() {
    LMonoSingleton<LoadGameAB>::Awake();
    Port<SceneBundlesPort>::Bind(*this);
}

void LoadGameAB::OnDestroy() { Port<SceneBundlesPort>::Unbind(*this); }

namespace {
// The instance is looked up when the download arrives, not when it is asked for, so no pointer to
// the component is held in between.
void LoadedCallBack(const std::string& path, const std::any& param) {
    if (LoadGameAB* ab = LoadGameAB::Instance()) ab->LoadCallBack(path, param);
}
}  // namespace

void LoadGameAB::LoadSceneBundle(const std::string& sceneName, const std::string& key, std::function<void()> act) {
    LoadAB(sceneName, key, LoadedCallBack, std::move(act));
}

void LoadGameAB::LoadSceneBundleOrFail(const std::string& sceneName, const std::string& key, std::function<void()> act,
                                       std::function<void()> fail) {
    LoadAB(sceneName, key, LoadedCallBack, std::move(act), std::move(fail));
}

// Unlike LoadAB this adds no "res/verres/" prefix, so the caller gives the whole path. No failure
// action is passed on: when the download fails, arrived does not run.
void LoadGameAB::PreloadBundle(const std::string& full, std::function<void()> arrived) {
    AsyncLoadAB(full, LoadType::AssetBundle, [arrived = std::move(arrived)](const std::string&, const std::any&) {
        if (arrived) arrived();
    });
}

void LoadGameAB::LoadAB(std::string_view sceneName, std::string_view path, LoadRoot::SuccessCallback callBack,
                        std::function<void()> extraAct, std::function<void()> failAct) {
    ColorDebug::LogByGreen("请求下载AB资源：" + std::string(path));
    const std::string scene(sceneName);
    // A joining caller adds its actions but its path and callback are dropped; those of the first
    // request stand.
    if (auto running = _loads.find(scene); running != _loads.end()) {
        // The same scene twice would be added twice; the caller waits for the load on its way.
        Fun::Log("LoadGameAB: " + scene + " is on its way already; the caller joins it");
        if (extraAct) running->second.followUps.push_back(std::move(extraAct));
        if (failAct) running->second.failures.push_back(std::move(failAct));
        return;
    }
    LoadRoot* loader = LoadRoot::inst();
    if (!loader) {
        Fun::LogError("LoadGameAB: no resource loader for " + std::string(path));
        if (failAct) Guard("LoadGameAB failure", this, failAct);
        return;
    }
    // The entry must be complete before Request: a path the loader refuses fails inside that call,
    // and Finish finds the failure actions through _loads. For the same reason the reference must
    // not be used after Request, as the entry may be gone.
    SceneLoad& load = _loads[scene];
    load.path = std::string(path);
    load.callBack = std::move(callBack);
    if (extraAct) load.followUps.push_back(std::move(extraAct));
    if (failAct) load.failures.push_back(std::move(failAct));
    Request(scene);
}

void LoadGameAB::Request(const std::string& scene) {
    LoadRoot* loader = LoadRoot::inst();
    auto load = _loads.find(scene);
    if (load == _loads.end()) return;
    if (!loader) {
        Fun::LogError("LoadGameAB: no resource loader for " + load->second.path);
        Finish(scene, false);
        return;
    }
    engine::Handle<LoadGameAB> self(this);
    // The scene name travels as the callback parameter, where LoadCallBack reads it back. The
    // stored callback is copied, not moved, because RequestAgain may need it a second time.
    loader->CdnLoad(
        "res/verres/" + load->second.path, nullptr, LoadType::AssetBundle, true, load->second.callBack, scene,
        [self, scene] {
            if (LoadGameAB* ab = self.Get()) {
                Fun::LogError("LoadGameAB: no source gave the bundle of " + scene);
                ab->Finish(scene, false);
            }
        },
        IsBundle);
}

void LoadGameAB::BuildFailed(const std::string& sceneName) {
    auto found = _loads.find(sceneName);
    if (found == _loads.end()) return;
    SceneLoad& load = found->second;
    // The same rewriting as in CdnLoad, so that the cached path names the file the loader read or
    // saved.
    const std::string path = LoadRoot::RewritePath("res/verres/" + load.path);
    const std::filesystem::path cached = engine::AppPaths::DataFolder() / path;
    // The url tells three sources apart: the cache file itself, a server address without the file
    // prefix, and a packaged file, which is neither and is left alone.
    const bool fromCache = load.source == std::string(WWWRequest::kFilePrefix) + cached.string();
    const bool downloaded = !load.source.starts_with(WWWRequest::kFilePrefix);
    // A copy that does not build would be used again at every later start, even with a good server.
    if ((fromCache || downloaded) && engine::FileIO::IsFile(cached)) {
        std::string why;
        if (engine::FileIO::Remove(cached, &why)) {
            Fun::LogError("LoadGameAB: the bundle of " + sceneName + " does not build; " + cached.string() +
                          " deleted from the download cache");
        } else {
            Fun::LogError("LoadGameAB: could not delete the bundle " + cached.string() +
                          " that does not build: " + why);
        }
    }
    // Another try makes sense after a cached copy, since the packaged files and the server have
    // not been asked yet. The server is the last source, so its failure ends the load. The mark in
    // _retried also ends it if the copy could not be deleted and fails again.
    if (fromCache && !_retried.contains(sceneName)) {
        _retried.insert(sceneName);
        // Without this reset LoadCallBack would take the second download for a duplicate and
        // ignore it.
        load.instancing = false;
        load.source.clear();
        Fun::LogError("LoadGameAB: asking the next source for the bundle of " + sceneName);
        StartRoutine(RequestAgain(sceneName), "LoadGameAB.RequestAgain");
        return;
    }
    Finish(sceneName, false);
}

engine::Routine LoadGameAB::RequestAgain(std::string sceneName) {
    // During its callbacks the loader still holds the bundle in memory, and asking at once would
    // be served the same bad bytes. A frame later they are dropped and the sources are read again.
    co_await engine::WaitForNextFrame{};
    Request(sceneName);
}

void LoadGameAB::LoadCallBack(const std::string& path, const std::any& par) {
    ColorDebug::LogByGreen("AB资源下载完成：" + path);
    const std::string* sceneName = std::any_cast<std::string>(&par);
    const LoadRoot* loader = LoadRoot::inst();
    const LoadRoot::WWWData* data = loader ? loader->GetWWW(path) : nullptr;
    // Without a scene name there is no entry to end, so that case is just logged.
    if (!sceneName || !data || !data->wwwData) {
        Fun::LogError("LoadGameAB: nothing downloaded for " + path);
        if (sceneName) Finish(*sceneName, false);
        return;
    }
    auto load = _loads.find(*sceneName);
    if (load != _loads.end() && load->second.instancing) {
        Fun::Log("LoadGameAB: " + *sceneName + " is being added already");
        return;
    }
    // Kept for BuildFailed, which decides by it whether to delete the cached copy and ask again.
    if (load != _loads.end()) load->second.source = data->wwwData->url();
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(data->wwwData->bytes(), path);
    if (!bundle) {  // the bundle loader logged why
        BuildFailed(*sceneName);
        return;
    }
    if (load != _loads.end()) load->second.instancing = true;
    StartRoutine(LoadSceneRoutine(path, *sceneName, bundle), "LoadGameAB.LoadScene");
}

engine::Routine LoadGameAB::LoadSceneRoutine(std::string path, std::string sceneName,
                                             engine::Handle<engine::AssetBundle> bundle) {
    engine::Engine* running = engine::Engine::Get();
    if (!running) co_return;
    engine::AsyncOperationPtr load = running->scenes().LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    co_await load;
    // Success is judged by the scene itself, not by the awaited operation: it must exist and have
    // at least one root object.
    engine::Scene* scene = running->scenes().GetSceneByName(sceneName);
    if (!scene || scene->rootCount() == 0) {
        Fun::LogError("LoadGameAB: scene " + sceneName + (scene ? " is empty in " : " did not load from ") + path);
        if (scene) running->scenes().UnloadScene(scene);
        if (bundle) bundle->Unload(false);
        BuildFailed(sceneName);
        co_return;
    }
    ColorDebug::LogByGreen("AB场景本地实例化：" + sceneName);
    // The scene's objects stay; the bundle's names go.
    if (bundle) bundle->Unload(false);
    Finish(sceneName, true);
}

void LoadGameAB::Finish(const std::string& sceneName, bool loaded) {
    auto found = _loads.find(sceneName);
    if (found == _loads.end()) return;
    // The entry leaves _loads before the actions run, so an action that asks for the same scene
    // starts a new load instead of joining the finished one.
    SceneLoad load = std::move(found->second);
    _loads.erase(found);
    for (auto& act : loaded ? load.followUps : load.failures)
        if (act) Guard(loaded ? "LoadGameAB follow-up" : "LoadGameAB failure", this, act);
}

// The callback gets an empty parameter, so LoadCallBack would find no scene name in it. A failed
// download stays on the loader's list for DoErrReLoad.
void LoadGameAB::AsyncLoadAB(std::string_view path, LoadType type, LoadRoot::SuccessCallback callBack,
                             LoadRoot::FailureCallback failBack) {
    LoadRoot* loader = LoadRoot::inst();
    if (!loader) {
        Fun::LogError("LoadGameAB: no resource loader for " + std::string(path));
        if (failBack) Guard("LoadGameAB failure", this, failBack);
        return;
    }
    (void)loader->AsyncCdnLoad(path, nullptr, type, true, std::move(callBack), {}, std::move(failBack));
}
