#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/navigation/NavMesh.h"
#include "engine/object/Component.h"

namespace engine {

// A box the navigation mesh is carved around (furniture, counters, walls). Enabling or disabling
// it asks for a rebuild, and so does moving it, turning it or resizing it: by more than
// carvingMoveThreshold (metres, or degrees of turn) from where the mesh last carved it. With
// carveOnlyStationary the rebuild waits until it has rested carvingTimeToStationary seconds
// (scaled time), so a piece carried across the room costs one rebuild, not one a frame; until
// then the mesh keeps the old carve.
class NavMeshObstacle : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool carve = true;
    bool carveOnlyStationary = true;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    bool WantsFrameHooks() const override { return false; }

    // The carved box in world space, from the transform now.
    NavObstacle WorldBox() const;

    // For the navigation system: the box the mesh was just built with.
    void MarkCarved(const NavObstacle& box);
    // For the navigation system, once a frame: true when the mesh should be rebuilt for it.
    bool NeedsRebuild(float deltaTime);

private:
    // WorldBox(), worked out again only when the transform or the box settings changed.
    const NavObstacle& CurrentBox();

    NavObstacle carved_;
    NavObstacle lastSeen_;
    bool hasCarved_ = false;
    float stillFor_ = 0.0f;
    NavObstacle box_;
    glm::vec3 boxCenter_{0.0f};
    glm::vec3 boxSize_{0.0f};
    std::uint64_t boxVersion_ = 0;
    bool boxKnown_ = false;
    // Whether box_ differs from carved_ by more than the threshold, while neither changed.
    bool differs_ = false;
    bool differsKnown_ = false;
    float differsThreshold_ = 0.0f;
};

}  // namespace engine
