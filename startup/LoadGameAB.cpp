#include "startup/LoadGameAB.h"

#include "core/ColorDebug.h"
#include "core/Fun.h"
#include "data/Port.h"
#include "engine/content/BundleContent.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LoadGameAB>("LoadGameAB").Done();

// A cached bundle that no longer parses is thrown away by the loader and fetched again.
bool IsBundle(std::span<const std::uint8_t> bytes, std::string* why) {
    engine::BundleContent content;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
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

void LoadGameAB::PreloadBundle(const std::string& full, std::function<void()> arrived) {
    AsyncLoadAB(full, LoadType::AssetBundle, [arrived = std::move(arrived)](const std::string&, const std::any&) {
        if (arrived) arrived();
    });
}

void LoadGameAB::LoadAB(std::string_view sceneName, std::string_view path, LoadRoot::SuccessCallback callBack,
                        std::function<void()> extraAct, std::function<void()> failAct) {
    ColorDebug::LogByGreen("请求下载AB资源：" + std::string(path));
    const std::string scene(sceneName);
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
    SceneLoad& load = _loads[scene];
    load.path = std::string(path);
    if (extraAct) load.followUps.push_back(std::move(extraAct));
    if (failAct) load.failures.push_back(std::move(failAct));
    engine::Handle<LoadGameAB> self(this);
    loader->CdnLoad("res/verres/" + std::string(path), nullptr, LoadType::AssetBundle, true, std::move(callBack),
                    scene,
                    [self, scene] {
                        if (LoadGameAB* ab = self.Get()) {
                            Fun::LogError("LoadGameAB: no source gave the bundle of " + scene);
                            ab->Finish(scene, false);
                        }
                    },
                    IsBundle);
}

void LoadGameAB::LoadCallBack(const std::string& path, const std::any& par) {
    ColorDebug::LogByGreen("AB资源下载完成：" + path);
    const std::string* sceneName = std::any_cast<std::string>(&par);
    const LoadRoot* loader = LoadRoot::inst();
    const LoadRoot::WWWData* data = loader ? loader->GetWWW(path) : nullptr;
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
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(data->wwwData->bytes(), path);
    if (!bundle) {  // the bundle loader logged why
        Finish(*sceneName, false);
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
    if (!running->scenes().GetSceneByName(sceneName)) {
        Fun::LogError("LoadGameAB: scene " + sceneName + " did not load from " + path);
        if (bundle) bundle->Unload(false);
        Finish(sceneName, false);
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
    SceneLoad load = std::move(found->second);
    _loads.erase(found);
    for (auto& act : loaded ? load.followUps : load.failures)
        if (act) Guard(loaded ? "LoadGameAB follow-up" : "LoadGameAB failure", this, act);
}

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
