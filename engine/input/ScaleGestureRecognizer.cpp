/*
 * Measures the distance between two fingers and reports its changes as multipliers. OnProcess
 * first settles which two fingers form the pair, then compares their distance with startDistance_
 * to begin and with lastDistance_ for each report. An end resets the multiplier to 1 before
 * SetState, so applying it then changes nothing.
 */
#include "engine/input/ScaleGestureRecognizer.h"

#include <cmath>

#include "engine/system/Log.h"

namespace engine {

namespace {

// Fingers closer than this count as one point: no ratio is taken against them.
constexpr float kMinDistance = 0.001f;

float Ratio(float now, float before) { return before < kMinDistance ? 1.0f : now / before; }

}  // namespace

void ScaleGestureRecognizer::SetThresholdUnits(float units) {
    if (!std::isfinite(units) || units < 0.0f) {
        Log::Error("ScaleGestureRecognizer.thresholdUnits: refused a negative or non-finite value");
        return;
    }
    thresholdUnits_ = units;
}

// Distances of 100, 110 and 121 give multipliers of 1.1 and 1.1, and a total of 1.21.
float ScaleGestureRecognizer::totalScale() const { return Ratio(lastDistance_, startDistance_); }

void ScaleGestureRecognizer::OnReset() {
    tracking_ = false;
    ids_[0] = ids_[1] = -1;
    scaleMultiplier_ = 1.0f;
    startDistance_ = lastDistance_ = 0.0f;
}

void ScaleGestureRecognizer::OnProcess(float) {
    if (state() == GestureRecognizerState::Failed || state() == GestureRecognizerState::Ended) return;
    if (touches_.size() > 2) {
        scaleMultiplier_ = 1.0f;
        SetState(isExecuting() ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
        return;
    }
    if (touches_.size() < 2) {
        // One finger alone waits for the second; the pair starts when both are down.
        tracking_ = false;
        if (isExecuting()) {
            scaleMultiplier_ = 1.0f;
            SetState(GestureRecognizerState::Ended);
        }
        return;
    }
    const GestureTouch& a = touches_[0];
    const GestureTouch& b = touches_[1];
    const float distance = glm::length(a.position - b.position);
    const glm::vec2 moved = ((a.position - a.previous) + (b.position - b.previous)) * 0.5f;
    focus_ = Centre(touches_);
    delta_ = moved;
    // A changed id means another finger took a place in the pair. Its distance can't be compared
    // with the old one, so a running gesture ends instead of jumping in scale.
    if (!tracking_ || ids_[0] != a.id || ids_[1] != b.id) {
        if (isExecuting()) {
            scaleMultiplier_ = 1.0f;
            SetState(GestureRecognizerState::Ended);
            return;
        }
        tracking_ = true;
        ids_[0] = a.id;
        ids_[1] = b.id;
        // Starting from the previous positions lets the movement of this first call count towards
        // the threshold.
        startDistance_ = lastDistance_ = glm::length(a.previous - b.previous);
        startFocus_ = (a.previous + b.previous) * 0.5f;
    }
    const bool bothDown = !a.ended && !b.ended;
    if (!isExecuting()) {
        if (std::fabs(distance - startDistance_) >= UnitsToPixels(thresholdUnits_) &&
            distance != lastDistance_) {
            // lastDistance_ still equals startDistance_ here, so the first multiplier covers the
            // whole change since the pair formed: from 100 to 120 gives 1.2.
            scaleMultiplier_ = Ratio(distance, lastDistance_);
            if (!SetState(GestureRecognizerState::Began)) return;
            lastDistance_ = distance;
        }
        if (!bothDown && isExecuting()) {
            scaleMultiplier_ = 1.0f;
            SetState(GestureRecognizerState::Ended);
        }
        return;
    }
    // Two fingers moving in parallel keep their distance but still report, with a multiplier of 1
    // and the shared movement in delta_.
    if (distance != lastDistance_ || moved != glm::vec2(0.0f)) {
        scaleMultiplier_ = Ratio(distance, lastDistance_);
        lastDistance_ = distance;
        SetState(GestureRecognizerState::Executing);
    }
    if (!bothDown) {
        scaleMultiplier_ = 1.0f;
        delta_ = glm::vec2(0.0f);
        SetState(GestureRecognizerState::Ended);
    }
}

}  // namespace engine
