#pragma once

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"

namespace engine {

// The value types a tween can drive. Quaternions go by spherical interpolation.
template <class T>
inline constexpr bool kTweenable = std::is_same_v<T, float> || std::is_same_v<T, int> ||
                                   std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                                   std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

// A tween of one value through a getter and a setter. The start value is read with the getter
// at the first update after the delay, unless an explicit one was given (SetFrom); nothing is
// written before that update.
template <class T>
class ValueTween : public Tween {
    static_assert(kTweenable<T>, "tweens drive float, int, glm::vec2/3/4 or glm::quat");

public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void SetFrom(T from) {
        start_ = from;
        hasFrom_ = true;
    }
    bool hasFrom() const { return hasFrom_; }
    T start() const { return start_; }
    T end() const { return end_; }

    // a at e = 0, b at e = 1 exactly; in between (and beyond, for the back eases) a + (b - a) e.
    static T Lerp(const T& a, const T& b, float e) {
        if (e == 0.0f) return a;
        if (e == 1.0f) return b;
        if constexpr (std::is_same_v<T, int>) {
            // In double: money counters pass float's exact-integer range.
            const double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * e;
            return static_cast<int>(std::lround(v));
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            return glm::normalize(glm::slerp(a, b, e));
        } else {
            return a + (b - a) * e;
        }
    }

protected:
    void Begin() override {
        if (!hasFrom_ && getter_) start_ = getter_();
    }
    void Apply(float e) override {
        if (setter_) setter_(Lerp(start_, end_, e));
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    bool hasFrom_ = false;
};

}  // namespace engine
