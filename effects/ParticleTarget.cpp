/*
 * Shrinks particle positions toward the origin of the target's space, which Start makes the
 * system's simulation space. Start also sizes the buffer that Update reads into and writes back
 * from, so Update does nothing until a system has been found.
 */
#include "effects/ParticleTarget.h"

#include <algorithm>

#include "core/Fun.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ParticleTarget>("ParticleTarget")
                            .Field("targetTransform", &ParticleTarget::targetTransform)
                            .Field("speed", &ParticleTarget::speed)
                            .Field("delaytime", &ParticleTarget::delaytime)
                            .Done();
}

void ParticleTarget::Start() {
    lastTime = engine::Time::time();
    particleSys = GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* system = particleSys.Get()) {
        particles.resize(static_cast<std::size_t>(system->maxParticles()));
        system->SetSimulationSpace(engine::ParticleSimulationSpace::Custom);
        system->SetCustomSimulationSpace(targetTransform.Get());
    }
    begintime = engine::Time::time() + delaytime;
}

// Enabling the component again restarts the delay, and with it the rise of t from 0.
void ParticleTarget::OnEnable() {
    lastTime = engine::Time::time();
    begintime = engine::Time::time() + delaytime;
}

void ParticleTarget::Update() {
    if (!targetTransform) {
        Fun::LogError("NO target!!!!");
        return;
    }
    const float now = engine::Time::time();
    curTime = now;
    engine::ParticleSystem* system = particleSys.Get();
    if (now - lastTime < delaytime || !system) return;
    // The system's maximum may have grown since start: never more than the buffer holds.
    const int n = system->GetParticles(particles.data(), static_cast<int>(particles.size()));
    // With the default delay 1.5 and speed 0.3, t is 0.3 at 2.5 seconds after enabling, so that
    // frame multiplies positions by 0.7; at about 4.8 seconds t reaches 1 and they land on the
    // target.
    const float t = std::clamp((now - begintime) * speed, 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) particles[static_cast<std::size_t>(i)].position *= 1.0f - t;
    system->SetParticles(particles, n);
}
