#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/navigation/NavMesh.h"

namespace engine {

// The answer of a path query: the corner points, start and end included, and whether the path
// reaches the target (Complete), ends at the reachable point nearest it (Partial), or does not
// exist (Invalid, no corners).
struct NavMeshPath {
    std::vector<glm::vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;

    void ClearCorners() {
        corners.clear();
        status = NavPathStatus::Invalid;
    }
};

}  // namespace engine
