#pragma once

#include "engine/frame/FrameClock.h"

namespace engine {

// Headless clock: every frame lasts exactly 1 / target frame rate (1/60 s when none is set),
// and frames are stepped as fast as the machine allows.
class VirtualClock : public FrameClock {
public:
    double NextFrameDelta(int targetFrameRate) override;
    double Now() const override { return now_; }
    // Overrides the frame length (tests); <= 0 returns to the target frame rate.
    void SetFrameDelta(double seconds) { fixedDelta_ = seconds; }

private:
    double now_ = 0.0;
    double fixedDelta_ = 0.0;
};

}  // namespace engine
