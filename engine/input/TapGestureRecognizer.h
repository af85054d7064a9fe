#pragma once

#include "engine/input/GestureRecognizer.h"

namespace engine {

// One finger down and up again within thresholdSeconds (unscaled), never further than
// thresholdUnits from where it went down. The tap ends with the focus where the finger lifted
// and the start focus where it went down. A second finger, a cancel, too much movement or too
// long a press fails it.
class TapGestureRecognizer : public GestureRecognizer {
public:
    float thresholdUnits() const { return thresholdUnits_; }
    // Negative or non-finite values are refused with an error.
    void SetThresholdUnits(float units);
    float thresholdSeconds() const { return thresholdSeconds_; }
    void SetThresholdSeconds(float seconds);

    bool isDiscrete() const override { return true; }

protected:
    void OnProcess(float now) override;
    void OnReset() override;
    void OnOtherBegan(const GestureRecognizer& other) override;

private:
    float thresholdUnits_ = 0.25f;
    float thresholdSeconds_ = 0.5f;
    bool tracking_ = false;
    int fingerId_ = -1;
    float startTime_ = 0.0f;
    bool overridden_ = false;
};

}  // namespace engine
