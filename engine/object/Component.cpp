/*
 * Drives a component through its life and passes its routines, delayed calls and messages on to
 * the engine. Activate runs Awake once and then SyncEnabledState, which compares the state the
 * component should have with the one last reported and runs OnEnable or OnDisable on a difference.
 * The flags are set before the hooks they belong to, so a hook that throws or calls back in does
 * not run twice. Names of messages and routines are looked up by the component's dynamic type.
 */
#include "engine/object/Component.h"

#include <exception>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

Component::~Component() = default;

std::uint32_t Component::AssignTypeKey() const {
    static std::unordered_map<std::type_index, std::uint32_t> keys;
    // Numbers start at 1 because 0 in typeKey_ means not assigned yet. A type already in the map
    // keeps its number and the offered one is discarded.
    auto [it, fresh] = keys.try_emplace(std::type_index(typeid(*this)), static_cast<std::uint32_t>(keys.size() + 1));
    typeKey_ = it->second;
    return typeKey_;
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, since the function returns a reference that must outlive the call.
    static const std::string empty;
    return owner_ ? owner_->name() : empty;
}

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return owner_ ? owner_->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return tag() == t; }

std::string Component::TypeName() const {
    // An unregistered type gets the compiler's own spelling, which differs between platforms, so
    // it suits logs and not stored data.
    if (const ComponentType* t = TypeRegistry::Find(std::type_index(typeid(*this)))) return t->name;
    return typeid(*this).name();
}

void Component::Guard(const char* what, const Object* context, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what(), context);
    } catch (...) {
        Log::Exception(std::string(what) + ": unknown exception", context);
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    SyncEnabledState();
}

void Component::Activate() {
    // An inactive object leaves awoken_ false, so Awake waits for a later Activate.
    if (!awoken_ && !destroyHookRan_ && owner_ && owner_->activeInHierarchy()) {
        awoken_ = true;
        Guard("Awake", this, [this] { Awake(); });
    }
    SyncEnabledState();
}

void Component::SyncEnabledState() {
    const bool should = awoken_ && enabled_ && !destroyHookRan_ && owner_ && owner_->activeInHierarchy();
    if (should == enabledState_) return;
    // Stored before the hook: if OnEnable calls SetEnabled(false), the nested call sees the
    // component as enabled and runs OnDisable at once.
    enabledState_ = should;
    if (should) {
        ++enabledChanges_;
        Guard("OnEnable", this, [this] { OnEnable(); });
    } else {
        Guard("OnDisable", this, [this] { OnDisable(); });
    }
}

void Component::RunStart() {
    started_ = true;
    Guard("Start", this, [this] { Start(); });
}

void Component::RunDestroy() {
    if (destroyHookRan_) return;
    // A hook may destroy this component, so the handle is tested after each one before members are
    // touched again.
    Handle<Component> self(this);
    if (enabledState_) {
        // Set directly, because enabled_ and the object may both still be active and
        // SyncEnabledState would then see nothing to change.
        enabledState_ = false;
        Guard("OnDisable", this, [this] { OnDisable(); });
    }
    if (!self) return;
    // From here on Activate and SyncEnabledState cannot wake or enable the component again.
    destroyHookRan_ = true;
    // A component that never ran Awake gets no OnDestroy.
    if (awoken_) Guard("OnDestroy", this, [this] { OnDestroy(); });
    if (!self) return;
    if (Engine* e = Engine::Get()) {
        // Done last, so routines and delayed calls begun inside OnDisable or OnDestroy are ended
        // too.
        e->routines().StopAll(this);
        e->delayedCalls().CancelAll(this);
    }
}

bool Component::SendMessage(std::string_view method, const MessageArg& arg) {
    const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*this)));
    if (!type) return false;
    const auto* fn = TypeRegistry::FindMessage(*type, method);
    if (!fn) return false;
    Guard("message", this, [&] { (*fn)(*this, arg); });
    // True means the message was found; a handler that threw was logged by Guard and still counts.
    return true;
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    Engine* e = Engine::Get();
    if (!e) return {};
    return e->routines().Start(this, std::move(routine), std::move(name));
}

RoutineHandle Component::StartRoutine(std::string_view name) {
    const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*this)));
    const auto* fn = type ? TypeRegistry::FindRoutine(*type, name) : nullptr;
    if (!fn) {
        Log::Error("StartRoutine: no routine \"" + std::string(name) + "\" on " + TypeName(), this);
        return {};
    }
    // Tested before the routine function is called, so none of its code runs for an inactive
    // object.
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Error("Routine \"" + std::string(name) + "\" not started: its object is inactive", this);
        return {};
    }
    return StartRoutine((*fn)(*this), std::string(name));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (Engine* e = Engine::Get()) e->routines().Stop(handle.id());
}

void Component::StopRoutine(std::string_view name) {
    if (Engine* e = Engine::Get()) e->routines().StopNamed(this, name);
}

void Component::StopAllRoutines() {
    if (Engine* e = Engine::Get()) e->routines().StopAll(this);
}

// A period of 0 stands for a single call.
void Component::Invoke(std::string_view method, float delay) { InvokeRepeating(method, delay, 0.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float period) {
    Engine* e = Engine::Get();
    if (!e) return;
    const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*this)));
    // The name is checked now, so a misspelt one is logged where it was asked for and not after
    // the delay.
    if (!type || !TypeRegistry::FindMessage(*type, method)) {
        Log::Error("Invoke: no message \"" + std::string(method) + "\" on " + TypeName(), this);
        return;
    }
    e->delayedCalls().Add(this, std::string(method), delay, period);
}

void Component::CancelInvoke(std::string_view method) {
    if (Engine* e = Engine::Get()) e->delayedCalls().Cancel(this, method);
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::Get()) e->delayedCalls().CancelAll(this);
}

bool Component::IsInvoking(std::string_view method) const {
    Engine* e = Engine::Get();
    return e && e->delayedCalls().IsPending(this, method);
}

bool Component::IsInvoking() const {
    Engine* e = Engine::Get();
    return e && e->delayedCalls().IsPending(this);
}

}  // namespace engine
