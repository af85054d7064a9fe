/*
 * Runs one tween's clock and lifecycle. Step() uses up the delay, calls Start() once and hands the
 * time left over to Advance(), which works out loop and position, writes through Set() and, at the
 * end, calls Finish(). Kill(true) reaches the same end by a shortcut. A callback may kill the
 * tween or destroy its target, so killed_ is tested again before the next stage.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Component.h"
#include "engine/system/Log.h"

namespace engine {

Tween::Tween(float duration) : duration_(duration) {
    if (std::isnan(duration)) {
        Log::Warning("Tween: duration is not a number; completing at the next update");
        duration_ = 0.0f;
    }
}

Tween::~Tween() = default;

void Tween::SetDelay(float seconds) {
    if (!(seconds >= 0.0f)) {
        if (seconds < 0.0f || std::isnan(seconds)) Log::Warning("Tween: invalid delay ignored");
        seconds = 0.0f;
    }
    delay_ = seconds;
}

void Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
}

void Tween::SetTarget(const Handle<Object>& target) {
    target_ = target;
    // A target that is already dead still counts: the tween then dies at its next step.
    hasTarget_ = target.Key() != 0;
}

void Tween::Fire(const Callback& fn, const char* what) {
    if (!fn) return;
    // A copy: the callback may replace itself on this tween while it runs.
    const Callback call = fn;
    Component::Guard(what, context(), call);
}

void Tween::Step(float dt) {
    if (killed_) return;
    if (TargetLost()) {
        killed_ = true;
        return;
    }
    if (paused_) return;
    // Negative and NaN steps count as zero, so the clock never runs backwards.
    double d = dt > 0.0f ? dt : 0.0;
    if (!started_) {
        delayElapsed_ += d;
        if (delayElapsed_ < delay_) return;
        // With a delay of 0.5 and 0.6 elapsed, the extra 0.1 goes into the first step instead of
        // being lost.
        d = delayElapsed_ - delay_;
        Start();
        if (killed_) return;
    }
    Advance(d);
}

void Tween::Start() {
    // Set before the callbacks, so an OnStart that completes the tween does not start it a second
    // time.
    started_ = true;
    Component::Guard("tween start value", context(), [this] { Begin(); });
    Fire(onStart_, "tween OnStart");
}

void Tween::Advance(double dt) {
    bool finished = false;
    if (duration_ <= 0.0f) {
        if (loops_ < 0) Log::Warning("Tween: endless loops on a zero duration; completing at once");
        else cycle_ = loops_ - 1;
        position_ = 0.0;
        finished = true;
    } else {
        const double d = duration_;
        position_ += dt;
        if (position_ >= d) {
            // Whole loops at once, so a long frame (or a short duration) costs no iteration.
            auto n = static_cast<std::int64_t>(std::floor(position_ / d));
            // Duration 1, 3 loops, position 2.5 in cycle 0: n is 2, leaving cycle 2 at 0.5. At 5.2
            // n is capped at 2, and the 3.2 left over marks the end.
            if (loops_ >= 0) n = std::min<std::int64_t>(n, loops_ - 1 - cycle_);
            cycle_ += n;
            position_ -= static_cast<double>(n) * d;
            if (loops_ < 0) position_ = std::clamp(position_, 0.0, d);
            if (loops_ >= 0 && cycle_ == loops_ - 1 && position_ >= d) finished = true;
        }
    }
    Set(finished ? 1.0 : position_ / static_cast<double>(duration_));
    if (killed_) return;
    Fire(onUpdate_, "tween OnUpdate");
    if (killed_) return;
    if (finished) Finish();
}

void Tween::Set(double t) {
    if (TargetLost()) {
        killed_ = true;
        return;
    }
    float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
    // Mirrors before easing, so the way back retraces the same curve; with 2 loops the last cycle
    // is 1 and the tween ends on its start value.
    if (loopType_ == LoopType::Yoyo && (cycle_ % 2) == 1) f = 1.0f - f;
    const float e = EvaluateEase(ease_, f);
    Component::Guard("tween setter", context(), [this, e] { Apply(e); });
}

void Tween::Finish() {
    // A callback of this step may have destroyed the target: then no completion either.
    if (TargetLost()) {
        killed_ = true;
        return;
    }
    // Makes a Kill(true) from inside OnComplete return at once instead of completing again.
    completing_ = true;
    Fire(onComplete_, "tween OnComplete");
    // OnComplete may have called Kill(false), which already ran OnKill.
    if (killed_) return;
    killed_ = true;
    Fire(onKill_, "tween OnKill");
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        // A completion already under way (a callback asking again) just runs its course.
        if (completing_) return;
        if (TargetLost()) {
            killed_ = true;
            return;
        }
        completing_ = true;
        if (!started_) {
            Start();
            if (killed_) return;
        }
        if (loops_ >= 0) cycle_ = loops_ - 1;
        position_ = duration_;
        Set(1.0);
        if (killed_) return;
        Fire(onUpdate_, "tween OnUpdate");
        if (killed_) return;
        Finish();
        return;
    }
    // Set before OnKill, so a Kill from inside that callback does nothing.
    killed_ = true;
    Fire(onKill_, "tween OnKill");
}

}  // namespace engine
