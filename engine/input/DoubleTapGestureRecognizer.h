#pragma once

#include "engine/input/GestureRecognizer.h"

namespace engine {

// Two taps (each one finger, down and up within tapSeconds, moving at most thresholdUnits), the
// second going down within thresholdSeconds (unscaled) of the first lifting and within
// 2 × thresholdUnits of where the first went down. Ends on the second lift, with the start focus
// at the first tap; fails when the second tap is late (even with no finger down), or either
// press is no tap. A press too late to be the second counts as a new first.
class DoubleTapGestureRecognizer : public GestureRecognizer {
public:
    float thresholdUnits = 0.25f;
    float thresholdSeconds = 0.3f;
    float tapSeconds = 0.5f;

    bool isDiscrete() const override { return true; }
    bool isUndecided() const override { return waiting_ || GestureRecognizer::isUndecided(); }

protected:
    void OnProcess(float now) override;
    void OnReset() override;
    void OnOtherBegan(const GestureRecognizer& other) override;
    bool WantsIdleProcess() const override { return waiting_; }

private:
    void Fail();

    bool pressing_ = false;
    bool overridden_ = false;
    bool waiting_ = false;
    float firstUp_ = 0.0f;
    glm::vec2 firstDown_{0.0f};
};

}  // namespace engine
