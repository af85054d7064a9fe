/*
 * Gathers floors and obstacles into one mesh and steps the agents over it. After each update the
 * registered obstacles are asked whether they need a rebuild, the mesh is renewed if anything
 * asked, and then the agents move, so they walk on the new mesh in the same frame. The obstacle
 * list serves that question alone; Rebuild searches the scenes itself. Both lists hold handles,
 * and those whose object is gone are dropped each frame.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"

namespace engine {

NavigationSystem& NavigationSystem::Instance() {
    Engine* engine = Engine::Get();
    if (!engine) throw std::logic_error("navigation needs a running engine");
    if (auto* nav = engine->GetSystem<NavigationSystem>()) return *nav;
    return *engine->AddSystem<NavigationSystem>();
}

bool NavigationSystem::Rebuild() {
    // Cleared first, so a build that fails is not tried again every frame but waits for the next
    // request.
    dirty_ = false;
    Engine* engine = Engine::Get();
    if (!engine) return false;
    NavMeshBuildInput input;
    for (NavMeshSurface* s : engine->scenes().FindObjectsOfType<NavMeshSurface>()) {
        glm::vec3 c[4];
        s->WorldCorners(c);
        const auto base = static_cast<std::uint32_t>(input.vertices.size());
        input.vertices.insert(input.vertices.end(), c, c + 4);
        // Two triangles per floor, offset by the vertices already there: the second floor has base
        // 4 and adds 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) input.indices.push_back(base + i);
    }
    // With no floor the old mesh is dropped, and the obstacles stay unmarked.
    if (input.vertices.empty()) {
        mesh_.reset();
        return false;
    }
    for (NavMeshObstacle* o : engine->scenes().FindObjectsOfType<NavMeshObstacle>()) {
        if (!o->carve) continue;
        const NavObstacle box = o->WorldBox();
        // Marked before the build and whatever its outcome, so a failed build does not leave a
        // moved obstacle asking again each frame.
        o->MarkCarved(box);
        input.obstacles.push_back(box);
    }
    ++rebuildCount_;
    // After a piece of furniture moved only the tiles around it are built again.
    auto mesh = cache_.GetOrBuild(input, mesh_.get());
    if (!mesh) {
        Log::Error("NavigationSystem: the navigation mesh could not be built");
        mesh_.reset();
        return false;
    }
    mesh_ = std::move(mesh);
    return true;
}

void NavigationSystem::OnAfterUpdate() {
    const float dt = Time::deltaTime();
    // Every obstacle sees the frame (each keeps its own rest timer), so no short cut here.
    for (const Handle<NavMeshObstacle>& h : obstacles_)
        if (NavMeshObstacle* o = h.Get(); o && o->isActiveAndEnabled() && o->NeedsRebuild(dt)) dirty_ = true;
    obstacles_.erase(std::remove_if(obstacles_.begin(), obstacles_.end(), [](auto& h) { return !h; }),
                     obstacles_.end());
    if (dirty_) Rebuild();
    // One guard for the loop; after a throw the next agent goes on.
    const std::size_t count = agents_.size();
    std::size_t i = 0;
    while (i < count) {
        try {
            for (; i < count; ++i) {
                NavMeshAgent* agent = agents_[i].Get();
                if (agent && agent->isActiveAndEnabled()) {
                    // crowd_ holds last frame's bodies; this frame's go to crowdNext_, so no agent
                    // sees others half moved.
                    agent->Step(dt, crowd_);
                    if (agent->isOnNavMesh()) crowdNext_.push_back(agent->Body());
                }
            }
        } catch (const std::exception& e) {
            Log::Exception(std::string("NavMeshAgent: ") + e.what(), agents_[i].Get());
            // The throw skipped the loop's own step, and without this one the same agent would be
            // run again forever.
            ++i;
        } catch (...) {
            Log::Exception("NavMeshAgent: unknown exception", agents_[i].Get());
            ++i;
        }
    }
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](auto& h) { return !h; }), agents_.end());
    // Next frame every agent steers around the others as they stand now, whatever the order.
    crowd_.swap(crowdNext_);
    crowdNext_.clear();
}

bool NavigationSystem::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const {
    return mesh_ && mesh_->SamplePosition(point, maxDistance, out);
}

bool NavigationSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                                     float fallbackRadius) const {
    corners.clear();
    if (!mesh_) return false;
    // A Partial path counts as success, so the fallback point is tried just when the result is
    // Invalid or has no corners.
    if (mesh_->CalculatePath(from, to, corners, true) != NavPathStatus::Invalid && !corners.empty()) return true;
    glm::vec3 nearest;
    if (fallbackRadius > 0.0f && mesh_->SamplePosition(to, fallbackRadius, nearest))
        return mesh_->CalculatePath(from, nearest, corners, true) != NavPathStatus::Invalid && !corners.empty();
    return false;
}

void NavigationSystem::Register(NavMeshAgent* agent) {
    Handle<NavMeshAgent> h(agent);
    // An agent listed twice would be stepped twice a frame.
    if (std::find(agents_.begin(), agents_.end(), h) == agents_.end()) agents_.push_back(h);
}

void NavigationSystem::Register(NavMeshObstacle* obstacle) {
    Handle<NavMeshObstacle> h(obstacle);
    // A second entry would run the obstacle's rest timer at double speed.
    if (std::find(obstacles_.begin(), obstacles_.end(), h) == obstacles_.end()) obstacles_.push_back(h);
}

void NavigationSystem::Unregister(NavMeshObstacle* obstacle) {
    Handle<NavMeshObstacle> h(obstacle);
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), h), obstacles_.end());
}

void NavigationSystem::Unregister(NavMeshAgent* agent) {
    Handle<NavMeshAgent> h(agent);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), h), agents_.end());
}

}  // namespace engine
