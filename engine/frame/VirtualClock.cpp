/*
 * Advances a simulated time by one computed frame length per call, without sleeping.
 */
#include "engine/frame/VirtualClock.h"

namespace engine {

double VirtualClock::NextFrameDelta(int targetFrameRate) {
    double dt = fixedDelta_ > 0.0 ? fixedDelta_ : 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
    now_ += dt;
    return dt;
}

}  // namespace engine
