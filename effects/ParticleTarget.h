#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/render/Particle.h"
#include "engine/render/ParticleSystem.h"

// After a delay, pulls the live particles of the system on its object onto a target: the
// particles live in the target's space, and each frame every one moves by the fraction t of its
// remaining distance, t rising from 0 to 1 at `speed` per second of game time.
class ParticleTarget : public engine::Component {
public:
    engine::Handle<engine::Transform> targetTransform;
    float speed = 0.3f;
    float delaytime = 1.5f;
    engine::Handle<engine::ParticleSystem> particleSys;
    // Sized to the system's maximum at start; at most this many are pulled.
    std::vector<engine::Particle> particles;
    std::vector<glm::vec3> from;
    float lastTime = 0.0f;
    float curTime = 0.0f;
    float begintime = 0.0f;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};
