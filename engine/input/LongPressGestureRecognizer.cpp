/*
 * Turns one still finger into a long press. Until the press begins, each OnProcess call checks the
 * finger's distance from its start point and its age; afterwards focus_ keeps the last position
 * seen, so delta_ is the movement between two calls.
 */
#include "engine/input/LongPressGestureRecognizer.h"

#include <glm/geometric.hpp>

namespace engine {

void LongPressGestureRecognizer::OnProcess(float now) {
    if (touches_.empty() || state() == GestureRecognizerState::Failed) return;
    if (touches_.size() > 1) {
        SetState(isExecuting() ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
        return;
    }
    const GestureTouch& t = touches_.front();
    if (!isExecuting()) {
        // An ended press stays ended while its finger is still listed; otherwise the age test
        // below could begin it again.
        if (state() == GestureRecognizerState::Ended) return;
        if (glm::length(t.position - t.start) > UnitsToPixels(thresholdUnits) || t.ended || t.canceled) {
            SetState(GestureRecognizerState::Failed);
            return;
        }
        if (now - t.startTime >= minimumDurationSeconds) {
            startFocus_ = t.start;
            focus_ = t.position;
            delta_ = glm::vec2(0.0f);
            SetState(GestureRecognizerState::Began);
        }
        return;
    }
    delta_ = t.position - focus_;
    focus_ = t.position;
    if (t.ended || t.canceled)
        SetState(GestureRecognizerState::Ended);
    else if (delta_ != glm::vec2(0.0f))
        SetState(GestureRecognizerState::Executing);
}

}  // namespace engine
