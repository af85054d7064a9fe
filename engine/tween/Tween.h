#pragma once

#include <cstdint>
#include <functional>

#include "engine/object/Handle.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,  // every loop runs start -> end
    Yoyo,     // odd loops run back, end -> start
};

// One tween: timing, loops, ease and callbacks. Subclasses read their start value in Begin()
// and write the eased fraction in Apply(). The manager (Tweens) owns tweens; code outside it
// keeps a TweenHandle, never a Tween*.
//
// Life: created -> (delay) -> started (Begin, OnStart) -> steps (value set, OnUpdate) ->
// completed (OnComplete) -> killed (OnKill). Completion always kills. A tween whose target
// dies is killed quietly: no callbacks and no further writes.
class Tween {
public:
    using Callback = std::function<void()>;

    explicit Tween(float duration);
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Options. Delay only counts before the start; the rest may change at any time.
    void SetDelay(float seconds);
    void SetEase(Ease ease) { ease_ = ease; }
    // loops < 0: endless; 0 and 1 both play once.
    void SetLoops(int loops, LoopType type);
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }
    void SetTarget(const Handle<Object>& target);
    void SetOnStart(Callback fn) { onStart_ = std::move(fn); }
    void SetOnUpdate(Callback fn) { onUpdate_ = std::move(fn); }
    void SetOnComplete(Callback fn) { onComplete_ = std::move(fn); }
    void SetOnKill(Callback fn) { onKill_ = std::move(fn); }
    void SetPaused(bool paused) { paused_ = paused; }

    float duration() const { return duration_; }
    float delay() const { return delay_; }
    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    bool unscaled() const { return unscaled_; }
    bool paused() const { return paused_; }
    bool started() const { return started_; }
    bool killed() const { return killed_; }
    bool hasTarget() const { return hasTarget_; }
    const Handle<Object>& target() const { return target_; }
    // Loops finished so far.
    std::int64_t completedLoops() const { return cycle_; }

    // Advances by dt seconds of this tween's clock (the manager picks scaled or unscaled).
    void Step(float dt);
    // complete: jump to the final value (the end of the last loop; of the current loop when
    // endless), then OnUpdate, OnComplete, OnKill. Otherwise the value stays where it is and
    // only OnKill runs. A tween that never started starts first (start value, OnStart).
    void Kill(bool complete);

    // Set by the manager.
    std::uint64_t id() const { return id_; }
    std::int64_t createdFrame() const { return createdFrame_; }
    void AssignId(std::uint64_t id, std::int64_t frame) {
        id_ = id;
        createdFrame_ = frame;
    }

protected:
    // Reads the start value (the first update after the delay).
    virtual void Begin() {}
    // Writes the value at eased fraction e (may leave [0, 1]); e is exactly 0 or 1 at the ends.
    virtual void Apply(float /*e*/) {}

    // The target for log context, null when none or dead.
    const Object* context() const { return target_.Get(); }

private:
    bool TargetLost() const { return hasTarget_ && !target_; }
    void Start();
    void Advance(double dt);
    // Writes the value at raw progress t in [0, 1] of the current loop.
    void Set(double t);
    void Finish();
    void Fire(const Callback& fn, const char* what);

    float duration_ = 0.0f;
    float delay_ = 0.0f;
    Ease ease_ = kDefaultEase;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool paused_ = false;
    bool hasTarget_ = false;
    Handle<Object> target_;
    Callback onStart_, onUpdate_, onComplete_, onKill_;

    bool started_ = false;
    bool completing_ = false;
    bool killed_ = false;
    double delayElapsed_ = 0.0;
    double position_ = 0.0;  // seconds into the current loop
    std::int64_t cycle_ = 0;

    std::uint64_t id_ = 0;
    std::int64_t createdFrame_ = 0;
};

}  // namespace engine
