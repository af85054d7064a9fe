#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/MessageArg.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Component;

// One serialised field of a component type: content files read and write it by name,
// template copies go through it.
struct FieldInfo {
    std::string name;
    std::function<nlohmann::json(const Component&)> save;
    // Sets the field from content; returns false with a reason on a bad value.
    std::function<bool(Component&, const nlohmann::json&, std::string& error)> load;
    // Copies the field from one component to another of the same type (template copies).
    // The remap function turns a reference inside the template into one inside the copy.
    std::function<void(const Component& from, Component& to, const std::function<const Object*(const Object*)>& remap)>
        copy;
};

// What the engine knows of one component type: its name, how to make one, its fields,
// its messages (callable by name) and its routines (startable by name).
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::string baseName;                              // registered base, for inherited entries
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&, const MessageArg&)>, std::less<>> messages;
    std::map<std::string, std::function<Routine(Component&)>, std::less<>> routines;
};

}  // namespace engine
