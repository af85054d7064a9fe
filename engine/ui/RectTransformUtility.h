#pragma once

#include <glm/glm.hpp>

namespace engine {

struct CameraView;
class RectTransform;

// Conversions between screen points (pixels from the lower left) and UI rectangles. Pass no
// camera for screen-space overlay canvases, whose world units are screen pixels; pass the
// rendering camera for anything drawn through one.
class RectTransformUtility {
public:
    // The point on the rect's plane under a screen point. False when the ray runs parallel to
    // the plane or (with a camera) meets it behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const glm::vec2& screenPoint,
                                                   const CameraView* camera, glm::vec3& worldPoint);
    // The same point in the rect's local units (a point outside the rect still converts).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const glm::vec2& screenPoint,
                                                   const CameraView* camera, glm::vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const glm::vec2& screenPoint,
                                             const CameraView* camera = nullptr);
    // Without a camera a world point's x, y are its screen point.
    static glm::vec2 WorldToScreenPoint(const CameraView* camera, const glm::vec3& worldPoint);
};

}  // namespace engine
