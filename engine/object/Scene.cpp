/*
 * Lists a scene's root objects as a separate vector of non-owning pointers.
 */
#include "engine/object/Scene.h"

#include "engine/object/SceneObject.h"

namespace engine {

// Defined here because destroying roots_ needs the complete SceneObject type.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

}  // namespace engine
