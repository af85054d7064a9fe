/*
 * Rounds doubles in decimal. The three public methods differ only in the mode they hand to Round,
 * which prints the absolute value, splits the text into an integer mantissa and a power of ten,
 * cuts digits off by integer division and parses the result back. The sign returns at the end, so
 * the modes work on magnitudes.
 */
#include "core/MathEx.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {
constexpr int kSignificant = 15;
}

double MathEx::RoundUp(double value, std::int8_t digits) { return Round(value, digits, Mode::Up); }

double MathEx::RoundDown(double value, std::int8_t digits) { return Round(value, digits, Mode::Down); }

double MathEx::RoundEx(double value, std::int8_t digits) { return Round(value, digits, Mode::Nearest); }

double MathEx::Round(double value, int digits, Mode mode) {
    if (!std::isfinite(value) || value == 0.0) return value;
    // value = mantissa * 10^exponent with a mantissa of 15 digits.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                 kSignificant - 1);
    const std::string text(buf, r.ptr);
    const auto e = text.find('e');
    std::string mantissaDigits;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') mantissaDigits += text[i];
    int exponent10 = 0;
    // from_chars accepts a minus sign but not a plus, so a plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent10);
    std::int64_t mantissa = 0;
    std::from_chars(mantissaDigits.data(), mantissaDigits.data() + mantissaDigits.size(), mantissa);
    int exponent = exponent10 - (kSignificant - 1);
    // Drop the digits below 10^-digits.
    const int drop = -(exponent + digits);
    if (drop <= 0) return value;
    std::int64_t kept = 0;
    bool rest = false;
    bool halfOrMore = false;
    // With more than 15 digits dropped, the value is under a tenth of the last kept place, so only
    // Up can give anything but zero.
    if (drop > kSignificant) {
        kept = 0;
        rest = mantissa != 0;
        halfOrMore = false;
    } else {
        std::int64_t scale = 1;
        for (int i = 0; i < drop; ++i) scale *= 10;
        // For 1.235 and digits 2, the mantissa 123500000000000 has exponent -14, so drop is 12:
        // kept is 123, the remainder is exactly half of scale, and Nearest gives 124, read back as
        // 1.24.
        kept = mantissa / scale;
        const std::int64_t remainder = mantissa % scale;
        rest = remainder != 0;
        halfOrMore = remainder * 2 >= scale;
    }
    switch (mode) {
        case Mode::Up: kept += rest ? 1 : 0; break;
        case Mode::Down: break;
        case Mode::Nearest: kept += halfOrMore ? 1 : 0; break;
    }
    // kept * 10^-digits, read back through text so the double is the nearest to the decimal.
    const std::string result = std::to_string(kept) + "e" + std::to_string(-digits);
    double out = 0.0;
    std::from_chars(result.data(), result.data() + result.size(), out);
    return value < 0.0 ? -out : out;
}
