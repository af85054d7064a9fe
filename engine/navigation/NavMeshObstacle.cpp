#include "engine/navigation/NavMeshObstacle.h"

#include "engine/navigation/NavigationSystem.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<NavMeshObstacle>("NavMeshObstacle")
                              .Field("center", &NavMeshObstacle::center)
                              .Field("size", &NavMeshObstacle::size)
                              .Field("carve", &NavMeshObstacle::carve)
                              .Done();
}

void NavMeshObstacle::OnEnable() {
    if (carve) NavigationSystem::Instance().RequestRebuild();
}

void NavMeshObstacle::OnDisable() {
    if (carve) NavigationSystem::Instance().RequestRebuild();
}

}  // namespace engine
