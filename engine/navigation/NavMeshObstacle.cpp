/*
 * Works out when a carved box has strayed far enough from the last build, and rested long enough,
 * to be worth a new mesh. A rebuild passes its box to MarkCarved, and NeedsRebuild then compares
 * the present box with that one on each call. Two results are remembered: the world box, while the
 * transform and settings stand, and the comparison, while neither box nor the threshold changes,
 * so a resting obstacle costs little.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/frame/Engine.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Mathf.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<NavMeshObstacle>("NavMeshObstacle")
                              .Field("center", &NavMeshObstacle::center)
                              .Field("size", &NavMeshObstacle::size)
                              .Field("carve", &NavMeshObstacle::carve)
                              .Field("carveOnlyStationary", &NavMeshObstacle::carveOnlyStationary)
                              .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold)
                              .Field("carvingTimeToStationary", &NavMeshObstacle::carvingTimeToStationary)
                              .Done();

// One threshold serves three measures: centre distance, largest size change on a single axis, and
// degrees of turn. At 0.1, a shift of 0.08 on both x and z is 0.113 long and counts, while growth
// of 0.08 on both axes does not.
bool Differs(const NavObstacle& a, const NavObstacle& b, float threshold) {
    const glm::vec3 dc = a.center - b.center;
    const glm::vec3 ds = a.size - b.size;
    const float turn = std::fabs(Mathf::DeltaAngle(a.yawDegrees, b.yawDegrees));
    return glm::length(dc) > threshold || std::max({std::fabs(ds.x), std::fabs(ds.y), std::fabs(ds.z)}) > threshold ||
           turn > threshold;
}
}  // namespace

void NavMeshObstacle::OnEnable() {
    NavigationSystem::Instance().Register(this);
    hasCarved_ = false;
    if (carve) NavigationSystem::Instance().RequestRebuild();
}

void NavMeshObstacle::OnDisable() {
    // Instance() would throw without an engine and add a missing system, so the lookup here does
    // neither.
    if (Engine* e = Engine::Get())
        if (auto* nav = e->GetSystem<NavigationSystem>()) {
            nav->Unregister(this);
            if (carve) nav->RequestRebuild();
        }
    hasCarved_ = false;
}

NavObstacle NavMeshObstacle::WorldBox() const {
    Transform* t = transform();
    NavObstacle box;
    box.center = t->TransformPoint(center);
    // A mirrored object has a negative scale; the box size must stay positive.
    box.size = glm::abs(size * t->lossyScale());
    box.yawDegrees = t->eulerAngles().y;
    return box;
}

void NavMeshObstacle::MarkCarved(const NavObstacle& box) {
    carved_ = box;
    lastSeen_ = box;
    hasCarved_ = true;
    stillFor_ = 0.0f;
    differsKnown_ = false;
}

const NavObstacle& NavMeshObstacle::CurrentBox() {
    const std::uint64_t version = transform()->worldVersion();
    // center and size are public and can be written without notice, so they are compared with
    // copies.
    if (!boxKnown_ || version != boxVersion_ || center != boxCenter_ || size != boxSize_) {
        box_ = WorldBox();
        boxVersion_ = version;
        boxCenter_ = center;
        boxSize_ = size;
        boxKnown_ = true;
        differsKnown_ = false;
    }
    return box_;
}

bool NavMeshObstacle::NeedsRebuild(float deltaTime) {
    if (!carve || !hasCarved_) return false;
    const NavObstacle& now = CurrentBox();
    if (!differsKnown_ || differsThreshold_ != carvingMoveThreshold) {
        differs_ = Differs(now, carved_, carvingMoveThreshold);
        differsThreshold_ = carvingMoveThreshold;
        differsKnown_ = true;
    }
    if (!differs_) {
        stillFor_ = 0.0f;
        lastSeen_ = now;
        return false;
    }
    if (!carveOnlyStationary) return true;
    // An exact comparison: even a tiny change restarts the wait. With a rest time of 0.5 and
    // frames of 0.25, the frame of the last move returns false, the next reaches 0.25 and the one
    // after returns true.
    if (now != lastSeen_) {
        lastSeen_ = now;
        stillFor_ = 0.0f;
        return false;
    }
    stillFor_ += std::max(deltaTime, 0.0f);
    return stillFor_ >= carvingTimeToStationary;
}

}  // namespace engine
