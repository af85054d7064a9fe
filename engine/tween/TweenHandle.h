#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "engine/system/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// What code keeps of a tween across frames: it tests false once the tween is dead (completed,
// killed, or its target died), even after the manager reuses the tween's slot. Every call on
// a dead or empty handle does nothing. The setters return the handle, for chaining:
//   Tweens::To(get, set, 1.0f, 0.8f).SetEase(Ease::Linear).OnComplete(done);
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const { return Get() != nullptr; }
    // Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Real time: runs on while the time scale is 0.
    TweenHandle SetUnscaled(bool unscaled = true) const;
    TweenHandle SetTarget(const Handle<Object>& target) const;
    TweenHandle OnStart(Tween::Callback fn) const;
    TweenHandle OnUpdate(Tween::Callback fn) const;
    TweenHandle OnComplete(Tween::Callback fn) const;
    TweenHandle OnKill(Tween::Callback fn) const;
    // Explicit start value for value tweens, in place of the getter's value at the start.
    // Numbers convert between float and int tweens; other types must match the tween.
    template <class T> TweenHandle From(T value) const;

    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;

    // The tween itself, for this frame only; null when dead.
    Tween* Get() const;
    std::uint64_t id() const { return id_; }
    bool operator==(const TweenHandle& other) const { return slot_ == other.slot_ && id_ == other.id_; }

private:
    friend class Tweens;
    TweenHandle(std::uint32_t slot, std::uint64_t id) : slot_(slot), id_(id) {}

    std::uint32_t slot_ = 0;
    std::uint64_t id_ = 0;
};

template <class T>
TweenHandle TweenHandle::From(T value) const {
    Tween* t = Get();
    if (!t) return *this;
    if (t->started()) {
        Log::Error("Tween From: the tween has already started; start value unchanged");
        return *this;
    }
    if constexpr (std::is_arithmetic_v<T>) {
        if (auto* f = dynamic_cast<ValueTween<float>*>(t)) {
            f->SetFrom(static_cast<float>(value));
            return *this;
        }
        if (auto* i = dynamic_cast<ValueTween<int>*>(t)) {
            i->SetFrom(static_cast<int>(std::lround(static_cast<double>(value))));
            return *this;
        }
    } else {
        if (auto* v = dynamic_cast<ValueTween<T>*>(t)) {
            v->SetFrom(value);
            return *this;
        }
    }
    Log::Error("Tween From: the start value's type does not match the tween");
    return *this;
}

}  // namespace engine
