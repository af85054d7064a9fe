#include "engine/system/Random.h"

#include <cmath>

#include "engine/system/Log.h"

namespace engine {

namespace {

struct Generator {
    std::uint32_t s[4];
    std::int32_t seed;
};

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void SeedGenerator(Generator& g, std::int32_t seed) {
    std::uint64_t x = static_cast<std::uint32_t>(seed);
    std::uint64_t a = SplitMix64(x);
    std::uint64_t b = SplitMix64(x);
    g.s[0] = static_cast<std::uint32_t>(a);
    g.s[1] = static_cast<std::uint32_t>(a >> 32);
    g.s[2] = static_cast<std::uint32_t>(b);
    g.s[3] = static_cast<std::uint32_t>(b >> 32);
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;  // all-zero would stick
    g.seed = seed;
}

Generator& Gen() {
    static Generator g = [] {
        Generator fresh{};
        SeedGenerator(fresh, 0);
        return fresh;
    }();
    return g;
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(std::int32_t seed) { SeedGenerator(Gen(), seed); }

std::int32_t Random::Seed() { return Gen().seed; }

Random::State Random::GetState() {
    const auto& g = Gen();
    return State{{g.s[0], g.s[1], g.s[2], g.s[3]}};
}

void Random::SetState(const State& state) {
    if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0) {
        Log::Error("Random: refused an all-zero generator state");
        return;
    }
    auto& g = Gen();
    for (int i = 0; i < 4; ++i) g.s[i] = state.s[i];
}

// xoshiro128** by Blackman and Vigna.
std::uint32_t Random::NextUInt() {
    auto& s = Gen().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widths up to 2^32 - 1 fit in 32 bits unsigned; Lemire's multiply-and-reject keeps it unbiased.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return std::nanf("");
    const float t = value();
    // In double, so that the width of any two finite floats cannot overflow.
    const double result = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
    auto f = static_cast<float>(result);
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    // Far-apart bounds make the double arithmetic inexact; never step past an end.
    if (f < lo) f = lo;
    if (f > hi) f = hi;
    return f;
}

glm::vec2 Random::insideUnitCircle() {
    // Rejection from the enclosing square: about 1.27 tries on average, and exact uniformity.
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

}  // namespace engine
