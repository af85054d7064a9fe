#include "startup/LoadGameAB.h"

#include "core/ColorDebug.h"
#include "core/Fun.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LoadGameAB>("LoadGameAB").Done();
}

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
                    std::string(sceneName), {});
}

void LoadGameAB::LoadCallBack(const std::string& path, const std::any& par) {
    const std::string* sceneName = std::any_cast<std::string>(&par);
    if (!sceneName) {
        Fun::LogError("LoadGameAB: no scene name for " + path);
        return;
    }
    StartRoutine(LoadSceneRoutine(path, *sceneName), "LoadGameAB.LoadScene");
}

engine::Routine LoadGameAB::LoadSceneRoutine(std::string path, std::string sceneName) {
    ColorDebug::LogByGreen("AB资源下载完成：" + path);
    engine::Engine* running = engine::Engine::Get();
    if (!running) co_return;
    // The bundle's scene is found by name through the installed scene source.
    engine::AsyncOperationPtr load = running->scenes().LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    co_await load;
    if (!running->scenes().GetSceneByName(sceneName)) {
        Fun::LogError("LoadGameAB: scene " + sceneName + " did not load from " + path);
        co_return;
    }
    ColorDebug::LogByGreen("AB场景本地实例化：" + sceneName);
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
