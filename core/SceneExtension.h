#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/TypeName.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"

namespace engine {
class Button;
}  // namespace engine

// Showing and hiding by scale, binding a click action to any scene object, and typed
// component lookup by path.
class SceneExtension {
public:
    static void SetHide(engine::Transform* transform);
    static void SetHide(engine::SceneObject* object);
    static void SetShow(engine::Transform* transform);
    static void SetShow(engine::SceneObject* object);
    // Scale 1 when state, else 0.
    static void SetShowState(engine::Transform* transform, bool state);
    static void SetShowState(engine::SceneObject* object, bool state);

    // Makes the object clickable and runs action on each click. An object without a button gets
    // one, and, when it has no graphic to catch touches, an invisible one first (a bare graphic,
    // which draws nothing). normalEffectAudio is kept for callers; it has no effect. Returns the
    // button; null, with an error, for no object.
    static engine::Button* BindEvent(engine::SceneObject* object, std::function<void()> action,
                                     bool normalEffectAudio = true);
    static engine::Button* BindEvent(engine::Transform* transform, std::function<void()> action,
                                     bool normalEffectAudio = true);
    // Adds a click listener running action (when given). No button: the error
    // "BindEvent button is null" and nothing bound.
    static engine::Button* BindEvent(engine::Button* button, std::function<void()> action,
                                     bool normalEffectAudio = true);

    // The T on the object (empty path) or on its descendant at fullPath. When there is none the
    // error "<object> not <T> component!" is logged and null returned.
    template <class T>
    static T* GetCom(const engine::SceneObject* object, std::string_view fullPath = {}) {
        if (!object) {
            engine::Log::Error("GetCom: no object for " + ::TypeName::Of(typeid(T)));
            return nullptr;
        }
        const engine::SceneObject* target = fullPath.empty() ? object : object->FindChild(fullPath);
        T* found = target ? target->GetComponent<T>() : nullptr;
        if (!found) engine::Log::Error(object->name() + " not " + ::TypeName::Of(typeid(T)) + " component!");
        return found;
    }
    template <class T>
    static T* GetCom(const engine::Transform* transform, std::string_view fullPath = {}) {
        return GetCom<T>(transform ? transform->gameObject() : nullptr, fullPath);
    }
};
