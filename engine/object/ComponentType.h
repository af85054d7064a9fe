#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame/Routine.h"
#include "engine/object/MessageArg.h"
#include "engine/object/Object.h"

namespace engine {

class Component;
class FieldContext;

// Turns an object or component inside a copied subtree into its counterpart in the copy;
// anything else comes back unchanged.
using ObjectRemap = std::function<const Object*(const Object*)>;

// One serialised field of a component type: content files read and write it by name,
// template copies go through it. Made by TypeRegistry::Builder::Field.
struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "float", "vector<Handle<SceneObject>>", ...
    // The field's value as content keeps it; references go through the context.
    std::function<nlohmann::json(const Component&, FieldContext&)> save;
    // Sets the field from content; false with a reason on a bad value (the field keeps its old value).
    // A reason that starts with '[' or '.' names a member inside the value first ("[2]: expected a number").
    std::function<bool(Component&, const nlohmann::json&, FieldContext&, std::string& error)> load;
    // Copies the field from one component to another of the same type (template copies).
    std::function<void(const Component& from, Component& to, const ObjectRemap& remap)> copy;
};

// What the engine knows of one component type: its name, how to make one, its fields,
// its messages (callable by name) and its routines (startable by name).
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    // The registered base's C++ type (void when none); TypeRegistry::BaseOf resolves it at lookup
    // time, so a derived type may register before its base does.
    std::type_index baseType = typeid(void);
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&, const MessageArg&)>, std::less<>> messages;
    std::map<std::string, std::function<Routine(Component&)>, std::less<>> routines;
};

}  // namespace engine
