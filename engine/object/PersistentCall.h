#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/object/FieldTraits.h"
#include "engine/object/Handle.h"
#include "engine/object/MessageArg.h"
#include "engine/object/SceneObject.h"

namespace engine {

// A call that content binds to a UI event (a button's onClick): a registered message of a
// component on a target object, with an optional fixed argument. In content:
//   {"target": {"ref": "Canvas/Shop"}, "component": "ShopPanel", "method": "Buy", "argument": 3}
// Without "component" the message goes to every component of the target that has it. The
// target is a scene object reference, so template copies point it into the copy when it lies
// inside the copied subtree.
struct PersistentCall {
    Handle<SceneObject> target;
    std::string component;  // registered type name (bases count); empty: any component
    std::string method;
    MessageArg argument;  // monostate: the message takes none

    // Runs the call (guarded); logs an error naming `context` and returns false when the target
    // is gone or lacks the component or the message.
    bool Invoke(const Object* context) const;
};

template <>
struct FieldTraits<PersistentCall> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = true;
    static std::string Name() { return "PersistentCall"; }
    static nlohmann::json Save(const PersistentCall& v, FieldContext& ctx);
    // An unknown component type is an error; a null target or a message the target doesn't
    // have only warns (the call then fails, with an error, when it runs).
    static bool Load(PersistentCall& out, const nlohmann::json& j, FieldContext& ctx, std::string& error);
    static void Copy(const PersistentCall& from, PersistentCall& to, const ObjectRemap& remap);
};

}  // namespace engine
