#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"

// A short screen effect that flies from one world point to another (coins into the money
// counter). The screens that play one only know this base; the effect itself lives with the
// visual effects.
class FlyEffect : public engine::Component {
public:
    // Places the effect at worldPos and starts its flight to targetPos (both world space).
    virtual void SetWorldTarget(const glm::vec3& worldPos, const glm::vec3& targetPos) = 0;
};
