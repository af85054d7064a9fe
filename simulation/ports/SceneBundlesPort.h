#pragma once

#include <functional>
#include <string>

// The scene-bundle loader of start-up (startup/WWWRoot, through LoadGameAB). Without one nothing
// loads, and a load with a failure action fails.
class SceneBundlesPort {
public:
    virtual ~SceneBundlesPort() = default;

    // Loads the restaurant's scene bundle (scene name, bundle key) into the running game; the
    // action runs once the scene is in.
    virtual void LoadSceneBundle(const std::string&, const std::string&, std::function<void()>) {}
    // The same with an action for a bundle that cannot be had or whose scene does not load.
    virtual void LoadSceneBundleOrFail(const std::string&, const std::string&, std::function<void()>,
                                       std::function<void()> fail) {
        if (fail) fail();
    }
    // Fetches a bundle by its full path into the download cache without loading it; the action
    // runs when it has arrived (not when it failed).
    virtual void PreloadBundle(const std::string&, std::function<void()>) {}
};
