/*
 * Pins the shared random generator: its exact sequence for a seed, saving and resuming its state,
 * and the edges and spread of its ranges. The generator is static state, so the tests seed it or
 * set its state before they rely on a draw, and each draw moves it on. Where an end of a range
 * must be hit for certain, StateGiving builds a state whose next raw output is the wanted one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/system/Random.h"

namespace {

using engine::Random;

// A state whose next NextUInt() is `want`: xoshiro128** output depends on s[1] only, through
// rotl(s1 * 5, 7) * 9, which we invert (9 and 5 are odd, so they have inverses mod 2^32).
Random::State StateGiving(std::uint32_t want) {
    // The steps are undone last to first. 9 * 0x38E38E39 is 2^33 + 1, which is 1 mod 2^32, so this
    // product cancels the final * 9.
    std::uint32_t x = want * 0x38E38E39u;  // / 9
    x = (x >> 7) | (x << 25);              // rotate right by 7
    // 5 * 0xCCCCCCCD is 2^34 + 1, again 1 mod 2^32. The other words are not zero because `want` =
    // 0 makes this one 0, and SetState refuses a state of four zeros.
    return Random::State{{1, x * 0xCCCCCCCDu, 2, 3}};  // / 5
}

// Pinned outputs: a change here breaks every recorded headless run, on every platform.
TEST(Random, SequenceIsPinnedForASeed) {
    Random::InitState(42);
    EXPECT_EQ(Random::Seed(), 42);
    const std::array<std::uint32_t, 5> raw{0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u, 0xa66be2a9u};
    for (auto expected : raw) EXPECT_EQ(Random::NextUInt(), expected);

    Random::InitState(42);
    // The first five picks fit the raw draws above scaled to the range: 0x69e85a2a is about 0.414
    // of 2^32, which times 10 gives 4.
    const std::array<int, 10> picks{4, 9, 0, 5, 6, 5, 6, 5, 8, 6};
    for (int expected : picks) EXPECT_EQ(Random::Range(0, 10), expected);

    Random::InitState(-1);
    EXPECT_EQ(Random::NextUInt(), 0x13bdbe29u);
}

TEST(Random, SameSeedSameRunAndStateResumes) {
    // Mixes four kinds of draw, so a change in how many raw numbers one kind uses up shifts
    // everything after it and shows in the comparison.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(-5, 5)));
            out.push_back(Random::value());
            out.push_back(Random::Range(-2.5f, 7.0f));
            out.push_back(Random::insideUnitCircle().x);
        }
        return out;
    };
    Random::InitState(7);
    const auto first = draw();
    Random::InitState(8);
    EXPECT_NE(draw(), first);
    Random::InitState(7);
    EXPECT_EQ(draw(), first);

    Random::InitState(7);
    // Moves on from the seed's start, so that the saved state lies in the middle of a sequence and
    // seeding alone could not restore it.
    draw();
    const auto saved = Random::GetState();
    const auto next = draw();
    Random::InitState(123);
    Random::SetState(saved);
    EXPECT_EQ(draw(), next);

    Random::SetState(Random::State{{0, 0, 0, 0}});  // refused: the generator would stay at zero
    // A single draw may properly be 0, so two are combined before the generator is called stuck.
    EXPECT_NE(Random::NextUInt() | Random::NextUInt(), 0u);
}

TEST(Random, IntRangeEdges) {
    Random::InitState(1);
    // An empty or reversed integer range gives its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 3), 5);
    EXPECT_EQ(Random::Range(-3, -4), -3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(9, 10), 9);

    const int lo = std::numeric_limits<int>::min();
    const int hi = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    // The width of this range is 2^32 - 1, which does not fit an int. If it were computed as one,
    // values would not spread over both signs.
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(lo, hi);
        EXPECT_LT(v, hi);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);

    // Every value of [-3, 3) appears, about equally often; 3 never does.
    std::array<int, 7> counts{};
    for (int i = 0; i < 70000; ++i) {
        int v = Random::Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        ++counts[static_cast<std::size_t>(v + 3)];
    }
    // 70000 / 6 is about 11667. The standard deviation of a count is near 99, so 600 allows about
    // six of them.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(counts[static_cast<std::size_t>(i)], 11667, 600) << i - 3;
    EXPECT_EQ(counts[6], 0);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    // The state is set again before each draw because a draw advances it. Raw 0 must map to the
    // low end and the largest raw value to the high end itself, unlike the integer ranges, which
    // leave their upper bound out.
    Random::SetState(StateGiving(0));
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(Random::value(), 1.0f);

    Random::SetState(StateGiving(0));
    EXPECT_EQ(Random::Range(0.0f, 300.0f), 0.0f);
    Random::SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0.0f, 300.0f), 300.0f);
    Random::SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(-15.0f, 15.0f), 15.0f);
    Random::SetState(StateGiving(0xFFFFFFFFu));
    EXPECT_EQ(Random::Range(0.1f, 0.3f), 0.3f);  // rounding may not step past the end
}

TEST(Random, FloatRangeEdges) {
    Random::InitState(3);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    const float big = std::numeric_limits<float>::max();
    for (int i = 0; i < 200; ++i) {
        // A reversed float range yields values between the two ends, where the integer version
        // would return the first.
        float reversed = Random::Range(1.0f, -1.0f);
        EXPECT_GE(reversed, -1.0f);
        EXPECT_LE(reversed, 1.0f);
        float wide = Random::Range(-big, big);  // the width overflows float; must stay finite
        EXPECT_TRUE(std::isfinite(wide));
        float v = Random::value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_TRUE(std::isnan(Random::Range(std::nanf(""), 1.0f)));
}

TEST(Random, InsideUnitCircleCoversTheDisc) {
    Random::InitState(11);
    int quadrants[4] = {};
    int outerRing = 0;
    for (int i = 0; i < 4000; ++i) {
        auto p = Random::insideUnitCircle();
        float r2 = p.x * p.x + p.y * p.y;
        ASSERT_LE(r2, 1.0f);
        // Bit 0 is set for negative x and bit 1 for negative y, so a point with both negative
        // counts in slot 3.
        ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
        outerRing += r2 > 0.25f;  // uniform over area: 3/4 of the points lie beyond radius 0.5
    }
    for (int q : quadrants) EXPECT_NEAR(q, 1000, 150);
    // 3/4 of 4000 points is 3000. Picking the radius uniformly would crowd the centre and give
    // about 2000.
    EXPECT_NEAR(outerRing, 3000, 150);
}

}  // namespace
