/*
 * Runs the play, pause and stop timing of a particle system and moves the particles that Emit or
 * SetParticles put in its buffer. The public controls go through ForTree to the per-system
 * methods, which set the flags and timers that Advance then counts down. Track must have
 * registered the system with the AnimationPort before it is stepped, so each way of starting or
 * filling it calls Track. The run's timing and the particle buffer are separate: particles move
 * even when nothing plays.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/AnimationPort.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<ParticleSystem>("ParticleSystem")
    .Property<float>("duration", &ParticleSystem::duration, &ParticleSystem::SetDuration)
    .Property<bool>("loop", &ParticleSystem::loop, &ParticleSystem::SetLoop)
    .Property<float>("startLifetime", &ParticleSystem::startLifetime, &ParticleSystem::SetStartLifetime)
    .Property<glm::vec4>("startColor", &ParticleSystem::startColor, &ParticleSystem::SetStartColor)
    .Property<bool>("playOnAwake", &ParticleSystem::playOnAwake, &ParticleSystem::SetPlayOnAwake)
    .Property<int>("maxParticles", &ParticleSystem::maxParticles, &ParticleSystem::SetMaxParticles)
    .Property<float>("simulationSpeed", &ParticleSystem::simulationSpeed, &ParticleSystem::SetSimulationSpeed)
    .Property<bool>("useUnscaledTime", &ParticleSystem::useUnscaledTime, &ParticleSystem::SetUseUnscaledTime)
    .Done();

// This object's systems and those of its active descendants.
void CollectTree(const SceneObject& object, std::vector<ParticleSystem*>& out) {
    for (ParticleSystem* p : object.GetComponents<ParticleSystem>()) out.push_back(p);
    // Only children are tested for being active; the object the walk starts from is always
    // included.
    for (const auto& child : object.children())
        if (child->activeInHierarchy()) CollectTree(*child, out);
}

}  // namespace

// With children, the walk starts at this object and so reaches its other particle systems too;
// without, fn sees this system alone.
template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn fn) {
    if (!withChildren || !gameObject()) {
        fn(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    CollectTree(*gameObject(), all);
    // Each handle is resolved just before its call, so a system that has gone by then is skipped.
    std::vector<Handle<ParticleSystem>> handles(all.begin(), all.end());
    for (auto& h : handles)
        if (ParticleSystem* p = h.Get()) fn(*p);
}

void ParticleSystem::Track() {
    if (tracked_) return;
    tracked_ = true;
    ModulePort<AnimationPort>::Get().Track(*this);
}

void ParticleSystem::OnEnable() {
    Track();
    if (playOnAwake_) PlaySelf();
}

// Acts on this system alone, without walking the children.
void ParticleSystem::OnDisable() { StopSelf(StopBehavior::StopEmittingAndClear); }

void ParticleSystem::SetDuration(float seconds) {
    // The finite test is needed for NaN, which compares false with everything and would pass the
    // sign test.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("ParticleSystem on \"" + name() + "\": duration must be a finite value >= 0", this);
        return;
    }
    duration_ = seconds;
}

void ParticleSystem::SetStartLifetime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("ParticleSystem on \"" + name() + "\": start lifetime must be a finite value >= 0", this);
        return;
    }
    startLifetime_ = seconds;
}

void ParticleSystem::SetSimulationSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Warning("ParticleSystem on \"" + name() + "\": simulation speed must be a finite value >= 0", this);
        return;
    }
    simulationSpeed_ = speed;
}

// A paused system resumes with its clock kept, and one already playing is left alone; only a
// stopped one starts again from zero.
void ParticleSystem::PlaySelf() {
    Track();
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    clock_ = 0.0;
    // Advance compares this with the current frame and leaves the clock at 0 until the next one.
    heldFrame_ = Time::frameCount();
}

void ParticleSystem::EndEmission() {
    // Without this check a second Stop would refill the wait: with a lifetime of 5, stopping again
    // 2 s later must leave 3 s, not 5.
    if (!emitting_) return;
    emitting_ = false;
    lingering_ = startLifetime_;
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
    // Must come before ClearSelf, which zeroes the linger time set here.
    EndEmission();
    playing_ = false;
    paused_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) ClearSelf();
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // An idle system is not marked, because PlaySelf would then only lift the pause and not
        // start a run.
        if (p.playing_ || p.lingering_ > 0.0) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.ClearSelf(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& p) { return p.emitting_ || p.lingering_ > 0.0 || !p.particles_.empty(); };
    // This system is tested first, so the tree is collected only when it is not alive itself.
    if (alive(*this)) return true;
    if (!withChildren || !gameObject()) return false;
    std::vector<ParticleSystem*> all;
    CollectTree(*gameObject(), all);
    for (const ParticleSystem* p : all)
        if (alive(*p)) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    Track();
    // In world space a particle is born at the object's current place and heading; otherwise at
    // the space's own zero point, moving along +z.
    const bool world = simulationSpace_ == ParticleSimulationSpace::World;
    const glm::vec3 origin = world ? transform()->position() : glm::vec3(0.0f);
    const glm::vec3 forward = world ? transform()->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
    // Stops at the cap without a warning: with 998 live and a maximum of 1000, Emit(5) adds 2. A
    // negative count adds none.
    for (int i = 0; i < count && particleCount() < maxParticles_; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = forward * startSpeed_;
        p.remainingLifetime = startLifetime_;
        p.startLifetime = startLifetime_;
        p.color = startColor_;
        particles_.push_back(p);
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    const std::size_t n = count < 0 ? in.size() : std::min(in.size(), static_cast<std::size_t>(count));
    particles_.clear();
    // The count limits the entries read, not those kept: with a count of 3 and one of them dead, 2
    // are stored.
    for (std::size_t i = 0; i < n && particleCount() < maxParticles_; ++i)
        if (in[i].remainingLifetime > 0.0f) particles_.push_back(in[i]);
    if (!particles_.empty()) Track();
}

// A particle makes its whole last step before it is dropped, even if less lifetime was left. A
// zero step removes nothing.
void ParticleSystem::MoveParticles(float step) {
    if (particles_.empty() || step <= 0.0f) return;
    for (Particle& p : particles_) {
        p.position += p.velocity * step;
        p.remainingLifetime -= step;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

// Moves the buffer first, then the run's clock, then the linger time, and runs the stop action in
// the one step where the run dies out.
void ParticleSystem::Advance(float deltaTime) {
    if (paused_) return;
    // A bad delta counts as no time passed, so NaN never reaches the clock or the positions.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    const double step = static_cast<double>(deltaTime) * simulationSpeed_;
    // Done before the two returns below, so emitted particles also move in the frame of Play and
    // on a system that is not playing.
    MoveParticles(static_cast<float>(step));
    if (heldFrame_ == Time::frameCount()) return;
    if (!playing_ && lingering_ <= 0.0) return;
    clock_ += step;
    // Taken before the timers change; comparing it with the state afterwards makes the stop action
    // run once, on the step that ends the linger time.
    const bool wasAlive = emitting_ || lingering_ > 0.0;
    // Runs before the end of emission is checked, so a linger time set below is not shortened by
    // this same step.
    if (lingering_ > 0.0) lingering_ = std::max(0.0, lingering_ - step);
    if (emitting_ && !loop_ && clock_ >= duration_) {
        // EndEmission sets the full lifetime, which is then cut by the overshoot: with duration 5,
        // lifetime 5 and the clock at 5.2, 4.8 s remain.
        EndEmission();
        // The particles of the last burst were born at the end of the run at the latest.
        lingering_ = std::max(0.0, static_cast<double>(startLifetime_) - (clock_ - duration_));
    }
    if (playing_ && !emitting_ && lingering_ <= 0.0) playing_ = false;  // a finished run stops itself
    if (!wasAlive || emitting_ || lingering_ > 0.0 || playing_) return;
    // Comes last, with the flags and timers settled, since these actions can deactivate the object
    // or call game code that plays the system again.
    switch (stopAction_) {
        case StopAction::None: break;
        case StopAction::Disable:
            if (gameObject()) gameObject()->SetActive(false);
            break;
        case StopAction::Destroy:
            if (gameObject()) SceneObject::Destroy(gameObject());
            break;
        case StopAction::Callback:
            if (gameObject()) gameObject()->SendMessage("OnParticleSystemStopped");
            break;
    }
}

}  // namespace engine
