/*
 * Judges a swipe once, when its single finger lifts, from the straight line between start and end
 * and the time taken. While the finger is down only the focus is updated, so a detour or pause on
 * the way counts just through the final distance and average speed.
 */
#include "engine/input/SwipeGestureRecognizer.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

void SwipeGestureRecognizer::OnProcess(float now) {
    if (touches_.empty() || state() == GestureRecognizerState::Failed || state() == GestureRecognizerState::Ended)
        return;
    if (touches_.size() > 1) {
        SetState(GestureRecognizerState::Failed);
        return;
    }
    const GestureTouch& t = touches_.front();
    startFocus_ = t.start;
    focus_ = t.position;
    if (t.canceled) {
        SetState(GestureRecognizerState::Failed);
        return;
    }
    if (!t.ended) return;
    const glm::vec2 moved = t.position - t.start;
    const float distance = glm::length(moved);
    const float seconds = now - t.startTime;
    const bool farEnough = distance >= UnitsToPixels(minimumDistanceUnits);
    // A lift at the same time stamp as the press counts as fast enough, which also avoids dividing
    // by zero.
    const bool fastEnough = seconds <= 0.0f || distance / seconds >= UnitsToPixels(minimumSpeedUnits);
    if (!farEnough || !fastEnough) {
        SetState(GestureRecognizerState::Failed);
        return;
    }
    // A tie goes to the horizontal: a movement of (30, -30) is Right.
    endDirection_ = std::fabs(moved.x) >= std::fabs(moved.y)
                        ? (moved.x > 0.0f ? SwipeDirection::Right : SwipeDirection::Left)
                        : (moved.y > 0.0f ? SwipeDirection::Up : SwipeDirection::Down);
    delta_ = moved;
    SetState(direction == SwipeDirection::Any || direction == endDirection_ ? GestureRecognizerState::Ended
                                                                            : GestureRecognizerState::Failed);
}

}  // namespace engine
