#pragma once

namespace engine {

// Easing curves for tweens. Each maps progress t in [0, 1] to an eased fraction; the back
// curves leave [0, 1] on purpose (InBack dips below 0, OutBack overshoots 1).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; 0 and 1 map exactly to 0 and 1 for every curve, so tweens land on
// their end values without float residue.
float EvaluateEase(Ease ease, float t);

const char* EaseName(Ease ease);

}  // namespace engine
