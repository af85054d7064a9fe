#pragma once

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A half-line in world space. The direction is kept at unit length (zero, or a direction of
// no finite length, gives zero).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& rayOrigin, const glm::vec3& rayDirection) : origin(rayOrigin) {
        const float length = glm::length(rayDirection);
        direction = length > 0.0f && std::isfinite(length) ? rayDirection / length : glm::vec3(0.0f);
    }

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
