#include "startup/LoadGameAB.h"

#include "core/ColorDebug.h"
#include "core/Fun.h"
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

void LoadGameAB::LoadAB(std::string_view sceneName, std::string_view path, LoadRoot::SuccessCallback callBack,
                        std::function<void()> extraAct) {
    ColorDebug::LogByGreen("请求下载AB资源：" + std::string(path));
    if (extraAct) _extraAct = std::move(extraAct);
    LoadRoot* loader = LoadRoot::inst();
    if (!loader) {
        Fun::LogError("LoadGameAB: no resource loader for " + std::string(path));
        return;
    }
    loader->CdnLoad("res/verres/" + std::string(path), nullptr, LoadType::AssetBundle, true, std::move(callBack),
                    std::string(sceneName), {}, IsBundle);
}

void LoadGameAB::LoadCallBack(const std::string& path, const std::any& par) {
    ColorDebug::LogByGreen("AB资源下载完成：" + path);
    const std::string* sceneName = std::any_cast<std::string>(&par);
    const LoadRoot* loader = LoadRoot::inst();
    const LoadRoot::WWWData* data = loader ? loader->GetWWW(path) : nullptr;
    if (!sceneName || !data || !data->wwwData) {
        Fun::LogError("LoadGameAB: nothing downloaded for " + path);
        return;
    }
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(data->wwwData->bytes(), path);
    if (!bundle) return;  // the bundle loader logged why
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
        co_return;
    }
    ColorDebug::LogByGreen("AB场景本地实例化：" + sceneName);
    // The scene's objects stay; the bundle's names go.
    if (bundle) bundle->Unload(false);
    if (_extraAct) {
        std::function<void()> act = std::move(_extraAct);
        _extraAct = nullptr;
        Guard("LoadGameAB follow-up", this, act);
    }
}

void LoadGameAB::AsyncLoadAB(std::string_view path, LoadType type, LoadRoot::SuccessCallback callBack) {
    LoadRoot* loader = LoadRoot::inst();
    if (!loader) {
        Fun::LogError("LoadGameAB: no resource loader for " + std::string(path));
        return;
    }
    (void)loader->AsyncCdnLoad(path, nullptr, type, true, std::move(callBack));
}
