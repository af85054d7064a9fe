#pragma once

#include "engine/object/FieldTraits.h"
#include "engine/render/Material.h"

namespace engine {

// A material as a content field: null, or
// {"name": "Floor", "shader": "Unlit", "floats": {"_Fade": 0}, "colors": {"_Color": [1, 1, 1, 1]},
//  "vectors": {"_Center": [0, 0, 0, 0]}, "textures": {"_MainTex": "floor"}} (every member optional).
// Copies of an object share its material, as every copy of a template draws with the same one.
template <>
struct FieldTraits<MaterialPtr> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "material"; }
    static nlohmann::json Save(const MaterialPtr& material, FieldContext&);
    static bool Load(MaterialPtr& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const MaterialPtr& from, MaterialPtr& to, const ObjectRemap&) { to = from; }
};

}  // namespace engine
