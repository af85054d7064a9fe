#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class SceneObject;

// What a field needs from the file being read or written: references are paths inside the
// file or content paths of templates, which only the loader or writer can turn into objects.
// The defaults suit values without references (tests, tools): references can't be read,
// are written as null, and warnings go to the log.
class FieldContext {
public:
    virtual ~FieldContext() = default;

    // Turns a reference value ({"ref": "Root/a/b"} or {"template": "prefabs/X.json"}) into the object
    // it names. Picking a component on that object is the field's part ("component", "index").
    virtual bool ResolveObject(const nlohmann::json& reference, const SceneObject*& object, std::string& error);

    // The reference value naming an object or component; null when it can't be named from here.
    virtual nlohmann::json WriteReference(const Object* target);

    // Something odd but not fatal in the value (the load goes on).
    virtual void Warn(std::string_view message);
};

}  // namespace engine
