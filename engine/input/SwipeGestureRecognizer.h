#pragma once

#include "engine/input/GestureRecognizer.h"

namespace engine {

enum class SwipeDirection { Any, Left, Right, Up, Down };

// One finger moved at least minimumDistanceUnits, at an average speed of at least
// minimumSpeedUnits per second (unscaled), between going down and lifting. Decided on the lift:
// ends with endDirection (the larger of the horizontal and vertical movement; up is +y on the
// screen) when it matches `direction`, else fails. A second finger or a cancel fails it.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    SwipeDirection direction = SwipeDirection::Any;
    float minimumDistanceUnits = 0.5f;
    float minimumSpeedUnits = 3.0f;

    SwipeDirection endDirection() const { return endDirection_; }
    bool isDiscrete() const override { return true; }

protected:
    void OnProcess(float now) override;

private:
    SwipeDirection endDirection_ = SwipeDirection::Any;
};

}  // namespace engine
