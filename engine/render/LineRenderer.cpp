/*
 * Stores a polyline's points and answers questions about it: width and colour along its length,
 * its points in world space and its bounding box. The fields are also registered by name, on top
 * of those of Renderer. bounds() builds on WorldPositions(), so both follow useWorldSpace and, for
 * local points, the object's transform at the time of the call.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<LineRenderer>("LineRenderer")
                            .Base<Renderer>()
                            .Field("positions", &LineRenderer::positions)
                            .Field("useWorldSpace", &LineRenderer::useWorldSpace)
                            .Field("loop", &LineRenderer::loop)
                            .Field("startWidth", &LineRenderer::startWidth)
                            .Field("endWidth", &LineRenderer::endWidth)
                            .Field("startColor", &LineRenderer::startColor)
                            .Field("endColor", &LineRenderer::endColor)
                            .Done();
}

// A negative count is taken as 0, since the cast to an unsigned size would otherwise ask for an
// enormous vector.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range (" +
                       std::to_string(positionCount()) + " positions)",
                   this);
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions[static_cast<std::size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // Linear blend: widths 1 to 3 at t = 0.25 give 1 + 2 * 0.25 = 1.5.
    return startWidth + (endWidth - startWidth) * t;
}

glm::vec4 LineRenderer::ColorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<glm::vec3> out;
    out.reserve(positions.size());
    for (const glm::vec3& p : positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    const std::vector<glm::vec3> world = WorldPositions();
    // With no points the box has zero size and sits at the object's position.
    if (world.empty()) return Bounds{transform()->position(), glm::vec3(0.0f)};
    glm::vec3 lo = world.front(), hi = lo;
    for (const glm::vec3& p : world) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Pads every axis by half the larger end width, so the strip fits whichever way it faces.
    // Points (0,0,0) and (4,2,0) with widths 1 and 0.5 give half = 0.5, centre (2,1,0) and extents
    // (2.5,1.5,0.5).
    const float half = std::max(startWidth, endWidth) * 0.5f;
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f + glm::vec3(half)};
}

}  // namespace engine
