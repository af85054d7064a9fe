#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {
struct CameraView;
class RectTransform;
class Transform;
}  // namespace engine

// Static helpers of the screens and the simulation.
class ToolClass {
public:
    // ---- Money display ----

    // Counters as the HUD shows them: up to 9999 the plain number, from 10000 thousands with
    // one decimal and "K" (12345 -> "12.3K", 1000000 -> "1000K").
    static std::string ValueConvert(int value);
    // tempNum divided by 1000 when it is 1000 or more ("K"), rounded half up to `digits` decimals.
    static std::string NumFullToSimple(float tempNum, int digits);
    // Reads a shown number back: "12.3K" -> 12300, "9999" -> 9999; an unknown suffix is
    // dropped ("5X" -> 5). Text that holds no number gives 0 and a warning.
    static float NumSimpleToFull(std::string_view simpleValue);
    // Half up to `digits` decimals.
    static float Round(float value, int digits);

    // ---- Delayed calls and screen conversions ----

    // Calls act once `time` seconds of tween time have passed (0: at the next tween update,
    // never at once). Tied to no scene object; scaled game time, so it halts at time scale 0.
    static engine::TweenHandle DTDelayMethod(float time, std::function<void()> act);
    // The target's world position as a local point of `parent`, through the UI camera (none
    // for a screen-space overlay canvas). A point outside the rect still converts; the origin
    // when the conversion fails.
    static glm::vec2 WorldToUI(const engine::CameraView* uiCamera, const engine::Transform* target,
                               const engine::RectTransform* parent);
    // Every listed object active or inactive.
    static void SetAllState(bool state, const std::vector<engine::Transform*>& list);
};
