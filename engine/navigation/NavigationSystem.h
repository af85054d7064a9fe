#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/navigation/NavAvoidance.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/object/Handle.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

// The navigation mesh of the loaded scenes and the agents walking on it. The mesh is built from
// every active NavMeshSurface (walkable floor) and NavMeshObstacle (carved boxes) when something
// asks for a rebuild (a surface starting, an obstacle enabled, disabled or moved), before the
// agents move in the frame's after-update phase.
class NavigationSystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Navigation;
    // The running engine's navigation (added to it on first use).
    static NavigationSystem& Instance();

    void OnAfterUpdate() override;

    void RequestRebuild() { dirty_ = true; }
    // Builds now from the scene's surfaces and obstacles; false when there is nothing to build.
    bool Rebuild();
    void SetMesh(std::shared_ptr<const NavMesh> mesh) { mesh_ = std::move(mesh); }
    const NavMesh* mesh() const { return mesh_.get(); }

    // Corner list from `from` to `to`. When the target is off the mesh, paths to the nearest
    // mesh point within fallbackRadius instead. False when neither works.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       float fallbackRadius = 0.0f) const;
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const;

    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    std::size_t agentCount() const { return agents_.size(); }
    void Register(NavMeshObstacle* obstacle);
    void Unregister(NavMeshObstacle* obstacle);
    // Meshes built since the system began (cache hits included).
    int rebuildCount() const { return rebuildCount_; }
    // The meshes this system built or took from the stored ones (NavMeshCache::UseFolder).
    const NavMeshCache& cache() const { return cache_; }

private:
    std::shared_ptr<const NavMesh> mesh_;
    NavMeshCache cache_;
    bool dirty_ = false;
    std::vector<Handle<NavMeshAgent>> agents_;
    std::vector<Handle<NavMeshObstacle>> obstacles_;
    // The agents as they stood after the last frame's steps (what avoidance steers around), and
    // the list being gathered this frame.
    std::vector<NavAvoidanceBody> crowd_;
    std::vector<NavAvoidanceBody> crowdNext_;
    int rebuildCount_ = 0;
};

}  // namespace engine
