#pragma once

namespace engine {

// Supplies the real time that passes between frames.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Unscaled seconds since the previous frame; called once at the start of each frame.
    virtual double NextFrameDelta(int targetFrameRate) = 0;
    // Real seconds since the clock started.
    virtual double Now() const = 0;
};

}  // namespace engine
