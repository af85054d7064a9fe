#pragma once

#include <chrono>

#include "engine/frame/FrameClock.h"

namespace engine {

// Wall-clock frames: sleeps so that frames do not come faster than the target frame rate.
class RealClock : public FrameClock {
public:
    RealClock();
    double NextFrameDelta(int targetFrameRate) override;
    double Now() const override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    Clock::time_point last_;
};

}  // namespace engine
