#pragma once

namespace engine {

class ParticleSystem;

// Particle systems move on game time like the animations: the animation module above steps them
// and binds the receiver (engine/animation/AnimationSystem). The base steps nothing.
class AnimationPort {
public:
    virtual ~AnimationPort() = default;
    // From the particle system's first enabling on, it is advanced every frame.
    virtual void Track(ParticleSystem&) {}
};

}  // namespace engine
