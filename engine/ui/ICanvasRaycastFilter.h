#pragma once

#include <glm/glm.hpp>

namespace engine {

struct CameraView;

// Implemented by a component that narrows where the graphics on its object and below it can be
// hit (a spotlight that lets touches through only inside a hole). Asked for every pointer ray
// that reaches such a graphic; false lets the ray pass through to what lies beneath.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // eventCamera is null for screen-space overlay canvases.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const CameraView* eventCamera) = 0;
};

}  // namespace engine
