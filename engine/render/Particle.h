#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Where a particle system's particles live: positions relative to the system's object (they
// follow it), in the world (they stay where they were born), or relative to another transform
// the system names (they follow that one).
enum class ParticleSimulationSpace { Local, World, Custom };

// One live particle; positions and velocities in the system's simulation space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    glm::vec4 color{1.0f};
    float size = 1.0f;
};

}  // namespace engine
