#pragma once

#include "engine/input/GestureRecognizer.h"

namespace engine {

// One finger held still (within thresholdUnits) for minimumDurationSeconds (unscaled) begins;
// moving it afterwards executes (focus and delta follow the finger); lifting it ends. Lifting
// or moving too far before the time, or a second finger, fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    float minimumDurationSeconds = 0.6f;
    float thresholdUnits = 0.35f;

protected:
    void OnProcess(float now) override;
};

}  // namespace engine
