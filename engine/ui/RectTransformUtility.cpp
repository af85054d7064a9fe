/*
 * Converts between screen points and points on a UI rectangle by intersecting a ray with the
 * rectangle's plane. The containment test builds on the local conversion, which builds on the
 * world one, so a failed hit makes all three return false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/CameraView.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const glm::vec2& sp,
                                                               const CameraView* camera, glm::vec3& worldPoint) {
    worldPoint = glm::vec3(0.0f);
    if (!rect) return false;
    // Without a camera the ray starts at the screen point on z = 0 and runs along +z.
    glm::vec3 origin(sp, 0.0f);
    glm::vec3 dir(0.0f, 0.0f, 1.0f);
    if (camera && !camera->ScreenPointToRay(sp, origin, dir)) return false;
    (void)rect->rect();  // brings the parent chain up to date
    const glm::vec3 planePoint = rect->position();
    const glm::vec3 normal = rect->rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    const float denom = glm::dot(dir, normal);
    if (std::fabs(denom) < 1e-6f) return false;
    // A facing plane at z = 5 gives -5 / -1 = 5. Without a camera a negative t is accepted, since
    // the plane may lie on either side of z = 0.
    const float t = glm::dot(planePoint - origin, normal) / denom;
    if (camera && t < 0.0f) return false;
    worldPoint = origin + dir * t;
    return std::isfinite(worldPoint.x) && std::isfinite(worldPoint.y) && std::isfinite(worldPoint.z);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const glm::vec2& sp,
                                                               const CameraView* camera, glm::vec2& localPoint) {
    localPoint = glm::vec2(0.0f);
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, camera, world)) return false;
    // Local points have the pivot at the origin, the same space as rect(), so Contains can compare
    // them directly.
    localPoint = glm::vec2(rect->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const glm::vec2& sp,
                                                         const CameraView* camera) {
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, camera, local)) return false;
    return rect->rect().Contains(local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const CameraView* camera, const glm::vec3& worldPoint) {
    if (!camera) return glm::vec2(worldPoint);
    return glm::vec2(camera->WorldToScreenPoint(worldPoint));
}

}  // namespace engine
