#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

// Integer sums and conversions of the economy that never overflow: money, diamonds, coupons and
// scores are 32-bit, and a float price or income must land inside that range.
class SafeMath {
public:
    // a + b, held at the int range instead of wrapping.
    static int Add(int a, int b) {
        const std::int64_t sum = static_cast<std::int64_t>(a) + b;
        if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(sum);
    }
    // max(0, a + b) without wrapping.
    static int AddFloored(int a, int b) {
        const int sum = Add(a, b);
        return sum < 0 ? 0 : sum;
    }
    // Truncated toward zero and held at the int range; 0 for NaN.
    static int TruncToInt(float value) {
        if (std::isnan(value)) return 0;
        if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
        if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(value);
    }
};
