#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

class SceneObject;

// A loaded scene: a named set of root objects. Unloading a scene destroys its objects.
class Scene : public Object {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene() override;

    const std::string& name() const { return name_; }
    // A scene is loaded from the moment it is created until it is unloaded.
    bool isLoaded() const { return loaded_; }
    // The scene of objects kept across scene loads (SceneManager::DontDestroyOnLoad).
    bool isPersistent() const { return persistent_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<SceneObject*> GetRootGameObjects() const;

private:
    friend class SceneObject;
    friend class SceneManager;
    std::string name_;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
