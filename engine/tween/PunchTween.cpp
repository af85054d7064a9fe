/*
 * Swings a vec3 around the value read at the start and settles back on it: Begin() stores that
 * value once, and Apply() adds a fresh Offset() to it, so nothing accumulates between steps.
 */
#include "engine/tween/PunchTween.h"

#include <algorithm>
#include <cmath>

#include "engine/system/Log.h"

namespace engine {

PunchTween::PunchTween(Getter getter, Setter setter, glm::vec3 punch, float duration, int vibrato,
                       float elasticity)
    : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), punch_(punch), vibrato_(vibrato),
      elasticity_(elasticity) {
    if (vibrato_ < 1) {
        Log::Warning("Punch tween: vibrato below 1, using 1");
        vibrato_ = 1;
    }
    if (!(elasticity_ >= 0.0f && elasticity_ <= 1.0f)) {
        Log::Warning("Punch tween: elasticity outside [0, 1], clamped");
        // NaN needs its own branch, as std::clamp would return it unchanged.
        elasticity_ = std::isnan(elasticity_) ? 1.0f : std::clamp(elasticity_, 0.0f, 1.0f);
    }
}

glm::vec3 PunchTween::Offset(glm::vec3 punch, float t, int vibrato, float elasticity) {
    if (t <= 0.0f || t >= 1.0f) return glm::vec3(0.0f);
    constexpr float kTwoPi = 6.28318530717959f;
    float w = std::sin(kTwoPi * static_cast<float>(vibrato) * t);
    if (w < 0.0f) w *= elasticity;
    return punch * (w * (1.0f - t));
}

void PunchTween::Begin() {
    if (getter_) start_ = getter_();
}

void PunchTween::Apply(float e) {
    if (!setter_) return;
    if (e == 0.0f || e == 1.0f) setter_(start_);
    else setter_(start_ + Offset(punch_, e, vibrato_, elasticity_));
}

}  // namespace engine
