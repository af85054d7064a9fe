#pragma once

#include <glm/vec4.hpp>

#include "engine/object/Component.h"

namespace engine {

// An outline-and-glow highlight around the renderers of its object and children. Only its state
// is kept: on or off, the inner glow's strength (0 = none; tweens drive it), the outline colour,
// and how often its shape was refreshed (after the meshes under it changed).
class HighlightEffect : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    bool highlighted() const { return highlighted_; }
    void SetHighlighted(bool on) { highlighted_ = on; }

    // Never negative.
    float innerGlow() const { return innerGlow_; }
    void SetInnerGlow(float glow) { innerGlow_ = glow < 0.0f ? 0.0f : glow; }

    glm::vec4 outlineColor{1.0f, 1.0f, 0.0f, 1.0f};

    void Refresh() { ++refreshCount_; }
    int refreshCount() const { return refreshCount_; }

private:
    bool highlighted_ = false;
    float innerGlow_ = 0.0f;
    int refreshCount_ = 0;
};

}  // namespace engine
