#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"

// A flat coloured stroke along a polyline in the object's local space: the outline of a furniture
// slot waiting for its piece and the guidance marker around a work station. Each segment is a
// quad of half thickness `width`, optionally dashed; corners that meet are welded into one
// vertex. The mesh goes to the mesh filter; a box collider, when set, takes the stroke's extent
// in the plane and keeps its own height.
class LineRect : public engine::Component {
public:
    // More dashes than this on one segment are not drawn: an odd editor value must not stall a frame.
    static constexpr int kMaxDashes = 1024;
    // Corners closer than this are one vertex.
    static constexpr float kWeldDistance = 0.001f;

    bool WantsFrameHooks() const override { return false; }

    // Draw the polyline as editor lines (kept for the editor; nothing here draws it).
    bool gizmo = false;
    engine::Handle<engine::BoxCollider> boxCollider;
    // Holds the mesh written; the object's own filter (added when missing) when none is set.
    engine::Handle<engine::MeshFilter> meshFilter;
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

    // Rebuilds the mesh from the fields and refits the collider. An outline of fewer than two
    // points writes an empty mesh and leaves the collider as it is.
    void UpdateMesh();

    void Dottedline(const glm::vec3& s, const glm::vec3& e);
    void AddLine(const glm::vec3& s, const glm::vec3& e);
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    void AddPoint(const glm::vec3& p);
    // The first vertex within the weld distance of p, or -1.
    int IndexofNear(const glm::vec3& p) const;
    // v turned counter-clockwise by a radians, its length kept.
    static glm::vec2 Rotate(const glm::vec2& v, float a);

    int updateCount = 0;

private:
    engine::Mesh* OwnMesh();
};
