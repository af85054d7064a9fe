#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/AsyncOperation.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// The loaded scenes, the active one (where new objects go), and scene loading.
// Scene content comes from a source installed by the content layer; loads requested with
// LoadSceneAsync finish at the start of the next frame.
class SceneManager {
public:
    // Fills a new scene with the named content; false with a reason when it cannot.
    using SceneSource = std::function<bool(Scene& scene, std::string_view name, std::string& error)>;

    SceneManager();
    ~SceneManager();

    Scene* CreateScene(std::string name);
    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int index) const;

    void SetSceneSource(SceneSource source) { source_ = std::move(source); }
    const SceneSource& sceneSource() const { return source_; }
    // Loads now. Null (with an error log) when the source fails; nothing half-loaded stays.
    Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    AsyncOperationPtr LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
    // Keeps the object's root, and everything under it, through every later scene load and
    // unload: the root moves to the scene "DontDestroyOnLoad", made on first use, which no load
    // replaces, which can't be unloaded or made active, and whose objects run and are found like
    // any other. A child object keeps its whole root (logged as a warning); an asset is refused.
    void DontDestroyOnLoad(SceneObject* object);
    // Null until something was kept.
    Scene* dontDestroyOnLoadScene() const;

    // Destroys the scene's objects and removes it. The last loaded scene (not counting the
    // kept objects' scene) can't be unloaded.
    bool UnloadScene(Scene* scene);
    AsyncOperationPtr UnloadSceneAsync(Scene* scene);

    // Called with each scene after it loads / before it unloads.
    void OnSceneLoaded(std::function<void(Scene&)> listener) { loadedListeners_.push_back(std::move(listener)); }
    void OnSceneUnloaded(std::function<void(Scene&)> listener) { unloadedListeners_.push_back(std::move(listener)); }

    // First component of type T on an active object (and enabled, unless includeInactive).
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Runs the queued async loads and unloads; the engine calls it at frame start.
    void ProcessPending();
    void DestroyAll();

private:
    struct Pending {
        bool unload = false;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        Handle<Scene> scene;
        AsyncOperationPtr op;
    };
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    SceneSource source_;
    std::vector<Pending> pending_;
    std::vector<std::function<void(Scene&)>> loadedListeners_;
    std::vector<std::function<void(Scene&)>> unloadedListeners_;
};

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            for (T* c : r->template GetComponentsInChildren<T>(includeInactive))
                if (includeInactive || c->isActiveAndEnabled()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& s : scenes_)
        for (auto& r : s->roots_)
            for (T* c : r->template GetComponentsInChildren<T>(includeInactive))
                if (includeInactive || c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

}  // namespace engine
