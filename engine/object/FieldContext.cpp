/*
 * Gives the base class behaviour: resolving clears the object and fails with a reason, writing a
 * reference yields null, and warnings are logged.
 */
#include "engine/object/FieldContext.h"

#include "engine/system/Log.h"

namespace engine {

bool FieldContext::ResolveObject(const nlohmann::json&, const SceneObject*& object, std::string& error) {
    object = nullptr;
    error = "references can't be read here";
    return false;
}

nlohmann::json FieldContext::WriteReference(const Object*) { return nullptr; }

void FieldContext::Warn(std::string_view message) { Log::Warning(message); }

}  // namespace engine
