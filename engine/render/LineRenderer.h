#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// A polyline drawn as a strip, its width and colour blended from start to end. Positions are
// in world space, or in the object's local space when useWorldSpace is false; `loop` joins the
// last position to the first.
class LineRenderer : public Renderer {
public:
    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with zero vectors or cuts at the end.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (logged) / answer the zero vector.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }

    // Width and colour at t in [0, 1] along the line (clamped).
    float WidthAt(float t) const;
    glm::vec4 ColorAt(float t) const;

    // The positions in world space.
    std::vector<glm::vec3> WorldPositions() const;
    Bounds bounds() const override;
};

}  // namespace engine
