#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"

namespace engine {

// A box the navigation mesh is carved around (furniture, counters, walls). Enabling or disabling
// it asks for a rebuild; moving it does not (call NavigationSystem::RequestRebuild()).
class NavMeshObstacle : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool carve = true;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
