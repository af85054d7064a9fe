#pragma once

#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/navigation/NavAvoidance.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/object/Component.h"

namespace engine {

// Walks its object over the navigation mesh. Enabling places it on the mesh point nearest its
// position within placementRadius (at once, or as soon as a mesh exists). Paths are computed at
// once (pathPending() is false after SetDestination).
// A position set by code while the agent is enabled wins: the agent re-snaps there and re-plans.
// With obstacleAvoidanceType other than NoObstacleAvoidance a walking agent steers around the
// other agents (NavAvoidance, each seen as a circle of its radius), sliding along the mesh's
// edges while it is off its path; with NoObstacleAvoidance it walks its path as if alone.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float baseOffset = 0.0f;
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    // The circle other agents steer around.
    float radius = 0.3f;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQuality;
    // 0 (most important) to 99.
    int avoidancePriority = 50;
    // How far off the mesh the agent may stand and still be placed on it.
    float placementRadius = 2.0f;

    void OnEnable() override;
    void OnDisable() override;

    // Plans to the mesh point nearest the target (partial paths allowed). False when no path.
    bool SetDestination(const glm::vec3& target);
    glm::vec3 destination() const { return destination_; }
    void ResetPath();
    bool hasPath() const { return !path_.empty(); }
    bool pathPending() const { return false; }
    NavPathStatus pathStatus() const { return status_; }
    // Along the path from the agent to its end; 0 with no path.
    float remainingDistance() const;
    const std::vector<glm::vec3>& pathCorners() const { return path_; }
    // A path from the agent to the target, without following it: true for a complete or partial
    // path (path.status tells which), false with no path (Invalid, no corners). An agent not on
    // the mesh has no path.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path);

    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped);
    void Stop() { SetStopped(true); }
    void Resume() { SetStopped(false); }
    // Moves to the mesh point nearest the position, dropping the path.
    bool Warp(const glm::vec3& position);
    bool isOnNavMesh() const { return onMesh_; }
    glm::vec3 velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& v) { velocity_ = v; }
    glm::vec3 nextPosition() const { return position_; }

    // One step of motion; the navigation system calls it each frame with the agents as they
    // stood at the end of the last one.
    void Step(float dt, std::span<const NavAvoidanceBody> crowd = {});
    // This agent as the others steer around it.
    NavAvoidanceBody Body() const;

private:
    bool Place();
    void Replan();
    void WriteTransform();
    void SetPath(NavPathStatus status);
    // Walks at a velocity off the path, over the mesh; false when the mesh refused the move.
    bool StepSteered(const glm::vec3& velocity, float dt);

    glm::vec3 position_{0.0f};
    glm::vec3 lastWritten_{0.0f};
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    std::vector<glm::vec3> path_;
    // Path length from corner i to the last corner, so the remaining distance is one sqrt.
    std::vector<float> lengthAfter_;
    std::size_t next_ = 0;
    NavPathStatus status_ = NavPathStatus::Invalid;
    bool onMesh_ = false;
    bool stopped_ = false;
    bool hasDestination_ = false;
    // The heading as a yaw in degrees [0, 360), and the world rotation it was written as: the
    // transform's Euler angles are read back only when something else turned the object.
    float yaw_ = 0.0f;
    glm::quat yawRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool yawKnown_ = false;
    // The heading the target yaw was last worked out for: along a straight leg atan2 runs once.
    glm::vec3 yawHeading_{0.0f};
    float yawTarget_ = 0.0f;
    bool yawSettled_ = false;
};

}  // namespace engine
