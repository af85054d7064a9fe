#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/physics/BoxCollider.h"

// A flat coloured stroke along a polyline in the object's local space: the outline of a furniture
// slot waiting for its piece and the guidance marker around a work station. The polyline and the
// look are scene values. With no renderer yet, the mesh is kept as plain vertex, index and
// colour lists.
class LineRect : public engine::Component {
public:
    bool gizmo = false;
    engine::Handle<engine::BoxCollider> boxCollider;
    // Plane: z exactly 1 is x-y, else x exactly 1 is y-z, anything else the ground (x-z).
    glm::vec3 forward{0.0f, 1.0f, 0.0f};
    glm::vec3 off{0.0f};
    std::vector<glm::vec3> points;
    bool loop = false;
    bool fillBounds = false;
    // Half the stroke thickness, and how far each segment reaches past its ends.
    float width = 1.0f;
    float dottedline_space = 0.0f;
    float dottedline_width = 0.0f;
    glm::vec4 color{1.0f};
    glm::vec4 colorFill{1.0f};

    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::vector<glm::vec4> colors;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    // Rebuilds the stroke from the polyline (one quad per segment) and fits the box collider to it.
    void UpdateMesh();
    int updateCount = 0;
};
