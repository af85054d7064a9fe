/*
 * Recognises a short, nearly still press of one finger. OnProcess takes the start time and place
 * from the first touch it sees, fails the tap as soon as a limit is broken, and ends it on the
 * lift. Another gesture can spoil the tap between calls through OnOtherBegan; that is remembered
 * in overridden_ until OnReset.
 */
#include "engine/input/TapGestureRecognizer.h"

#include <cmath>

#include "engine/system/Log.h"

namespace engine {

void TapGestureRecognizer::SetThresholdUnits(float units) {
    if (!std::isfinite(units) || units < 0.0f) {
        Log::Error("TapGestureRecognizer.thresholdUnits: refused a negative or non-finite value");
        return;
    }
    thresholdUnits_ = units;
}

void TapGestureRecognizer::SetThresholdSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error("TapGestureRecognizer.thresholdSeconds: refused a negative or non-finite value");
        return;
    }
    thresholdSeconds_ = seconds;
}

void TapGestureRecognizer::OnReset() {
    tracking_ = false;
    fingerId_ = -1;
    overridden_ = false;
}

// Only notes the fact; the next OnProcess call turns it into a failure. Without a tap under way
// there is nothing to spoil.
void TapGestureRecognizer::OnOtherBegan(const GestureRecognizer&) {
    if (tracking_) overridden_ = true;
}

void TapGestureRecognizer::OnProcess(float now) {
    if (state() == GestureRecognizerState::Failed || state() == GestureRecognizerState::Ended) return;
    if (touches_.empty()) return;
    if (touches_.size() > 1) {
        SetState(GestureRecognizerState::Failed);
        return;
    }
    const GestureTouch& t = touches_.front();
    if (!tracking_) {
        tracking_ = true;
        fingerId_ = t.id;
        startTime_ = t.startTime;
        startFocus_ = t.start;
    }
    focus_ = t.position;
    delta_ = glm::vec2(0.0f);
    // A pan or scale running meanwhile takes the finger: that was no tap.
    if (IsBlockedByOther()) overridden_ = true;
    const bool moved = glm::length(t.position - t.start) > UnitsToPixels(thresholdUnits_);
    const bool late = now - startTime_ > thresholdSeconds_;
    // These tests come before the lift, so a finger that lifts too late or too far away fails
    // rather than taps.
    if (moved || late || overridden_ || t.canceled) {
        SetState(GestureRecognizerState::Failed);
        return;
    }
    if (t.ended) SetState(GestureRecognizerState::Ended);
}

}  // namespace engine
