/*
 * Recognises a double tap by judging one press at a time in OnProcess(). A good first press sets
 * waiting_, which lasts across the lift, and a good second press ends the gesture.
 */
#include "engine/input/DoubleTapGestureRecognizer.h"

#include <glm/geometric.hpp>

namespace engine {

// waiting_ is left alone, since this also runs after the first tap's lift and the second press
// needs it.
void DoubleTapGestureRecognizer::OnReset() {
    pressing_ = false;
    overridden_ = false;
}

void DoubleTapGestureRecognizer::OnOtherBegan(const GestureRecognizer&) {
    if (pressing_) overridden_ = true;
}

void DoubleTapGestureRecognizer::Fail() {
    waiting_ = false;
    SetState(GestureRecognizerState::Failed);
}

void DoubleTapGestureRecognizer::OnProcess(float now) {
    if (touches_.empty()) {
        // Reached with no finger down: after a lift at 2.0 s and a threshold of 0.3, it fails once
        // now passes 2.3.
        if (waiting_ && now - firstUp_ > thresholdSeconds) Fail();
        return;
    }
    if (state() == GestureRecognizerState::Failed || state() == GestureRecognizerState::Ended) return;
    if (touches_.size() > 1) {
        Fail();
        return;
    }
    const GestureTouch& t = touches_.front();
    if (!pressing_) {
        pressing_ = true;
        const bool late = t.startTime - firstUp_ > thresholdSeconds;
        const bool far = glm::length(t.start - firstDown_) > UnitsToPixels(2.0f * thresholdUnits);
        if (waiting_ && (late || far)) waiting_ = false;  // a new first tap
    }
    focus_ = t.position;
    delta_ = glm::vec2(0.0f);
    if (IsBlockedByOther()) overridden_ = true;
    const bool moved = glm::length(t.position - t.start) > UnitsToPixels(thresholdUnits);
    const bool tooLong = now - t.startTime > tapSeconds;
    // Tested before the lift, so a press that breaks a limit in its last frame doesn't count as a
    // tap.
    if (moved || tooLong || overridden_ || t.canceled) {
        Fail();
        return;
    }
    if (!t.ended) return;
    if (waiting_) {
        waiting_ = false;
        startFocus_ = firstDown_;
        SetState(GestureRecognizerState::Ended);
    } else {
        waiting_ = true;
        firstUp_ = now;
        firstDown_ = t.start;
    }
}

}  // namespace engine
