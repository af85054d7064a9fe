/*
 * Applies a current colour and matrix, both stored on the DebugDraw system, to lines and icons as
 * they are drawn. Reads use Find(), so asking for the state never creates the system. Writes and
 * draws use Instance(), which adds it on demand.
 */
#include "engine/render/Gizmos.h"

#include <utility>

#include "engine/render/DebugDraw.h"

namespace engine {

glm::vec4 Gizmos::color() {
    const DebugDraw* d = DebugDraw::Find();
    return d ? d->gizmoColor : glm::vec4(1.0f);
}

void Gizmos::SetColor(const glm::vec4& color) {
    if (DebugDraw* d = DebugDraw::Instance()) d->gizmoColor = color;
}

glm::mat4 Gizmos::matrix() {
    const DebugDraw* d = DebugDraw::Find();
    return d ? d->gizmoMatrix : glm::mat4(1.0f);
}

void Gizmos::SetMatrix(const glm::mat4& matrix) {
    if (DebugDraw* d = DebugDraw::Instance()) d->gizmoMatrix = matrix;
}

void Gizmos::DrawLine(const glm::vec3& from, const glm::vec3& to) {
    DebugDraw* d = DebugDraw::Instance();
    if (!d) return;
    const glm::mat4& m = d->gizmoMatrix;
    // The w of 1 lets the matrix's translation count. Points are transformed now, so a later
    // SetMatrix leaves lines already queued unchanged.
    DebugDraw::DrawLine(glm::vec3(m * glm::vec4(from, 1.0f)), glm::vec3(m * glm::vec4(to, 1.0f)), d->gizmoColor);
}

void Gizmos::DrawIcon(const glm::vec3& center, std::string name) {
    DebugDraw* d = DebugDraw::Instance();
    if (!d) return;
    DebugDraw::DrawIcon(glm::vec3(d->gizmoMatrix * glm::vec4(center, 1.0f)), std::move(name));
}

}  // namespace engine
