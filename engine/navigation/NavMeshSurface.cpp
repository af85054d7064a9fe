/*
 * Turns a local floor rectangle into world corners and asks for a rebuild when the floor appears
 * or goes away.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/navigation/NavigationSystem.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<NavMeshSurface>("NavMeshSurface")
                              .Field("center", &NavMeshSurface::center)
                              .Field("size", &NavMeshSurface::size)
                              .Field("buildOnStart", &NavMeshSurface::buildOnStart)
                              .Done();
}

void NavMeshSurface::Start() {
    if (buildOnStart) NavigationSystem::Instance().RequestRebuild();
}

void NavMeshSurface::OnDisable() {
    // Disabling before Start has run asks for nothing.
    if (started()) NavigationSystem::Instance().RequestRebuild();
}

void NavMeshSurface::WorldCorners(glm::vec3 out[4]) const {
    const float hx = size.x * 0.5f;
    const float hz = size.z * 0.5f;
    // The corners go round the rim, which lets a rebuild split them into triangles 0-1-2 and
    // 0-2-3. A 10 by 10 floor at the origin gives (-5,-5), (-5,5), (5,5), (5,-5) in x and z.
    const glm::vec3 local[4] = {center + glm::vec3(-hx, 0, -hz), center + glm::vec3(-hx, 0, hz),
                                center + glm::vec3(hx, 0, hz), center + glm::vec3(hx, 0, -hz)};
    for (int i = 0; i < 4; ++i) out[i] = transform()->TransformPoint(local[i]);
}

}  // namespace engine
