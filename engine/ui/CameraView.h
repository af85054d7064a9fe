#pragma once

#include <glm/glm.hpp>

namespace engine {

// What the UI conversions need to know of a camera: its view-projection matrix (OpenGL clip
// conventions, depth -1..1) and the pixel size of the screen it renders to. A camera component
// hands one of these out; screen-space overlay canvases need none (pass no camera).
struct CameraView {
    glm::mat4 viewProjection{1.0f};
    glm::vec2 screenSize{0.0f};

    CameraView() = default;
    CameraView(const glm::mat4& vp, const glm::vec2& screen) : viewProjection(vp), screenSize(screen) {}

    // Pixels from the lower left; z is the clip-space w (negative behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // A world-space ray through a screen point, from the near plane towards the far plane.
    // False when the matrix can't be inverted.
    bool ScreenPointToRay(const glm::vec2& screenPoint, glm::vec3& origin, glm::vec3& direction) const;
};

}  // namespace engine
