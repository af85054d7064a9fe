/*
 * Runs one table of decimal roundings through RoundUp, RoundDown and RoundEx, with exact
 * comparison of the results.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/MathEx.h"

namespace {

// Up means away from zero and down means towards it, so -1.231 gives -1.24 and -1.23. Negative
// digits round left of the point: 1250 at -2 gives 1300 and 1200. 2.675 is stored slightly below
// its decimal value, yet must round to 2.68.
TEST(MathEx, DecimalRounding) {
    // value, digits, up, down, nearest
    const std::vector<std::tuple<double, int, double, double, double>> cases = {
        {1.231, 2, 1.24, 1.23, 1.23},   {-1.231, 2, -1.24, -1.23, -1.23}, {-1.239, 2, -1.24, -1.23, -1.24},
        {1.235, 2, 1.24, 1.23, 1.24},   {2.675, 2, 2.68, 2.67, 2.68},     {1250, -2, 1300, 1200, 1300},
        {1249, -2, 1300, 1200, 1200},   {7.0, 0, 7.0, 7.0, 7.0},          {7.5, 0, 8.0, 7.0, 8.0},
        {-7.5, 0, -8.0, -7.0, -8.0},    {0.0, 2, 0.0, 0.0, 0.0},          {1.5, 3, 1.5, 1.5, 1.5},
        {0.001, 1, 0.1, 0.0, 0.0},
    };
    for (const auto& [value, digits, up, down, nearest] : cases) {
        const auto d = static_cast<std::int8_t>(digits);
        EXPECT_EQ(MathEx::RoundUp(value, d), up) << value << " @" << digits;
        EXPECT_EQ(MathEx::RoundDown(value, d), down) << value << " @" << digits;
        EXPECT_EQ(MathEx::RoundEx(value, d), nearest) << value << " @" << digits;
    }
}

}  // namespace
