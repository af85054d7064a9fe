/*
 * Maps world points to screen pixels with the view-projection matrix, and screen points back to
 * world rays with its inverse.
 */
#include "engine/ui/CameraView.h"

#include <cmath>

namespace engine {

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    if (clip.w == 0.0f) return {0.0f, 0.0f, 0.0f};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // A normalised x of 0 on a screen 800 pixels wide gives 400. Behind the camera x and y come
    // out mirrored, so callers must check z first.
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, clip.w};
}

bool CameraView::ScreenPointToRay(const glm::vec2& sp, glm::vec3& origin, glm::vec3& direction) const {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return false;
    // A NaN determinant passes the zero test, hence the isfinite check. Each false return leaves
    // origin and direction as they were.
    const float det = glm::determinant(viewProjection);
    if (det == 0.0f || !std::isfinite(det)) return false;
    const glm::mat4 inv = glm::inverse(viewProjection);
    const float nx = sp.x / screenSize.x * 2.0f - 1.0f;
    const float ny = sp.y / screenSize.y * 2.0f - 1.0f;
    glm::vec4 nearP = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    if (nearP.w == 0.0f || farP.w == 0.0f) return false;
    const glm::vec3 a = glm::vec3(nearP) / nearP.w;
    const glm::vec3 b = glm::vec3(farP) / farP.w;
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (len == 0.0f || !std::isfinite(len)) return false;
    origin = a;
    direction = d / len;
    return true;
}

}  // namespace engine
