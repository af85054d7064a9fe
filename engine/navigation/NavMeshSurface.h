#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"

namespace engine {

// A walkable floor rectangle, in the object's local x-z plane: centre and size (x, z; y unused).
// Surfaces ask for a navigation rebuild when they start and when they change.
class NavMeshSurface : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{10.0f, 0.0f, 10.0f};
    bool buildOnStart = true;

    void Start() override;
    void OnDisable() override;
    // World corners of the rectangle, in order.
    void WorldCorners(glm::vec3 out[4]) const;
};

}  // namespace engine
