#pragma once

#include <cstdint>

// Decimal rounding at a number of places. A double is first taken as the decimal of its 15
// significant digits (so 1.235 rounds as 1.235, not as 1.23499999...), rounded in decimal, and
// converted back. Negative digits round to tens, hundreds...
class MathEx {
public:
    // Away from zero: RoundUp(1.231, 2) = 1.24, RoundUp(-1.231, 2) = -1.24.
    static double RoundUp(double value, std::int8_t digits);
    // Toward zero: RoundDown(-1.239, 2) = -1.23.
    static double RoundDown(double value, std::int8_t digits);
    // To nearest, halves away from zero: RoundEx(1.235, 2) = 1.24, RoundEx(1250, -2) = 1300.
    static double RoundEx(double value, std::int8_t digits);

private:
    enum class Mode { Up, Down, Nearest };
    static double Round(double value, int digits, Mode mode);
};
