/*
 * Keeps a list of handles for each kind of animated component and advances the live, enabled ones
 * after the frame's update. Track adds to a list without looking for duplicates, so callers must
 * register once. Step runs the lists in turn through StepAll, which picks the scaled or unscaled
 * time per component and afterwards drops handles whose object is gone.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/render/AnimationPort.h"
#include "engine/render/ParticleSystem.h"
#include "engine/system/ModulePort.h"

namespace engine {

namespace {

// Particle systems join the running engine's animation system (added on first use).
class ParticleStepping final : public AnimationPort {
public:
    void Track(ParticleSystem& particles) override { AnimationSystem::Instance().Track(&particles); }
};
// The port object is allocated once and not deleted here, so the bound reference stays valid until
// the process ends.
const bool particleSteppingBound = ModulePort<AnimationPort>::Bind(*new ParticleStepping);

template <class T, class DeltaFor>
void StepAll(std::vector<Handle<T>>& list, DeltaFor deltaFor) {
    // By index over the entries present now: a callback may add components (they wait a frame).
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The handle is copied because Advance may run callbacks that Track more components, and
        // the growing vector can move its elements.
        const Handle<T> h = list[i];
        T* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        c->Advance(deltaFor(*c));
    }
    // Removal waits until the loop is over so that indices stay valid. Disabled components stay
    // listed, since they do not register again when enabled.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<T>& h) { return !h; }), list.end());
}

}  // namespace

AnimationSystem& AnimationSystem::Instance() {
    if (Engine* engine = Engine::Get()) {
        if (auto* system = engine->GetSystem<AnimationSystem>()) return *system;
        return *engine->AddSystem<AnimationSystem>();
    }
    // Used while no engine runs; it has its own lists, separate from those of an engine's system.
    static AnimationSystem standalone;
    return standalone;
}

AnimationSystem* AnimationSystem::Find() {
    Engine* engine = Engine::Get();
    return engine ? engine->GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Track(Animator* animator) { animators_.emplace_back(animator); }
void AnimationSystem::Track(Animation* animation) { animations_.emplace_back(animation); }
void AnimationSystem::Track(SkeletonAnimation* skeleton) { skeletons_.emplace_back(skeleton); }
void AnimationSystem::Track(ParticleSystem* particles) { particles_.emplace_back(particles); }

// A component that a callback adds to a list further down is still reached in this same call. For
// a clip animation the held frame set by Animation::Play then keeps its time from moving.
void AnimationSystem::Step(float deltaTime, float unscaledDeltaTime) {
    StepAll(animators_, [&](const Animator& a) {
        return a.updateMode() == Animator::UpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
    });
    StepAll(animations_, [&](const Animation&) { return deltaTime; });
    StepAll(skeletons_, [&](const SkeletonAnimation& s) { return s.unscaledTime() ? unscaledDeltaTime : deltaTime; });
    StepAll(particles_, [&](const ParticleSystem& p) { return p.useUnscaledTime() ? unscaledDeltaTime : deltaTime; });
}

void AnimationSystem::OnAfterUpdate() { Step(Time::deltaTime(), Time::unscaledDeltaTime()); }

}  // namespace engine
