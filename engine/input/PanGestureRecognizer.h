#pragma once

#include <vector>

#include "engine/input/GestureRecognizer.h"

namespace engine {

// Fingers (between the minimum and maximum count) moving together: it begins once their centre
// has moved thresholdUnits from the start, reports Executing with the frame's movement (deltaX,
// deltaY: the mean movement of the fingers) whenever they move, and ends when the fingers lift,
// fall below the minimum or exceed the maximum. Fingers joining or leaving don't make the
// distance jump.
class PanGestureRecognizer : public GestureRecognizer {
public:
    int minimumNumberOfTouches() const { return minTouches_; }
    int maximumNumberOfTouches() const { return maxTouches_; }
    // At least 1, and the maximum no smaller than the minimum; otherwise refused with an error.
    void SetNumberOfTouches(int minimum, int maximum);
    float thresholdUnits() const { return thresholdUnits_; }
    void SetThresholdUnits(float units);

protected:
    void OnProcess(float now) override;
    void OnReset() override;

private:
    int minTouches_ = 1;
    int maxTouches_ = 2;
    float thresholdUnits_ = 0.2f;
    bool tracking_ = false;
    std::vector<int> lastIds_;
    glm::vec2 lastFocus_{0.0f};
};

}  // namespace engine
