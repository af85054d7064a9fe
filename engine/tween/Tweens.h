#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// The tween manager of one engine: owns every tween and advances them in the frame's tween
// phase (after delayed calls, before late update), scaled tweens by Time::deltaTime(), real-time
// ones by Time::unscaledDeltaTime(). Instance() finds the running engine's manager and adds one
// on first use, so the static helpers below work without setup.
//
// Timing rules:
//  - a tween starts on its first update, in the frame after it was created, and that update
//    already advances it by the frame's delta; a delay counts from that update on;
//  - a duration of 0 or less completes at that first update (end value, OnUpdate, OnComplete);
//  - time left over at a loop's end runs into the next loop, so results do not depend on the
//    frame rate beyond the frame at which the end is seen;
//  - the default ease is OutQuad (kDefaultEase).
// Tweens created during the tween phase wait for the next frame; tweens killed during it stop
// at once. Callback exceptions are logged and the other tweens go on.
class Tweens : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Tweens;
    Tweens();
    ~Tweens() override;

    // The running engine's manager, added on first use; null (with an error) without an engine.
    static Tweens* Instance();
    // The running engine's manager if it has one; never creates.
    static Tweens* Existing();

    void OnTweenStep() override;

    // A tween of a value from its getter's value at the start to `end`. The value type is the
    // getter's return type: float, int, glm::vec2/3/4 or glm::quat.
    //   Tweens::To([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.8f)
    template <class Getter, class Setter, class End>
    static TweenHandle To(Getter&& getter, Setter&& setter, const End& end, float duration);
    // A free-standing value running from `from` to `to`; onValue gets each value (may be empty).
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue = {});
    // Integers round to nearest at each step.
    static TweenHandle Int(int from, int to, float duration, std::function<void(int)> onValue = {});
    // See PunchTween for the formula.
    static TweenHandle Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                             glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    // Typewriter; see TextTween. Linear typing reads best: pass .SetEase(Ease::Linear).
    static TweenHandle Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                            std::string text, float duration);
    // Calls fn once after `seconds` (0: at the next tween update, never at once). Tied to no
    // object; scaled game time unless unscaled, so it halts while the time scale is 0.
    static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

    // Kills the live tweens whose target is `target` (identity, so a dead target's tweens
    // match too). Returns how many.
    static int KillTarget(const Handle<Object>& target, bool complete = false);
    static int KillAll(bool complete = false);
    // Live tweens of the running engine's manager (0 without one).
    static int Count();

    // Takes a tween over and hands out its handle (for new kinds of tween).
    static TweenHandle Add(std::unique_ptr<Tween> tween);

    // For handles: the live tween in that slot with that id, or null.
    Tween* Find(std::uint32_t slot, std::uint64_t id) const;
    int liveCount() const;

private:
    TweenHandle Insert(std::unique_ptr<Tween> tween);
    int KillWhere(const std::function<bool(const Tween&)>& match, bool complete);
    void Sweep();

    std::vector<std::unique_ptr<Tween>> slots_;
    std::vector<std::uint32_t> free_;
    bool stepping_ = false;
};

template <class Getter, class Setter, class End>
TweenHandle Tweens::To(Getter&& getter, Setter&& setter, const End& end, float duration) {
    using T = std::remove_cvref_t<std::invoke_result_t<Getter&>>;
    static_assert(kTweenable<T>, "the getter must return float, int, glm::vec2/3/4 or glm::quat");
    return Add(std::make_unique<ValueTween<T>>(typename ValueTween<T>::Getter(std::forward<Getter>(getter)),
                                               typename ValueTween<T>::Setter(std::forward<Setter>(setter)),
                                               static_cast<T>(end), duration));
}

}  // namespace engine
