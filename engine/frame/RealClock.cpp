/*
 * Measures real time between frames and sleeps when the next frame would come too early for the
 * target rate.
 */
#include "engine/frame/RealClock.h"

#include <thread>

namespace engine {

RealClock::RealClock() : start_(Clock::now()), last_(start_) {}

double RealClock::NextFrameDelta(int targetFrameRate) {
    if (targetFrameRate > 0) {
        auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
        auto due = last_ + frame;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    auto now = Clock::now();
    // The sleep counts towards dt, and last_ takes the measured time rather than due.
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

double RealClock::Now() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

}  // namespace engine
