#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
class SceneObject;

// Deep copies of scene objects: templates from the asset store, or live objects.
// A copy has the original's names, tags, layers, active flags, local poses, and every
// component made by its registered type with the registered field values. References
// (handles in fields) to objects or components inside the original's subtree point to
// their counterparts in the copy; references to anything else (outside objects, other
// templates) are kept as they are.
class ObjectCopier {
public:
    // What one copy made.
    struct Result {
        SceneObject* root = nullptr;
        // Every component of the copy (transforms included), parents before children.
        std::vector<Component*> components;
    };

    // Builds the copy under `parent`, or as a root in the asset store when parent is null.
    // Nothing in it wakes: the caller places it and runs ActivateTree. OnAfterLoad is not
    // called either (a content loader sets more fields first). Components of types that are
    // not registered can't be made and are left out, with an error log naming them.
    // An empty result (root null) when the copy threw; nothing of it is left.
    static Result CopyTree(const SceneObject& original, SceneObject* parent);

    // The copy named "<name>(Clone)", woken once placed: under `parent` (keeping the original's
    // local pose, or its world pose with worldPositionStays), or at the root of the active scene
    // at the original's world pose. Awake/OnEnable run on the copy only, once it is active.
    static SceneObject* Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays);
    // The same at a world position and rotation.
    static SceneObject* Instantiate(const SceneObject* original, const glm::vec3& position,
                                    const glm::quat& rotation, SceneObject* parent);

    // Appended to the name of every instantiated root; the object pool strips it to find the template.
    static constexpr std::string_view kCloneSuffix = "(Clone)";
};

}  // namespace engine
