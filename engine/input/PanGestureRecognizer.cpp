/*
 * Follows the mean movement of a group of fingers and turns it into begin, execute and end states.
 * Each OnProcess call updates focus, start and delta before it decides on the state, so a state
 * change carries that call's values. The finger ids and focus of the last call are kept to notice
 * fingers joining or leaving; OnReset clears tracking_, so the next call takes a new start.
 */
#include "engine/input/PanGestureRecognizer.h"

#include <cmath>

#include "engine/system/Log.h"

namespace engine {

void PanGestureRecognizer::SetNumberOfTouches(int minimum, int maximum) {
    if (minimum < 1 || maximum < minimum) {
        Log::Error("PanGestureRecognizer: refused the touch counts " + std::to_string(minimum) + ".." +
                   std::to_string(maximum));
        return;
    }
    minTouches_ = minimum;
    maxTouches_ = maximum;
}

void PanGestureRecognizer::SetThresholdUnits(float units) {
    if (!std::isfinite(units) || units < 0.0f) {
        Log::Error("PanGestureRecognizer.thresholdUnits: refused a negative or non-finite value");
        return;
    }
    thresholdUnits_ = units;
}

void PanGestureRecognizer::OnReset() {
    tracking_ = false;
    lastIds_.clear();
}

void PanGestureRecognizer::OnProcess(float) {
    if (state() == GestureRecognizerState::Failed || state() == GestureRecognizerState::Ended) return;
    if (touches_.empty()) return;

    std::vector<int> ids;
    glm::vec2 moved(0.0f);
    int live = 0;
    for (const auto& t : touches_) {
        ids.push_back(t.id);
        moved += t.position - t.previous;
        if (!t.ended) ++live;
    }
    moved /= static_cast<float>(touches_.size());
    focus_ = Centre(touches_);
    // If the centre goes from x 100 to 200 only because a finger joined, moved is 0 and
    // startFocus_ also shifts by 100, leaving the distance as it was.
    if (!tracking_) {
        tracking_ = true;
        startFocus_ = focus_ - moved;
    } else if (ids != lastIds_) {
        // Fingers came or went: the centre jumps, the distance travelled must not.
        startFocus_ += (focus_ - lastFocus_) - moved;
    }
    lastIds_ = ids;
    lastFocus_ = focus_;
    delta_ = moved;

    const int count = static_cast<int>(touches_.size());
    if (count > maxTouches_) {
        SetState(isExecuting() ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
        return;
    }
    if (!isExecuting()) {
        if (count < minTouches_) {
            // Too few fingers yet: movement so far doesn't count.
            startFocus_ = focus_;
            return;
        }
        const glm::vec2 distance = focus_ - startFocus_;
        if (glm::length(distance) >= UnitsToPixels(thresholdUnits_) && moved != glm::vec2(0.0f)) {
            if (!SetState(GestureRecognizerState::Began)) return;
        }
        // A quick flick can begin and lift in one call, so the end is reported here as well.
        if (live == 0 && isExecuting()) SetState(GestureRecognizerState::Ended);
        return;
    }
    if (moved != glm::vec2(0.0f)) SetState(GestureRecognizerState::Executing);
    // The last movement goes out as Executing first; the end then carries a zero delta, so it
    // isn't counted twice.
    if (live < minTouches_) {
        delta_ = glm::vec2(0.0f);
        SetState(GestureRecognizerState::Ended);
    }
}

}  // namespace engine
