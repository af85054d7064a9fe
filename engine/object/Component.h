#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/object/MessageArg.h"
#include "engine/object/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct ControllerColliderHit;

// Base of everything attached to a scene object. Hook order for one component:
// Awake (when its object is first active in the hierarchy) -> OnEnable -> Start (before its
// first FixedUpdate/Update) -> FixedUpdate/Update/LateUpdate each frame -> OnDisable -> OnDestroy.
// An exception thrown by a hook is caught and logged as an exception; the frame goes on.
class Component : public Object {
public:
    ~Component() override;

    SceneObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The component's own switch; the hooks run only while it and its object are active.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabledState_; }

    // The registered type name (the class name unless registered otherwise).
    std::string TypeName() const;

    // Component lookups on the owning object and its hierarchy.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Calls a registered message on this component. False when the type has no such message.
    bool SendMessage(std::string_view method, const MessageArg& arg = {});

    // Routines: the first step runs inside this call. Stopped, with no further steps, when the
    // object is deactivated or destroyed. Disabling the component alone does not stop them.
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    // Starts a routine registered under that name for this type.
    RoutineHandle StartRoutine(std::string_view name);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // Delayed calls of a registered message by name, on scaled time. They go on while the
    // object is inactive and end with the component.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    // A CharacterController on this object ran into a solid collider during its Move.
    virtual void OnControllerColliderHit(ControllerColliderHit&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // After a content file has set this component's fields (scene load, template copy).
    virtual void OnAfterLoad() {}

    // False for components with no per-frame hooks (transforms), so the loop skips them.
    virtual bool WantsFrameHooks() const { return true; }
    // The frame hooks a type overrides, taken where the type is known (AddComponent<T>, the
    // type registry): the loop visits a component only for those. One made elsewhere is
    // visited for all of them.
    enum FrameHook : std::uint8_t {
        kStartHook = 1,
        kFixedUpdateHook = 2,
        kUpdateHook = 4,
        kLateUpdateHook = 8,
        kAllFrameHooks = 15,
    };
    template <class T> static constexpr std::uint8_t FrameHooksOf();
    std::uint8_t frameHooks() const { return frameHooks_; }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // Runs fn, catching and logging anything it throws. Used for every hook and callback.
    static void Guard(const char* what, const Object* context, const std::function<void()>& fn);

    // A small number for this component's dynamic type (1, 2, ... in order of first use), the
    // key of ComponentCast's tables. Asked only of attached, fully built components.
    std::uint32_t dynamicTypeKey() const { return typeKey_ ? typeKey_ : AssignTypeKey(); }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Engine;
    friend class TypeRegistry;
    void Attach(SceneObject* owner) { owner_ = owner; }
    // Runs Awake once when the object is active in the hierarchy, then syncs OnEnable/OnDisable.
    void Activate();
    void SyncEnabledState();
    void RunStart();
    void RunDestroy();
    std::uint32_t AssignTypeKey() const;

    SceneObject* owner_ = nullptr;
    mutable std::uint32_t typeKey_ = 0;
    bool enabled_ = true;
    bool enabledState_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyHookRan_ = false;
    std::uint8_t frameHooks_ = kAllFrameHooks;
    // Moves on whenever any component becomes enabled, so the engine's pending starts are looked
    // at again only when one of them may have become startable.
    static inline std::uint64_t enabledChanges_ = 0;
};

template <class T> constexpr std::uint8_t Component::FrameHooksOf() {
    // A type that does not override a hook names the base's own.
    using Base = void (Component::*)();
    std::uint8_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Base>) hooks |= kStartHook;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Base>) hooks |= kFixedUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::Update), Base>) hooks |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Base>) hooks |= kLateUpdateHook;
    return hooks;
}

// dynamic_cast<T*>(c) for a component, with the misses remembered per dynamic type: lookups walk
// every component of many objects each frame (UI ray casts, GetComponent, event handlers), and
// a failing dynamic_cast compares type names all the way up the hierarchy. A hit is still cast
// for real.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        // Per target type, by dynamic type key: 0 not asked yet, 1 is a T, -1 is not.
        static std::vector<std::int8_t> known;
        const std::uint32_t key = c->dynamicTypeKey();
        if (key >= known.size()) known.resize(key + 1, 0);
        if (known[key] < 0) return nullptr;
        T* t = dynamic_cast<T*>(c);
        known[key] = t ? 1 : -1;
        return t;
    }
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine

#include "engine/object/SceneObject.h"

namespace engine {

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
