#pragma once

#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"

namespace engine {

class Animator;
class Animation;
class SkeletonAnimation;
class ParticleSystem;

// Steps everything that moves on game time without being drawn: animators, legacy clip
// animations, skeletal UI animations and particle systems, in that order, after the frame's
// update hooks. Each uses the scaled frame time unless it asks for unscaled time. Components
// put themselves on its lists when first enabled; dead ones drop off.
class AnimationSystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Animation;
    // The running engine's system (added to it on first use); a standalone one without an engine.
    static AnimationSystem& Instance();
    // The running engine's system, or null when it has none yet.
    static AnimationSystem* Find();

    void Track(Animator* animator);
    void Track(Animation* animation);
    void Track(SkeletonAnimation* skeleton);
    void Track(ParticleSystem* particles);

    // One step; components started during this frame do not advance yet.
    void Step(float deltaTime, float unscaledDeltaTime);
    void OnAfterUpdate() override;

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<Animation>> animations_;
    std::vector<Handle<SkeletonAnimation>> skeletons_;
    std::vector<Handle<ParticleSystem>> particles_;
};

}  // namespace engine
