/*
 * Steps a point along a list of corners and reports how far it still has to go. SetPath puts the
 * point on the first corner and sums the lengths ahead; Advance then spends speed times time on
 * the legs, moving next_ on at each corner reached. Distance, heading and arrival are all read
 * from next_ and the position.
 */
#include "engine/navigation/NavPathFollower.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/system/Log.h"

namespace engine {

NavPathFollower::NavPathFollower(std::vector<glm::vec3> corners, float speed) {
    SetSpeed(speed);
    SetPath(std::move(corners));
}

void NavPathFollower::SetPath(std::vector<glm::vec3> corners) {
    // Checked before anything is stored, as one NaN corner would spread into the position and the
    // lengths.
    for (const glm::vec3& c : corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
            Log::Warning("NavPathFollower: path has a corner that is not finite; path dropped");
            ClearPath();
            return;
        }
    }
    corners_ = std::move(corners);
    lengthAfter_.assign(corners_.size(), 0.0f);
    // Summed from the end backwards: corners at x = 0, 3 and 7 give 7, 4 and 0. An empty or
    // one-point list skips the loop.
    for (std::size_t i = corners_.size(); i-- > 1;) {
        lengthAfter_[i - 1] = lengthAfter_[i] + glm::distance(corners_[i - 1], corners_[i]);
    }
    next_ = corners_.empty() ? 0 : 1;
    if (!corners_.empty()) position_ = corners_.front();
}

void NavPathFollower::ClearPath() {
    corners_.clear();
    lengthAfter_.clear();
    next_ = 0;
}

void NavPathFollower::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Warning(fmt::format("NavPathFollower: speed must be finite and not negative, got {}", speed));
        return;
    }
    speed_ = speed;
}

void NavPathFollower::Advance(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        Log::Warning(fmt::format("NavPathFollower: step must be finite and not negative, got {}", dt));
        return;
    }
    float budget = speed_ * dt;
    while (budget > 0.0f && next_ < corners_.size()) {
        const glm::vec3& target = corners_[next_];
        const float leg = glm::distance(position_, target);
        // Repeated corners have a leg of 0 and are passed at no cost. In the other branch leg is
        // greater than a positive budget, so the division is never by zero.
        if (leg <= budget) {
            position_ = target;
            budget -= leg;
            ++next_;
        } else {
            position_ += (target - position_) * (budget / leg);
            budget = 0.0f;
        }
    }
}

float NavPathFollower::RemainingDistance() const {
    if (next_ >= corners_.size()) return 0.0f;
    return glm::distance(position_, corners_[next_]) + lengthAfter_[next_];
}

glm::vec3 NavPathFollower::Direction() const {
    if (next_ >= corners_.size()) return glm::vec3(0.0f);
    const glm::vec3 d = corners_[next_] - position_;
    const float len = glm::length(d);
    // The position can already lie on the next corner when corners repeat, and a zero vector
    // cannot be normalised.
    return len > 0.0f ? d / len : glm::vec3(0.0f);
}

float NavPathFollower::PathLength(const std::vector<glm::vec3>& corners) {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

}  // namespace engine
