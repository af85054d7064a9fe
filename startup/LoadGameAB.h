#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/LMonoSingleton.h"
#include "engine/content/AssetBundle.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "simulation/ports/SceneBundlesPort.h"
#include "startup/LoadRoot.h"
#include "startup/LoadType.h"

// Loads a restaurant's scene bundle through the tiered loader, adds its scene to the running
// game, then runs the caller's follow-up; also starts downloads of bundles needed later.
//
// One load per scene: asking again for a scene whose load is on its way joins that load, and
// every caller's follow-up runs once when the scene is in (or its failure action when the
// bundle cannot be had). It is the restaurant's SceneBundlesPort; the root object makes it at its
// start.
//
// A bundle that parses but does not build (a template the installed content lacks, no such
// scene, an empty scene) is not kept in the download cache: a cached one is deleted and the next
// source asked, once per scene and start; one just downloaded is deleted from the cache again.
class LoadGameAB : public LMonoSingleton<LoadGameAB>, public SceneBundlesPort {
public:
    void Awake() override;
    void OnDestroy() override;

    // The port: a scene bundle loaded with LoadCallBack as the loader's callback, with or without
    // a failure action, and a pre-download into the cache.
    void LoadSceneBundle(const std::string& sceneName, const std::string& key, std::function<void()> act) override;
    void LoadSceneBundleOrFail(const std::string& sceneName, const std::string& key, std::function<void()> act,
                               std::function<void()> fail) override;
    void PreloadBundle(const std::string& full, std::function<void()> arrived) override;

    // Asks for "res/verres/" + path; the callback (normally LoadCallBack) gets the scene name.
    // `failAct` runs when no source gives the bundle or its scene does not load.
    void LoadAB(std::string_view sceneName, std::string_view path, LoadRoot::SuccessCallback callBack,
                std::function<void()> extraAct, std::function<void()> failAct = {});
    // The loader's success callback: par is the scene name. The bundle is made from the download
    // here, while the loader still holds its bytes.
    void LoadCallBack(const std::string& path, const std::any& par);
    // A background download through the awaitable entry; nothing waits for it.
    void AsyncLoadAB(std::string_view path, LoadType type, LoadRoot::SuccessCallback callBack,
                     LoadRoot::FailureCallback failBack = {});

    // A load of the scene is on its way.
    bool IsLoading(std::string_view sceneName) const { return _loads.find(sceneName) != _loads.end(); }
    // Follow-ups still waiting for their scene, over all scenes.
    std::size_t PendingFollowUps() const;

private:
    struct SceneLoad {
        std::string path;
        std::vector<std::function<void()>> followUps;
        std::vector<std::function<void()>> failures;
        // The scene's own load from the bundle has started (a second callback must not add it again).
        bool instancing = false;
        LoadRoot::SuccessCallback callBack;
        // Where the bundle's bytes came from (the loader's url of them).
        std::string source;
    };
    // Asks the loader for the scene's bundle.
    void Request(const std::string& sceneName);
    // The same in the next frame, out of the loader's callback that gave the failed bytes.
    engine::Routine RequestAgain(std::string sceneName);
    // The bundle did not build: drops its copy from the download cache, and asks again once when
    // that copy was what failed; else ends the load as failed.
    void BuildFailed(const std::string& sceneName);
    engine::Routine LoadSceneRoutine(std::string path, std::string sceneName,
                                     engine::Handle<engine::AssetBundle> bundle);
    // Ends the scene's load: every follow-up (or every failure action) once.
    void Finish(const std::string& sceneName, bool loaded);

    std::map<std::string, SceneLoad, std::less<>> _loads;
    // Scenes whose cached bundle was deleted and asked for again this start.
    std::set<std::string, std::less<>> _retried;
};
