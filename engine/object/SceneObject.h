#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/Handle.h"
#include "engine/object/MessageArg.h"
#include "engine/object/Object.h"

namespace engine {

class Component;
class Scene;
class Transform;

// A node of the scene graph: name, tag, layer, an own active flag, ordered children and
// components. Every scene object has a Transform as its first component.
// Objects belong to a loaded scene, or to the engine's asset store (templates): assets are
// never active in the hierarchy, so their components never run.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    // New object at the root of the active scene, or under a parent (same scene as the parent).
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    static SceneObject* CreateInScene(std::string name, Scene& scene);
    // New object in the asset store (a template, or the root of one).
    static SceneObject* CreateAsset(std::string name);

    // A deep copy of a template or a live object, named "<name>(Clone)"; references inside the
    // original's subtree point into the copy. Under `parent` it keeps the original's local pose
    // (its world pose with worldPositionStays); without one it goes to the active scene at the
    // original's world pose. It wakes once placed; the original's hooks never run.
    static SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr,
                                    bool worldPositionStays = false);
    static SceneObject* Instantiate(const SceneObject* original, const glm::vec3& position,
                                    const glm::quat& rotation, SceneObject* parent = nullptr);

    // First active object with that name in the loaded scenes ("a/b" paths allowed).
    static SceneObject* Find(std::string_view nameOrPath);
    static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

    // Keeps the object's root through scene loads (SceneManager::DontDestroyOnLoad).
    static void DontDestroyOnLoad(SceneObject* object);

    // Deferred to the end of the frame; destroy hooks run once.
    static void Destroy(SceneObject* object);
    static void Destroy(Component* component);
    // At once: hooks run now and the object is gone when this returns.
    static void DestroyImmediate(SceneObject* object);
    static void DestroyImmediate(Component* component);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs OnDisable / OnEnable (and first-time Awake) through the subtree whose
    // active-in-hierarchy state changes; deactivation stops that subtree's routines.
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool isAsset() const { return scene_ == nullptr; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const;
    // A direct child by name, or a descendant by "a/b/c" path.
    SceneObject* FindChild(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // worldPositionStays keeps the world pose; false keeps the local pose values.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    bool IsChildOf(const SceneObject* ancestor) const;
    SceneObject* root();
    // Moves a root object to another loaded scene.
    void MoveToScene(Scene& scene);

    // Components.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    // By registered type name; null when unknown.
    Component* AddComponent(std::string_view typeName);
    template <class T> T* GetComponent() const;
    // Exact type only (no derived types).
    template <class T> T* GetComponentExact() const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the message on every component that has it; false when none had it.
    bool SendMessage(std::string_view method, const MessageArg& arg = {});
    bool BroadcastMessage(std::string_view method, const MessageArg& arg = {});

    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

    // For the content loader: wakes and enables the subtree after its fields are set.
    void ActivateTree();

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    SceneObject(std::string name);
    static SceneObject* Make(std::string name, Scene* scene, SceneObject* parent, bool asset);
    void SetSceneRecursive(Scene* scene);
    // Collects the subtree, parent first.
    void CollectSubtree(std::vector<SceneObject*>& out);
    std::unique_ptr<SceneObject> DetachFromOwner();
    void DestroyNow();
    // Runs enable/disable (and first Awake) where the active-in-hierarchy state changed.
    static void ApplyActivationChanges(const std::vector<std::pair<Handle<SceneObject>, bool>>& before);
    Component* Attach(std::unique_ptr<Component> component);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool dying_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/object/Component.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    T* raw = new T(std::forward<Args>(args)...);
    static_cast<Component*>(raw)->frameHooks_ = Component::FrameHooksOf<T>();
    return static_cast<T*>(Attach(std::unique_ptr<Component>(raw)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentExact() const {
    for (auto& c : components_) {
        const Component& component = *c;  // typeid of a plain reference: no side effect to warn about
        if (typeid(component) == typeid(T) && !c->IsDestroying()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : children_)
        for (auto* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine
