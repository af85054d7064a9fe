#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "core/TypeName.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

// Showing and hiding by scale, and typed component lookup by path.
class SceneExtension {
public:
    static void SetHide(engine::Transform* transform);
    static void SetHide(engine::SceneObject* object);
    static void SetShow(engine::Transform* transform);
    static void SetShow(engine::SceneObject* object);
    // Scale 1 when state, else 0.
    static void SetShowState(engine::Transform* transform, bool state);
    static void SetShowState(engine::SceneObject* object, bool state);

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
