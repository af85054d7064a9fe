/*
 * Provides shared helpers for big numbers, the game clock, text, bytes and colours. A big number
 * is a float mantissa with a decimal exponent; the arithmetic computes in float and passes results
 * through checkE, which brings a finite non-zero mantissa to a size from 1 to below 10. Results
 * leave through m and e, and a return of 0 means the operation was refused. GetServerDate counts
 * on from the ServerClock anchor and is installed as CFunc's clock during static initialisation,
 * while Now and NowKb ask FunManager.
 */
#include "core/Fun.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/FunManager.h"
#include "core/ServerClock.h"
#include "engine/frame/Time.h"
#include "engine/system/Random.h"

namespace {

// Powers of ten in single precision, as every big-number step uses them.
float Pow10(int k) { return static_cast<float>(std::pow(10.0, k)); }

// Four significant digits, rounded from the float's exact value, read back as a float.
float RoundToFourDigits(float v) {
    // Precision 4 in the general format counts significant digits, not decimals: 123.456 becomes
    // 123.5 and 1.23456 becomes 1.235.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 4);
    if (ec != std::errc()) return v;
    float out = v;
    std::from_chars(buf, end, out);
    return out;
}

// The sign is written before the padding, so -5 gives "-05"; longer numbers such as 100 are not
// cut. The wide parameter lets even the lowest int be negated without overflow.
std::string TwoDigits(long long v) {
    std::string out;
    if (v < 0) {
        out += '-';
        v = -v;
    }
    if (v < 10) out += '0';
    out += std::to_string(v);
    return out;
}

// jiad and jied share these three values. Changing one makes bytes already scrambled with the old
// values come back wrong.
constexpr std::uint8_t kScrambleFirst = 0x5A;
constexpr std::uint8_t kScrambleAdd = 0x3D;
constexpr std::uint8_t kScrambleLast = 0xA7;

}  // namespace

void Fun::LogText(engine::LogType type, const std::string& text, const engine::Object* obj) {
    engine::Log::Write(type, text, {}, obj);
}

// ---- Big numbers ----

int Fun::checkE(float nowm, int nowe, float& m, int& e) {
    // A mantissa already in range is passed on untouched, so repeated calls add no rounding.
    if ((nowm >= 1.0f && nowm < 10.0f) || (nowm > -10.0f && nowm <= -1.0f)) {
        m = nowm;
        e = nowe;
        return 1;
    }
    if (nowm == 0.0f) {
        m = 0.0f;
        e = 0;
        return 1;
    }
    if (!std::isfinite(nowm)) {
        LogError("error float(e)" + CFunc::NumberText(nowm));
        m = nowm;
        e = nowe;
        return 1;
    }
    // The exponent of the mantissa written with six decimals, so 9.9999996 counts as 10.
    char buf[64];
    // The exponent is read from the printed text. For 1234.5 with nowe 2 the text is 1.234500e+03,
    // so k is 3 and the result is 1.2345 with exponent 5.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(nowm), std::chars_format::scientific, 6);
    const std::string_view text(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : 0);
    const std::size_t at = text.find('e');
    int k = 0;
    if (at == std::string_view::npos) {
        LogError("error float(e)" + std::string(text));
        m = nowm;
        e = nowe;
        return 1;
    }
    const char* first = text.data() + at + 1;
    // from_chars accepts a minus sign but not a plus.
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), k);
    m = nowm * Pow10(-k);
    e = nowe + k;
    return 1;
}

// The smaller exponent is scaled to the larger: 5e3 + 2e1 becomes 5 + 0.01 * 2 = 5.02 with
// exponent 3. An addend some eight or more powers of ten smaller vanishes in float precision. A
// negative addend is refused, leaving m and e at the starting value.
int Fun::addE(float nowm, int nowe, float addm, int adde, float& m, int& e) {
    m = nowm;
    e = nowe;
    if (addm < 0.0f) return 0;
    if (addm == 0.0f) return 1;
    float sum;
    int exponent;
    if (adde == nowe) {
        sum = nowm + addm;
        exponent = nowe;
    } else if (adde < nowe) {
        sum = nowm + Pow10(adde - nowe) * addm;
        exponent = nowe;
    } else {
        sum = addm + Pow10(nowe - adde) * nowm;
        exponent = adde;
    }
    return checkE(sum, exponent, m, e);
}

// Both sides are normalised first so that exponents can be compared before mantissas: 9e2 fits
// into 2e3 although 9 is above 2. The mantissas decide when the exponents are equal.
int Fun::canSub(float nowm, int nowe, float subm, int sube) {
    float a, b;
    int ae, be;
    checkE(nowm, nowe, a, ae);
    checkE(subm, sube, b, be);
    if (b < 0.0f || be > ae) return 0;
    if (be == ae) return b <= a ? 1 : 0;
    return 1;
}

int Fun::subE(float nowm, int nowe, float addm, int adde, float& m, int& e) {
    m = nowm;
    e = nowe;
    if (addm < 0.0f) return 0;
    if (addm == 0.0f) return 1;
    if (canSub(nowm, nowe, addm, adde) == 0) return 0;
    // Work on the normal forms canSub compared, so an unnormalised value subtracts correctly.
    float a, b;
    int ae, be;
    checkE(nowm, nowe, a, ae);
    checkE(addm, adde, b, be);
    if (be == ae) {
        const float rest = a - b;
        if (rest == 0.0f) {
            m = 0.0f;
            e = 0;
            return 1;
        }
        return checkE(rest, ae, m, e);
    }
    if (be > ae) {  // canSub refuses this; kept as a guard
        LogError("这个不会出现subE");
        return 0;
    }
    // The difference may fall below 1 and need normalising again: 1e3 - 9e2 is 1 - 0.9 = 0.1 with
    // exponent 3, which checkE turns into about 1e2.
    return checkE(a - Pow10(be - ae) * b, ae, m, e);
}

// 4e3 * 5e2 gives 20 with exponent 5, which checkE turns into 2e6.
int Fun::multiplyE(float nowm, int nowe, float addm, int adde, float& m, int& e) {
    return checkE(nowm * addm, nowe + adde, m, e);
}

// A zero divisor gives an infinite or NaN mantissa, which checkE logs and hands on unchanged.
int Fun::divideE(float nowm, int nowe, float addm, int adde, float& m, int& e) {
    return checkE(nowm / addm, nowe - adde, m, e);
}

// Expects a normalised pair. The exponent splits into a unit group (e / 3) and a remaining factor:
// 1.23456e5 is shown as 100 * 1.23456, rounded to 123.5, with unit 1, "k". Below 1000 the value is
// rounded down to a whole number without a unit.
std::string Fun::moneyToABC(float m, int e) {
    const float a = Pow10(e % 3);
    if (e <= 2) return CFunc::NumberText(std::floor(a * m));
    const float shown = RoundToFourDigits(a * m);
    const std::size_t group = static_cast<std::size_t>(e / 3);
    const auto& units = bigUnit();
    if (group >= units.size()) {
        LogWarning("moneyToABC: exponent " + std::to_string(e) + " has no unit");
        return CFunc::NumberText(shown) + "E+" + std::to_string(e - e % 3);
    }
    return CFunc::NumberText(shown) + units[group];
}

// The index is the exponent divided by 3, so the order must stay as it is: "t" is index 4
// (exponents 12 to 14) and "aa" is index 5 (15 to 17). The list is built once, on first use.
const std::vector<std::string>& Fun::bigUnit() {
    static const std::vector<std::string> units = [] {
        std::vector<std::string> list{"", "k", "m", "b", "t"};
        for (char first = 'a'; first <= 'z'; ++first) {
            for (char second = 'a'; second <= 'z'; ++second) list.push_back({first, second});
        }
        return list;
    }();
    return units;
}

// ---- Game clock ----

namespace {
// The converters of CFunc fall back on the game clock without depending on this class.
const bool gameClockBound = (CFunc::gameClock = &Fun::GetServerDate, true);
}  // namespace

DateTime Fun::GetServerDate() {
    const DateTime fallback = DateTime::Now();
    const ServerClock& clock = ServerClock::Current();
    if (!clock.Anchored()) return fallback;
    // Scaled game time: it stands still at time scale 0 and runs faster or slower with it.
    const float elapsed = engine::Time::time() - clock.startTime;
    // With startTime 10 and a game time of 25, the result is the server time plus 15 seconds.
    // Device time replaces a result outside the calendar.
    return clock.serverTime.AddSeconds(static_cast<double>(elapsed)).value_or(fallback);
}

DateTime Fun::Now() {
    const FunManager* clock = FunManager::Instance();
    return clock ? clock->GetServerDateTime() : DateTime::Now();
}

DateTime Fun::NowKb() {
    const FunManager* clock = FunManager::Instance();
    return clock ? clock->GetKBServerDateTime() : DateTime::Now();
}

// ---- Time, text and files ----

int Fun::TimeCycle(const DateTime& dt, int size) {
    if (size == 0) {
        LogError("TimeCycle: size 0");
        return 0;
    }
    // Counts whole cycles of size seconds since year 1. The count is then cut to 32 bits:
    // present-day dates fit with a size of 86400 but not with a size of 1.
    const std::int64_t cycles = dt.Ticks() / DateTime::TicksPerSecond / size;
    return static_cast<int>(static_cast<std::int32_t>(cycles));
}

// Gives the start of cycle dt: 2 x 86400 seconds is 0001-01-03 00:00, for which TimeCycle returns
// 2 again. Overflow or a date out of range logs a warning and yields the default date.
DateTime Fun::TimeCycleBack(int dt, int size) {
    std::int64_t seconds = 0;
    std::int64_t ticks = 0;
    if (!__builtin_mul_overflow(static_cast<std::int64_t>(dt), static_cast<std::int64_t>(size), &seconds) &&
        !__builtin_mul_overflow(seconds, DateTime::TicksPerSecond, &ticks)) {
        if (auto date = DateTime::FromTicks(ticks)) return *date;
    }
    LogWarning("TimeCycleBack: " + std::to_string(dt) + " x " + std::to_string(size) + " is not a date");
    return DateTime();
}

// Hours don't wrap into days: 3725 gives "01:02:05" and 360000 gives "100:00:00".
std::string Fun::showHMS(int sec) {
    return TwoDigits(sec / 3600) + ":" + TwoDigits(sec % 3600 / 60) + ":" + TwoDigits(sec % 60);
}

std::string Fun::Md5Sum(std::string_view input) { return CFunc::CommonMD5(input); }

std::string Fun::GetFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "a.b/c" gives "c". Only the last
    // extension is cut: "x/y.tar.gz" gives "y.tar".
    if (dot == std::string_view::npos || dot < start) return std::string(path.substr(start));
    return std::string(path.substr(start, dot - start));
}

// Counts display weight, not characters: ASCII is 1, two- and three-byte sequences are 2,
// four-byte ones 4. Continuation bytes match no branch and add nothing, because the lead byte has
// already counted for the sequence.
int Fun::TextLength(std::string_view Text) {
    const std::string valid = CFunc::ToValidUtf8(Text);
    int length = 0;
    for (const char c : valid) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            length += 1;
        } else if (b >= 0xF0) {
            length += 4;  // two UTF-16 units
        } else if (b >= 0xC0) {
            length += 2;
        }
    }
    return length;
}

std::string Fun::GetPicType(std::span<const std::uint8_t> bs) {
    if (bs.size() < 2) {
        LogError("");
        return "";
    }
    // The two byte values are joined as decimal text: 'G' is 71 and 'I' is 73, giving "7173".
    return std::to_string(bs[0]) + std::to_string(bs[1]) == "7173" ? "GIF" : "";
}

int Fun::HaveShieldTxt(std::string_view, int) { return -1; }

std::string Fun::GetShieldTxt(std::string_view content, std::string_view) { return std::string(content); }

// The cast wraps the sum to 8 bits, which keeps the step reversible: 0 becomes 0x5A, then 0x97,
// then 0x30.
std::uint8_t Fun::jiad(std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>((b ^ kScrambleFirst) + kScrambleAdd) ^ kScrambleLast);
}

// Undoes jiad's steps in reverse order: 0x30 becomes 0x97, then 0x5A, then 0.
std::uint8_t Fun::jied(std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>((b ^ kScrambleLast) - kScrambleAdd) ^ kScrambleFirst);
}

// Works in place and returns the caller's own vector, so no copy is made; dllJie does the same.
std::vector<std::uint8_t>& Fun::dllJia(std::vector<std::uint8_t>& bytes) {
    for (auto& b : bytes) b = jiad(b);
    return bytes;
}

std::vector<std::uint8_t>& Fun::dllJie(std::vector<std::uint8_t>& bytes) {
    for (auto& b : bytes) b = jied(b);
    return bytes;
}

// ---- Colours ----

glm::vec4 Fun::GetRandomColor(float alpha, float colorMin, float colorMax) {
    const float v = engine::Random::Range(colorMin, colorMax);
    const int k = engine::Random::Range(0, 3);
    const bool minFirst = engine::Random::value() < 0.5f;
    glm::vec4 color(0.0f, 0.0f, 0.0f, alpha);
    color[k] = v;
    // Picks the two channels other than k: 1 and 2 for k = 0, 0 and 2 for k = 1, 0 and 1 for k =
    // 2. One gets colorMin and the other colorMax.
    const int first = k == 0 ? 1 : 0;
    const int second = k == 2 ? 1 : 2;
    color[first] = minFirst ? colorMin : colorMax;
    color[second] = minFirst ? colorMax : colorMin;
    return color;
}

// The range matches the wheel in GetLineColor: six segments, each as long as the distance between
// the two bounds.
float Fun::GetLineColorSeed(float colorMin, float colorMax) {
    return engine::Random::Range(0.0f, 6.0f * (colorMax - colorMin));
}

glm::vec4 Fun::GetLineColor(float colorSeed, float alpha, float step, float colorMin, float colorMax) {
    const float lo = colorMin;
    const float hi = colorMax;
    const float d = hi - lo;
    const float width = std::fabs(d);
    // Equal or non-finite bounds leave no wheel to walk, and a zero width would be divided by
    // below, so the result is a flat colorMin grey.
    if (!(width > 0.0f) || !std::isfinite(width)) return {lo, lo, lo, alpha};
    const float wheel = 6.0f * width;
    // Wrapped onto [0, wheel) whatever the sign, so a negative seed or step stays on the wheel.
    float t = std::fmod(colorSeed + step, wheel);
    if (t < 0.0f) t += wheel;
    // A NaN or infinite seed or step ends up here; converting it to an int below would be
    // undefined.
    if (!std::isfinite(t)) t = 0.0f;
    // Rounding can put t / width at 6 for a t just below the wheel's end.
    const int segment = std::clamp(static_cast<int>(std::floor(t / width)), 0, 5);
    // The distance into the segment, signed so that lo + f always moves toward hi.
    const float f = (t - static_cast<float>(segment) * width) * (d > 0.0f ? 1.0f : -1.0f);
    // One channel moves per segment and each segment starts on the colour where the previous one
    // ended, so there are no jumps. With bounds 0 and 1 and t = 2.75, segment 2 has f = 0.75 and
    // gives (1, 0.75, 0).
    switch (segment) {
        case 0: return {lo + f, lo, hi, alpha};
        case 1: return {hi, lo, hi - f, alpha};
        case 2: return {hi, lo + f, lo, alpha};
        case 3: return {hi - f, hi, lo, alpha};
        case 4: return {lo, hi, lo + f, alpha};
        default: return {lo, hi - f, hi, alpha};
    }
}
