/*
 * Formats and reads back shortened numbers, delays a call, converts world positions to UI points
 * and switches lists of objects. Rounding follows one scheme: scale by a power of ten, add a half,
 * floor, go through a saturating int and scale back. NumSimpleToFull accepts more suffixes than
 * NumFullToSimple writes.
 */
#include "core/ToolClass.h"

#include <array>
#include <climits>
#include <cmath>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace {

float Pow10(int k) { return static_cast<float>(std::pow(10.0, k)); }

// Float to int that stays defined out of range: saturates, NaN gives 0.
int ToInt(float v) {
    if (std::isnan(v)) return 0;
    // Converting a float outside the int range is undefined, so the limits are tested first.
    // 2147483648 is exact as a float, while INT_MAX is not.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v < -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Start of the last UTF-8 character, so a suffix like "万" is dropped whole.
std::size_t LastCharStart(std::string_view s) {
    // The text must not be empty, or size() - 1 wraps round; the caller tests for that. In "5万"
    // the scan starts at byte 3 and stops at 1.
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace

std::string ToolClass::ValueConvert(int value) {
    // Values from 1000 to 9999 stay plain here, although NumFullToSimple by itself shortens from
    // 1000 on.
    if (value > 9999) return NumFullToSimple(static_cast<float>(value), 1);
    return std::to_string(value);
}

std::string ToolClass::NumFullToSimple(float tempNum, int digits) {
    // Only "" and "K" are ever chosen: a number is divided by 1000 at most once.
    static constexpr std::array<const char*, 9> kUnits{"", "K", "M", "B", "T", "aa", "ab", "ac", "ad"};
    const std::size_t index = tempNum >= 1000.0f ? 1 : 0;
    const float v = index == 1 ? tempNum / 1000.0f : tempNum;
    const float scale = Pow10(digits);
    // 12345 with one digit: 12.345 becomes 123.45, then 123 after the floor, and 12.3 when scaled
    // back.
    const float r = static_cast<float>(ToInt(std::floor(0.5f + v * scale))) / scale;
    return CFunc::NumberText(r) + kUnits[index];
}

float ToolClass::NumSimpleToFull(std::string_view simpleValue) {
    if (simpleValue.empty()) {
        Fun::LogWarning("NumSimpleToFull: empty text");
        return 0.0f;
    }
    const char last = simpleValue.back();
    if (last >= '0' && last <= '9') {
        if (auto whole = CFunc::ParseFloat(simpleValue)) return *whole;
        Fun::LogWarning("NumSimpleToFull: not a number: " + std::string(simpleValue));
        return 0.0f;
    }
    const std::size_t suffixAt = LastCharStart(simpleValue);
    auto x = CFunc::ParseFloat(simpleValue.substr(0, suffixAt));
    if (!x) {
        Fun::LogWarning("NumSimpleToFull: not a number: " + std::string(simpleValue));
        return 0.0f;
    }
    // Only the last byte is compared. In a multi-byte character that byte is 0x80 or above, so it
    // cannot match these letters and the number is returned unscaled.
    switch (last) {
        case 'K': return *x * Pow10(3);
        case 'M': return *x * Pow10(6);
        case 'B': return *x * Pow10(9);
        case 'T': return *x * Pow10(12);
        default: return *x;
    }
}

float ToolClass::Round(float value, int digits) {
    const float scale = Pow10(digits);
    // Halves go up for negatives too: -2.5 with 0 digits gives -2. The int step limits the range:
    // with 2 digits results stop near 21.4 million.
    return static_cast<float>(ToInt(std::floor(0.5f + value * scale))) / scale;
}

// Whatever act captures by reference must live until the tween completes.
engine::TweenHandle ToolClass::DTDelayMethod(float time, std::function<void()> act) {
    // A tween of a value that never changes: only its completion matters.
    return engine::Tweens::Float(1.0f, 1.0f, time).OnComplete([act = std::move(act)] {
        if (act) act();
    });
}

glm::vec2 ToolClass::WorldToUI(const engine::CameraView* uiCamera, const engine::Transform* target,
                               const engine::RectTransform* parent) {
    if (!target || !parent) {
        engine::Log::Error(std::string("ToolClass.WorldToUI: no ") + (target ? "parent rect" : "target"));
        return glm::vec2(0.0f);
    }
    // Goes through screen space; both steps must use the same camera for the point to match.
    const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(uiCamera, target->position());
    glm::vec2 local(0.0f);
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screen, uiCamera, local))
        return glm::vec2(0.0f);
    return local;
}

void ToolClass::SetAllState(bool state, const std::vector<engine::Transform*>& list) {
    for (engine::Transform* t : list)
        if (t) t->gameObject()->SetActive(state);
}
