#pragma once

#include <vector>

#include "engine/input/GestureRecognizer.h"

namespace engine {

// Two fingers moving apart or together: it begins once their distance has changed by
// thresholdUnits from the start, then reports Executing whenever they move, with scaleMultiplier
// the distance now over the distance at the last report (so the product of all multipliers is
// totalScale). It ends when a finger lifts or a third one comes down.
class ScaleGestureRecognizer : public GestureRecognizer {
public:
    float thresholdUnits() const { return thresholdUnits_; }
    // Negative or non-finite values are refused with an error.
    void SetThresholdUnits(float units);
    float scaleMultiplier() const { return scaleMultiplier_; }
    // Distance now over the distance when the two fingers were first down together.
    float totalScale() const;

protected:
    void OnProcess(float now) override;
    void OnReset() override;

private:
    float thresholdUnits_ = 0.15f;
    float scaleMultiplier_ = 1.0f;
    bool tracking_ = false;
    int ids_[2] = {-1, -1};
    float startDistance_ = 0.0f;
    float lastDistance_ = 0.0f;
};

}  // namespace engine
