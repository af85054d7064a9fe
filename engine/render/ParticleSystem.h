#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/render/Particle.h"

namespace engine {

// Stand-in for a particle system: no particles are simulated, only the timing that game code
// watches. Playing, it emits for `duration` seconds (for ever when looping); particles live
// `startLifetime` seconds, so the system stays alive until the emission has ended (by Stop or
// the end of a non-looping run) plus that lifetime, unless cleared. A non-looping system stops
// by itself once its last particles are gone, then runs its stop action.
// Play/Stop/Pause/Clear/IsAlive also act on the particle systems of active child objects unless
// told otherwise. Stepped by the AnimationSystem on scaled time (or unscaled); a system played
// during a frame advances from the next frame. Deactivating its object stops and clears it.
class ParticleSystem : public Component {
public:
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    // What happens when the system has stopped and its last particles died.
    enum class StopAction { None, Disable, Destroy, Callback };  // Callback: "OnParticleSystemStopped"

    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;   // plays when playOnAwake is set
    void OnDisable() override;  // stops and clears

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool IsAlive(bool withChildren = true) const;

    // Playing: from Play until Stop, or until a non-looping run's particles are gone.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && !IsAlive(false); }
    // Seconds since Play (simulation speed applied).
    float time() const { return static_cast<float>(clock_); }

    float duration() const { return duration_; }
    void SetDuration(float seconds);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float startLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds);
    glm::vec4 startColor() const { return startColor_; }
    void SetStartColor(const glm::vec4& color) { startColor_ = color; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }
    float simulationSpeed() const { return simulationSpeed_; }
    void SetSimulationSpeed(float speed);
    bool useUnscaledTime() const { return useUnscaledTime_; }
    void SetUseUnscaledTime(bool unscaled) { useUnscaledTime_ = unscaled; }
    StopAction stopAction() const { return stopAction_; }
    void SetStopAction(StopAction action) { stopAction_ = action; }

    // Live particles: a buffer that Emit fills and every step moves (position += velocity × step,
    // remaining lifetime -= step; the dead are dropped), read and written by game code
    // (a pull toward a point). Emit places particles at the system's origin in its simulation
    // space, moving at startSpeed along the object's forward; at most maxParticles live.
    // A live particle keeps the system alive; Clear and deactivation drop them.
    ParticleSimulationSpace simulationSpace() const { return simulationSpace_; }
    void SetSimulationSpace(ParticleSimulationSpace space) { simulationSpace_ = space; }
    // The transform of the Custom space; while it is none (or gone), Custom behaves as Local.
    Transform* customSimulationSpace() const { return customSpace_.Get(); }
    void SetCustomSimulationSpace(Transform* space) { customSpace_ = space; }
    float startSpeed() const { return startSpeed_; }
    void SetStartSpeed(float speed) { startSpeed_ = speed; }
    void Emit(int count);
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Copies the live particles into `out` (resized to fit); answers how many.
    int GetParticles(std::vector<Particle>& out) const;
    // Copies at most `size` live particles into `out`; answers how many.
    int GetParticles(Particle* out, int size) const;
    // Replaces the live particles with the first `count` of `in` (all when negative); those
    // with no lifetime left are dropped, and no more than maxParticles are kept.
    void SetParticles(const std::vector<Particle>& in, int count = -1);

    // One step of deltaTime seconds (before the simulation speed). The system calls it.
    void Advance(float deltaTime);

private:
    template <class Fn> void ForTree(bool withChildren, Fn fn);
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void ClearSelf() {
        lingering_ = 0.0;
        particles_.clear();
    }
    void MoveParticles(float step);
    void EndEmission();
    void Track();

    float duration_ = 5.0f;
    bool loop_ = true;
    float startLifetime_ = 5.0f;
    glm::vec4 startColor_{1.0f};
    bool playOnAwake_ = true;
    int maxParticles_ = 1000;
    float simulationSpeed_ = 1.0f;
    bool useUnscaledTime_ = false;
    StopAction stopAction_ = StopAction::None;

    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    double clock_ = 0.0;
    double lingering_ = 0.0;  // seconds the particles of an ended emission still live
    std::int64_t heldFrame_ = -1;
    bool tracked_ = false;
    ParticleSimulationSpace simulationSpace_ = ParticleSimulationSpace::Local;
    Handle<Transform> customSpace_;
    float startSpeed_ = 5.0f;
    std::vector<Particle> particles_;
};

}  // namespace engine
