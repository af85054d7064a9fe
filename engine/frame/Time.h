#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks as seen by components. Values are read through the running
// engine; during fixed steps deltaTime() answers the fixed delta, as components expect.
class Time {
public:
    // Scaled seconds since the previous frame (capped by maximumDeltaTime, times timeScale).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since start (sum of scaled deltas).
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    // Real seconds since the engine started (virtual under the virtual clock).
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    // Refuses negative values (error log, value unchanged); 0 pauses scaled time.
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static std::int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool inFixedTimeStep();
};

}  // namespace engine
