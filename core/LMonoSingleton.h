#pragma once

#include <string>
#include <typeindex>

#include "core/TypeName.h"
#include "engine/frame/Engine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"

namespace lmono {
// Whether the component is alive and no destroy was asked for it, its object or an ancestor.
bool IsLive(const engine::Component* component);
}  // namespace lmono

// Base of the scene-singleton managers. Instance finds the registered component, else the first
// active one in the loaded scenes, else creates an object named after the type with one added.
// Nothing is kept across scene loads: a manager that lived in an unloaded scene is found or made
// again on the next access.
template <class T>
class LMonoSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* registered = _instance.Get(); registered && lmono::IsLive(registered)) return registered;
        _instance.Reset();
        engine::Engine* running = engine::Engine::Get();
        if (!running) {
            engine::Log::Error("LMonoSingleton: no running engine for " + ::TypeName::Of(typeid(T)));
            return nullptr;
        }
        for (T* found : running->scenes().template FindObjectsOfType<T>()) {
            if (lmono::IsLive(found)) {
                _instance = found;
                return found;
            }
        }
        engine::SceneObject* host = engine::SceneObject::Create(::TypeName::Of(typeid(T)));
        T* created = host->AddComponent<T>();
        // Adding runs Awake, which registers it already; the stored value is the same component.
        _instance = created;
        return created;
    }

    // The creation step. A later component of the same type takes over the registration.
    void Awake() override { _instance = static_cast<T*>(this); }

protected:
    LMonoSingleton() = default;

private:
    static inline engine::Handle<T> _instance;
};
