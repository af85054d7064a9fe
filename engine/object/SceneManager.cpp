/*
 * Owns the loaded scenes, tracks the active one, and loads or unloads them at once or from a
 * queue. A load fills a new scene through the installed source with awakening suspended, removes
 * the old scenes in Single mode, and only then activates the new objects and tells the listeners.
 * Async requests wait until ProcessPending runs them in order. Objects kept across loads live in a
 * persistent scene that is never active and that ordinary unloading leaves alone.
 */
#include "engine/object/SceneManager.h"

#include <algorithm>

#include "engine/frame/Engine.h"
#include "engine/system/Log.h"

namespace engine {

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;

Scene* SceneManager::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene* s = scenes_.back().get();
    // The first scene created becomes active; later ones don't replace it.
    if (!active_) active_ = s;
    return s;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    // A null or unknown scene falls through to false below, so the active scene can't be cleared
    // this way.
    if (scene && scene->persistent_) return false;
    for (auto& s : scenes_)
        if (s.get() == scene) {
            active_ = scene;
            return true;
        }
    return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    // Names need not be unique; the earliest scene in the list wins.
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return scenes_[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!source_) {
        Log::Error("LoadScene \"" + std::string(name) + "\": no scene source is installed");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(std::string(name));
    Scene* raw = scene.get();
    // Listed before the source runs, so a lookup made during loading already finds the new scene.
    scenes_.push_back(std::move(scene));
    std::string error;
    bool ok = false;
    Engine* engine = Engine::Get();
    // Every object of the file exists, with its fields set, before any Awake runs.
    if (engine) engine->SuspendAwake();
    // ok starts false, so only a source that returned true counts as loaded.
    Component::Guard("scene load", nullptr, [&] { ok = source_(*raw, name, error); });
    if (engine) engine->ResumeAwake();
    if (!ok) {
        Log::Error("LoadScene \"" + std::string(name) + "\" failed: " + error);
        // Nothing half-loaded stays: drop what the source made, without running hooks.
        raw->loaded_ = false;
        auto it = std::find_if(scenes_.begin(), scenes_.end(), [raw](auto& p) { return p.get() == raw; });
        scenes_.erase(it);
        return nullptr;
    }
    // Old scenes go only after the new one has loaded, so a failed load leaves them in place.
    if (mode == LoadSceneMode::Single) {
        // Collected first because the loop below erases from scenes_, which would upset iterating
        // over it.
        std::vector<Scene*> others;
        for (auto& s : scenes_)
            if (s.get() != raw && !s->persistent_) others.push_back(s.get());
        for (Scene* s : others) {
            // Listeners run while the scene's objects still exist; destruction follows.
            for (auto& l : unloadedListeners_) Component::Guard("sceneUnloaded", nullptr, [&] { l(*s); });
            for (SceneObject* r : s->GetRootGameObjects()) SceneObject::DestroyImmediate(r);
            s->loaded_ = false;
            auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& p) { return p.get() == s; });
            scenes_.erase(it);
        }
        active_ = raw;
    }
    // Activation waits until the other scenes are gone in Single mode, and loadedListeners_ hear
    // of the scene after its objects were activated.
    for (SceneObject* r : raw->GetRootGameObjects()) r->ActivateTree();
    for (auto& l : loadedListeners_) Component::Guard("sceneLoaded", nullptr, [&] { l(*raw); });
    return raw;
}

// Only queues the request. The caller gets an operation that shares its state with the queued
// copy.
AsyncOperationPtr SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
    Pending p;
    p.name = std::move(name);
    p.mode = mode;
    p.op = std::make_shared<AsyncOperation>();
    pending_.push_back(p);
    return p.op;
}

bool SceneManager::UnloadScene(Scene* scene) {
    if (!scene) return false;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return false;
    if (scene->persistent_) {
        Log::Error("UnloadScene: the scene of objects kept across loads can't be unloaded");
        return false;
    }
    // Persistent scenes don't count: with one ordinary scene and the persistent one loaded, the
    // count is 1 and the unload is refused.
    const auto ordinary = std::count_if(scenes_.begin(), scenes_.end(), [](auto& p) { return !p->persistent_; });
    if (ordinary == 1) {
        Log::Error("UnloadScene \"" + scene->name() + "\": the last loaded scene can't be unloaded");
        return false;
    }
    for (auto& l : unloadedListeners_) Component::Guard("sceneUnloaded", nullptr, [&] { l(*scene); });
    for (SceneObject* r : scene->GetRootGameObjects()) SceneObject::DestroyImmediate(r);
    scene->loaded_ = false;
    // Searched again because listeners and destroy hooks ran since the first search and may have
    // changed scenes_, leaving the old iterator invalid.
    it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    // Keeps the scene alive until the function returns, after active_ has moved off it.
    auto owned = std::move(*it);
    scenes_.erase(it);
    if (active_ == scene) {
        active_ = nullptr;
        // The earliest remaining ordinary scene takes over as active.
        for (auto& s : scenes_)
            if (!s->persistent_) {
                active_ = s.get();
                break;
            }
    }
    return true;
}

Scene* SceneManager::dontDestroyOnLoadScene() const {
    for (auto& s : scenes_)
        if (s->persistent_) return s.get();
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->isAsset()) {
        Log::Error("DontDestroyOnLoad: \"" + object->name() + "\" is a template, not a scene object", object);
        return;
    }
    // Scenes hold whole trees by their roots, so a child can't be kept alone: its root moves with
    // everything under it.
    SceneObject* root = object->root();
    if (root != object)
        Log::Warning("DontDestroyOnLoad: \"" + object->name() + "\" is not a root; its root \"" + root->name() +
                         "\" is kept with it",
                     object);
    Scene* kept = dontDestroyOnLoadScene();
    // The persistent scene is created on first use and shared by later calls.
    if (!kept) {
        scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
        kept = scenes_.back().get();
        kept->persistent_ = true;
    }
    root->MoveToScene(*kept);
}

AsyncOperationPtr SceneManager::UnloadSceneAsync(Scene* scene) {
    Pending p;
    p.unload = true;
    p.scene = scene;
    p.op = std::make_shared<AsyncOperation>();
    pending_.push_back(p);
    return p.op;
}

void SceneManager::ProcessPending() {
    // The queue is taken over first, so a request made by a hook during this loop waits for the
    // next call and can't disturb the iteration.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        // UnloadScene returns false for null, so a request without a scene does nothing.
        if (p.unload) UnloadScene(p.scene.Get());
        else LoadScene(p.name, p.mode);
        // Marks the request as processed, not as successful: the results of the calls above aren't
        // passed on.
        p.op->Complete();
    }
}

// Destroys the objects of every scene, the persistent one included, before the scenes themselves
// go. unloadedListeners_ aren't called.
void SceneManager::DestroyAll() {
    for (auto& s : scenes_) {
        for (SceneObject* r : s->GetRootGameObjects()) SceneObject::DestroyImmediate(r);
    }
    scenes_.clear();
    active_ = nullptr;
}

}  // namespace engine
