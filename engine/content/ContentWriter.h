#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;
class SceneObject;

// Writes objects in the content format the ContentLoader reads: every object in full (template
// instances are written out, not as "instance"), components by registered type with all their
// registered fields. References inside the written objects become object paths; references to
// loaded templates' roots become {"template": path}; others are written as null with a warning.
// Components of unregistered types are left out with a warning.
class ContentWriter {
public:
    // A template file: {"root": {...}}.
    static nlohmann::json WriteTemplate(const SceneObject& root);
    // A scene file: {"objects": [...]} with every root of the scene.
    static nlohmann::json WriteScene(const Scene& scene);
    // The file text, indented.
    static std::string ToText(const nlohmann::json& file);
};

}  // namespace engine
