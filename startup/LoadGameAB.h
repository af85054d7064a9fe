#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/LMonoSingleton.h"
#include "engine/content/AssetBundle.h"
#include "engine/object/Handle.h"
#include "engine/frame/Routine.h"
#include "startup/LoadRoot.h"
#include "startup/LoadType.h"

// Loads a restaurant's scene bundle through the tiered loader, adds its scene to the running
// game, then runs the caller's follow-up; also starts downloads of bundles needed later.
class LoadGameAB : public LMonoSingleton<LoadGameAB> {
public:
    // Asks for "res/verres/" + path; the callback (normally LoadCallBack) gets the scene name.
    // A missing follow-up keeps the one stored before.
    void LoadAB(std::string_view sceneName, std::string_view path, LoadRoot::SuccessCallback callBack,
                std::function<void()> extraAct);
    // The loader's success callback: par is the scene name. The bundle is made from the download
    // here, while the loader still holds its bytes.
    void LoadCallBack(const std::string& path, const std::any& par);
    // A background download through the awaitable entry; nothing waits for it.
    void AsyncLoadAB(std::string_view path, LoadType type, LoadRoot::SuccessCallback callBack);

    // The follow-up of the scene load in progress.
    std::function<void()> _extraAct;

private:
    engine::Routine LoadSceneRoutine(std::string path, std::string sceneName,
                                     engine::Handle<engine::AssetBundle> bundle);
};
