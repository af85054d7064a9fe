#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/FlyEffect.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

// The coins (or diamonds) that fly into a counter: a skeletal animation whose handle bone is
// put on the target, so the authored flight ends there. It sits on the money and diamond fly
// templates; whoever creates one also destroys it.
class MoneyEffect : public FlyEffect {
public:
    static constexpr const char* kMoneyFly = "money fly";
    static constexpr const char* kFallbackFly = "1 fly";

    // The fly animation (its object is activated when the effect starts).
    engine::Handle<engine::SkeletonAnimation> skeletonGraphic;
    // The handle bone the flight ends at.
    engine::Handle<engine::Transform> _handleBone;
    // The skeleton's animations and their lengths in seconds, as the content gives them; used
    // when the graphic has no skeleton data of its own.
    std::vector<std::string> _animationNames;
    std::vector<float> _animationLengths;
    // Playing time of the animation started last, seconds.
    float duration = 0.0f;

    void Awake() override;
    // At worldPos, the handle bone on targetPos, "money fly" (else "1 fly") played once.
    void SetWorldTarget(const glm::vec3& worldPos, const glm::vec3& targetPos) override;
    // At the screen point of the scene position worldPos (in the root screen registry's units when
    // it is there, else in pixels), the handle bone on targetViewPortPos (a world position),
    // "money fly" played once; no fallback. The effect must be a UI rect.
    void SetTarget(const glm::vec3& worldPos, const glm::vec3& targetViewPortPos);

    // The root screen registry's object, by the name the screens give it.
    static constexpr const char* kRegistryName = "UIMain";

private:
    void Play(const std::string& animation, const glm::vec3& targetPos);
};
