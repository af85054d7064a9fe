/*
 * Walks an object along mesh path corners, keeping its own position_ on the mesh and writing it to
 * the transform raised by baseOffset. Place must succeed before any planning or motion, and Step
 * tries it again while the agent is off the mesh. Replan and SetPath fill path_, lengthAfter_ and
 * next_, which have to agree. Step picks a speed from the distance left, moves by steering around
 * the crowd or straight along the corners, then turns the object toward its heading. lastWritten_
 * and yawRotation_ remember what was written, so a change made elsewhere is noticed.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/frame/Engine.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/EnumNames.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool avoidanceNames = EnumNames<ObstacleAvoidanceType>::Set(
    {{"NoObstacleAvoidance", ObstacleAvoidanceType::NoObstacleAvoidance},
     {"LowQualityObstacleAvoidance", ObstacleAvoidanceType::LowQuality},
     {"MedQualityObstacleAvoidance", ObstacleAvoidanceType::MedQuality},
     {"GoodQualityObstacleAvoidance", ObstacleAvoidanceType::GoodQuality},
     {"HighQualityObstacleAvoidance", ObstacleAvoidanceType::HighQuality}});

// Settings alone are registered; path, velocity and placement are runtime state that OnEnable and
// Step work out.
const bool registered = TypeRegistry::Register<NavMeshAgent>("NavMeshAgent")
                              .Field("speed", &NavMeshAgent::speed)
                              .Field("acceleration", &NavMeshAgent::acceleration)
                              .Field("angularSpeed", &NavMeshAgent::angularSpeed)
                              .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
                              .Field("baseOffset", &NavMeshAgent::baseOffset)
                              .Field("autoBraking", &NavMeshAgent::autoBraking)
                              .Field("updatePosition", &NavMeshAgent::updatePosition)
                              .Field("updateRotation", &NavMeshAgent::updateRotation)
                              .Field("radius", &NavMeshAgent::radius)
                              .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
                              .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
                              .Field("placementRadius", &NavMeshAgent::placementRadius)
                              .Done();

// A transform moved further than this since the agent wrote it was moved by code.
constexpr float kResyncEpsilon = 1e-4f;
// A turn smaller than this (degrees) is no turn.
constexpr float kStraightDegrees = 1e-4f;

// Distance over the ground, ignoring y. Against a zero vector it gives a vector's horizontal
// length: (3, 5, 4) gives 5.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 d(a.x - b.x, a.z - b.z);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

// A destination kept from before a disable is planned again here, through Place.
void NavMeshAgent::OnEnable() {
    NavigationSystem::Instance().Register(this);
    onMesh_ = false;
    Place();
}

void NavMeshAgent::OnDisable() {
    if (Engine::Get()) NavigationSystem::Instance().Unregister(this);
    onMesh_ = false;
    velocity_ = glm::vec3(0.0f);
}

// Callers clear onMesh_ first, so a failure leaves the agent off the mesh. position_ is set before
// Replan because the path starts from it.
bool NavMeshAgent::Place() {
    glm::vec3 snapped;
    const glm::vec3 at = transform()->position() - glm::vec3(0, baseOffset, 0);
    if (!NavigationSystem::Instance().SamplePosition(at, placementRadius, snapped)) return false;
    position_ = snapped;
    onMesh_ = true;
    WriteTransform();
    if (hasDestination_) Replan();
    return true;
}

// The destination is dropped before Place, which would otherwise plan back to it. If no mesh point
// is near, the object still stands at the requested position.
bool NavMeshAgent::Warp(const glm::vec3& position) {
    path_.clear();
    hasDestination_ = false;
    velocity_ = glm::vec3(0.0f);
    transform()->SetPosition(position);
    onMesh_ = false;
    return Place();
}

// The target is stored before placement, so false need not be final: once a later Place succeeds,
// it plans to this target.
bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    destination_ = target;
    hasDestination_ = true;
    if (!onMesh_ && !Place()) return false;
    Replan();
    return !path_.empty();
}

void NavMeshAgent::Replan() {
    path_.clear();
    next_ = 0;
    const NavMesh* mesh = NavigationSystem::Instance().mesh();
    if (!mesh) {
        status_ = NavPathStatus::Invalid;
        return;
    }
    // CalculatePath fills path_ while the argument is evaluated, so SetPath already sees the new
    // corners.
    SetPath(mesh->CalculatePath(position_, destination_, path_, true));
}

void NavMeshAgent::SetPath(NavPathStatus status) {
    status_ = status;
    if (status_ == NavPathStatus::Invalid) path_.clear();
    // Corner 0 is the snapped start, so walking begins at corner 1. A single corner gives next_ ==
    // size, which counts as arrived.
    next_ = path_.size() > 1 ? 1 : path_.size();
    lengthAfter_.assign(path_.size(), 0.0f);
    // Sums from the end backwards: legs of 2 and 3 give {5, 3, 0}. Paths of fewer than two corners
    // skip the loop.
    for (std::size_t i = path_.size(); i-- > 1;) {
        lengthAfter_[i - 1] = lengthAfter_[i] + glm::distance(path_[i - 1], path_[i]);
    }
}

// The agent's own path is not replaced by this one, but an agent off the mesh is placed first,
// which can move its object.
bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) {
    path.ClearCorners();
    if (!isActiveAndEnabled()) return false;
    if (!onMesh_ && !Place()) return false;
    const NavMesh* mesh = NavigationSystem::Instance().mesh();
    if (!mesh) return false;
    path.status = mesh->CalculatePath(position_, target, path.corners, true);
    if (path.status == NavPathStatus::Invalid || path.corners.empty()) {
        path.ClearCorners();
        return false;
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    path_.clear();
    next_ = 0;
    hasDestination_ = false;
    velocity_ = glm::vec3(0.0f);
}

// The path and next_ stay, so resuming goes on from the same corner, accelerating from rest.
void NavMeshAgent::SetStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) velocity_ = glm::vec3(0.0f);
}

// With legs of 2 and 3 and the agent 1 short of the middle corner, this is 1 + 3 = 4.
float NavMeshAgent::remainingDistance() const {
    if (next_ >= path_.size()) return 0.0f;
    return glm::distance(position_, path_[next_]) + lengthAfter_[next_];
}

void NavMeshAgent::WriteTransform() {
    if (!updatePosition) return;
    const glm::vec3 p = position_ + glm::vec3(0, baseOffset, 0);
    transform()->SetPosition(p);
    // Read back rather than copied from p, so Step compares two values that both came from the
    // transform.
    lastWritten_ = transform()->position();
}

NavAvoidanceBody NavMeshAgent::Body() const {
    NavAvoidanceBody body;
    body.position = position_;
    body.velocity = velocity_;
    // A radius from bad content counts as none rather than poisoning the others' steering.
    body.radius = std::isfinite(radius) && radius > 0.0f ? radius : 0.0f;
    body.priority = avoidancePriority;
    body.avoids = obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
    body.id = GetInstanceID();
    return body;
}

// Needs dt above zero and a valid next_, which Step has checked. A refused move changes nothing,
// so Step can still walk the path instead.
bool NavMeshAgent::StepSteered(const glm::vec3& velocity, float dt) {
    const NavMesh* mesh = NavigationSystem::Instance().mesh();
    glm::vec3 moved;
    if (!mesh || !mesh->MoveAlongSurface(position_, position_ + velocity * dt, moved)) return false;
    const float reach = Flat(velocity, glm::vec3(0.0f)) * dt;
    // Taken from the distance really covered: sliding along an edge slows the agent, and the next
    // step accelerates from that speed.
    velocity_ = (moved - position_) / dt;
    position_ = moved;
    // Off the path the corner is passed near it, not on it; the last one is where the walk ends.
    if (Flat(position_, path_[next_]) <= std::max(reach, radius)) {
        // With radius 0.3 and a reach of 0.07, a middle corner is passed from 0.3 away, but the
        // last one is taken, exactly, from within 0.07.
        if (next_ + 1 < path_.size()) {
            ++next_;
        } else if (Flat(position_, path_[next_]) <= reach) {
            position_ = path_[next_];
            ++next_;
        }
    }
    return true;
}

void NavMeshAgent::Step(float dt, std::span<const NavAvoidanceBody> crowd) {
    if (!onMesh_ && !Place()) return;
    // Code moved the object: that position wins, and the agent plans again from there.
    if (updatePosition && glm::distance(transform()->position(), lastWritten_) > kResyncEpsilon) {
        // Cleared first so that a failed Place is tried again next step.
        onMesh_ = false;
        if (!Place()) return;
    }
    // A zero dt must not get past here, since StepSteered divides by it.
    if (path_.empty() || stopped_ || dt <= 0.0f) {
        if (path_.empty()) velocity_ = glm::vec3(0.0f);
        return;
    }

    const float remaining = remainingDistance();
    // The index test also guards path_[next_] below when stoppingDistance is negative and the
    // distance test fails.
    if (remaining <= stoppingDistance || next_ >= path_.size()) {
        velocity_ = glm::vec3(0.0f);
        return;
    }
    // Speed: accelerate toward `speed`, braking so as to stop at the stopping distance.
    float current = glm::length(velocity_);
    float desired = speed;
    if (autoBraking && acceleration > 0.0f) {
        // From v² = 2ad: at acceleration 8, 0.25 m left allows 2 m/s, and a speed of 3.5 starts
        // braking about 0.77 m out.
        const float brake = std::sqrt(2.0f * acceleration * std::max(0.0f, remaining - stoppingDistance));
        // The floor of 0.05 keeps the agent creeping, or the shrinking speed would stretch out the
        // last bit of the way.
        desired = std::min(desired, std::max(brake, 0.05f));
    }
    if (acceleration > 0.0f) {
        const float dv = acceleration * dt;
        current = current < desired ? std::min(desired, current + dv) : std::max(desired, current - dv);
    } else {
        current = desired;
    }
    // Capped so that the walk ends at the stopping distance and not beyond it.
    float step = std::min(current * dt, remaining - stoppingDistance);

    glm::vec3 heading(0.0f);
    bool offPath = false;
    if (obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance && !crowd.empty()) {
        const glm::vec3 to = path_[next_] - position_;
        const float leg = glm::length(to);
        if (leg > 1e-6f) {
            const glm::vec3 preferred = to / leg * current;
            const glm::vec3 v = NavAvoidance::Steer(Body(), preferred, speed, obstacleAvoidanceType, crowd);
            // An unchanged velocity means no steering is needed, so the exact walk along the
            // corners below is used; it also serves when the mesh refuses the move.
            if (v != preferred && StepSteered(v, dt)) {
                offPath = true;
                step = 0.0f;
                const float flat = Flat(v, glm::vec3(0.0f));
                if (flat > 1e-6f) heading = glm::vec3(v.x / flat, 0.0f, v.z / flat);
            }
        }
    }
    // One step may round several corners: with 0.5 to go and a corner 0.2 away, 0.3 is spent on
    // the next leg. Duplicate corners are passed without changing the heading.
    while (step > 0.0f && next_ < path_.size()) {
        const glm::vec3 to = path_[next_] - position_;
        const float leg = glm::length(to);
        if (leg > 1e-6f) heading = to / leg;
        if (leg <= step) {
            position_ = path_[next_];
            step -= leg;
            ++next_;
        } else {
            position_ += heading * step;
            step = 0.0f;
        }
    }
    if (!offPath) velocity_ = heading * current;
    WriteTransform();

    if (updateRotation && Flat(heading, glm::vec3(0.0f)) > 1e-4f) {
        // Along one leg the heading only wobbles in its last bits: reuse the yaw worked out for it.
        const bool sameHeading = heading.x * yawHeading_.x + heading.z * yawHeading_.z > 0.0f &&
                                 std::fabs(heading.x * yawHeading_.z - heading.z * yawHeading_.x) < 1e-6f;
        // The dot product has to be positive because an opposite heading also has a cross product
        // near zero. The initial zero yawHeading_ fails that test, so the first heading gets its
        // yaw computed.
        if (!sameHeading) {
            yawHeading_ = heading;
            // Yaw 0 faces +z and 90 faces +x, hence x before z.
            yawTarget_ = glm::degrees(std::atan2(heading.x, heading.z));
            yawSettled_ = false;
        }
        const float targetYaw = yawTarget_;
        Transform* t = transform();
        const bool ours = yawKnown_ && t->rotation() == yawRotation_;
        // Facing the same target as last frame with nothing turned since: still nothing to do.
        if (ours && yawSettled_) return;
        yawSettled_ = false;
        if (!ours) yaw_ = t->eulerAngles().y;
        // Shortest turn, in [-180, 180): from 350 to 10 gives 200 - 180 = 20, not -340. Adding 540
        // keeps fmod's argument from going negative.
        const float wanted = std::fmod(targetYaw - yaw_ + 540.0f, 360.0f) - 180.0f;
        // A negative turn speed turns nowhere (and keeps the clamp's bounds in order).
        const float maxTurn = std::max(0.0f, angularSpeed * dt);
        const float delta = std::clamp(wanted, -maxTurn, maxTurn);
        // Walking straight on: nothing to turn or write.
        if (ours && std::fabs(delta) < kStraightDegrees) {
            // Settled depends on wanted, not delta: with a turn speed of zero delta is tiny too,
            // yet the agent still has to turn once the speed is raised.
            yawSettled_ = std::fabs(wanted) < kStraightDegrees;
            return;
        }
        // Adding 360 keeps the result positive: 5 turned by -10 becomes 355.
        yaw_ = std::fmod(yaw_ + delta + 360.0f, 360.0f);
        if (yaw_ >= 360.0f) yaw_ -= 360.0f;
        // Yaw alone: the rotation SetEulerAngles({0, yaw, 0}) would give, without the round trip.
        t->SetRotation(glm::angleAxis(glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f)));
        yawRotation_ = t->rotation();
        yawKnown_ = true;
    }
}

}  // namespace engine
