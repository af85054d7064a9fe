#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/render/HighlightEffect.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"

// A coupon lying in the restaurant: once its breathing is started, the player standing at it for
// _waitTime seconds collects one coupon. Nothing in the restaurant places one yet.
class Coupon : public engine::Component {
public:
    bool _isProgress = false;
    engine::TweenHandle _progressTween;
    float _waitTime = 0.8f;
    engine::Handle<engine::HighlightEffect> _highEffect;
    // The breathing glow; its kill is the reward.
    engine::TweenHandle _highTweener;
    engine::TweenHandle _scaleTweener;
    engine::TweenHandle _moveTweener;
    float _breathTime = 0.5f;
    glm::vec3 defaultScale{1.0f};
    float defaultY = 0.0f;
    float targetY = 0.0f;
    float offsetY = 0.1f;
    float offsetScale = 1.1f;
    bool _isInit = false;
    // The player's shared progress indicator, taken on first use.
    engine::Handle<engine::Image> _progressImage;

    // Starts the breathing and arms the reward.
    void PlayCouponBreath();
    void RefreshProgress(bool isOpen, float value);

    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    static constexpr int kTitleKey = 281;
    static constexpr int kDescKey = 282;
    static constexpr const char* kIcon = "NewUnlockIcon/coupon";

private:
    void Reward();
};
