#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

// The engine's one random generator. Every random choice of the game goes through it, so a run
// with the same seed and the same input repeats exactly, on any platform and compiler: the
// generator (xoshiro128**, seeded through splitmix64) and every mapping to a range are our own
// integer and IEEE arithmetic; no standard-library distribution is used.
// Not thread-safe: the game draws from the main thread only.
class Random {
public:
    // Restarts the sequence. Before the first call the generator runs as if seeded with 0.
    static void InitState(std::int32_t seed);
    // The seed last given to InitState (0 until then).
    static std::int32_t Seed();

    // The whole generator state, to save and later resume the same sequence.
    struct State {
        std::uint32_t s[4];
    };
    static State GetState();
    static void SetState(const State& state);  // an all-zero state is refused (it would stick at 0)

    // A uniformly distributed 32-bit value; the source of everything below.
    static std::uint32_t NextUInt();

    // An integer in [min, max), without modulo bias. Returns min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max], both ends included; min and max may come in either order
    // (the result lies between them). NaN when either bound is NaN.
    static float Range(float min, float max);
    // A float in [0, 1], both ends included, on a grid of 2^24 equally spaced values.
    static float value();
    // A point inside or on the unit circle, uniform over its area.
    static glm::vec2 insideUnitCircle();
};

}  // namespace engine
