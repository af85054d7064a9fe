/*
 * Converts calendar fields, Unix seconds and date texts to one count of 100 ns ticks since
 * 0001-01-01 00:00, and that count back to fields and text. Parse moves a Reader along the text to
 * fill a Parts, and FromParts then checks the ranges and builds the count. A text with a zone goes
 * on to FromUnixUtc, which yields the device's local time. The count itself carries no zone, so a
 * value cannot tell which one it was read in. Fields or sums out of range give an empty optional.
 */
#include "core/DateTime.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/frame/DeviceClock.h"
#include "engine/system/AsciiText.h"

namespace {

// 1969 years of 365 days plus 477 leap days. It links the two origins: ticks count from year 1,
// the civil helpers from 1970.
constexpr std::int64_t kDaysTo1970 = 719'162;  // 0001-01-01 to 1970-01-01
constexpr std::int64_t kTicksPerMinute = 60 * DateTime::TicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Days since 1970-01-01 of a proleptic Gregorian date (after H. Hinnant's civil algorithms).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years start in March here, so that a leap day falls at the very end; January and February
    // count to the year before.
    y -= m <= 2;
    // Division cuts toward zero; the - 399 makes it round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March; 153 is the length of five months from March on. For 1970-01-01, y is
    // 1969 and this gives (153 * 10 + 2) / 5 = 306; doe becomes 135080 and the result 4 * 146097 +
    // 135080 - 719468 = 0.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same March-based years and 400-year eras of 146097
// days.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399 and not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they belong to.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[static_cast<std::size_t>(m - 1)];
}

// A cursor over the text being parsed.
struct Reader {
    std::string_view s;
    std::size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    // The NUL at the end lets callers compare a character without a bounds test.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    bool IsDigit() const { return !AtEnd() && s[i] >= '0' && s[i] <= '9'; }
    bool Skip(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    bool SkipSpaces() {
        const std::size_t start = i;
        while (!AtEnd() && (s[i] == ' ' || s[i] == '\t')) ++i;
        return i > start;
    }
    // Between minDigits and maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int& out, int* digitsRead = nullptr) {
        // On too few digits it fails with out unchanged but the digits consumed. It stops after
        // maxDigits even if more follow; the caller's next step then meets a digit and refuses the
        // text.
        int n = 0;
        int value = 0;
        while (n < maxDigits && IsDigit()) {
            value = value * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (digitsRead) *digitsRead = n;
        if (n < minDigits) return false;
        out = value;
        return true;
    }
    bool Word(std::string& out) {
        out.clear();
        // isalpha needs the cast: a negative char other than EOF is undefined there.
        while (!AtEnd() && std::isalpha(static_cast<unsigned char>(s[i]))) {
            out += engine::AsciiText::Lower(s[i]);
            ++i;
        }
        return !out.empty();
    }
};

int MonthFromName(const std::string& lower) {
    static constexpr std::array<const char*, 12> names{"jan", "feb", "mar", "apr", "may", "jun",
                                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    // Only the first three letters count, so "mar" and "march" both give 3. 0 means no month.
    if (lower.size() < 3) return 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (lower.compare(0, 3, names[k]) == 0) return static_cast<int>(k) + 1;
    }
    return 0;
}

// The zero time fields make a date without a time midnight; a zero year, month or day is refused
// by FromParts.
struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;  // ticks
    bool zoned = false;
    int offsetMinutes = 0;  // east of UTC
};

// H:mm[:ss[.fffffff]]
bool ReadTime(Reader& r, Parts& p) {
    // Only the digit counts are checked here; 25:61 passes and FromParts refuses it.
    if (!r.Number(1, 2, p.hour) || !r.Skip(':') || !r.Number(2, 2, p.minute)) return false;
    if (r.Skip(':')) {
        if (!r.Number(2, 2, p.second)) return false;
        if (r.Skip('.')) {
            int digits = 0;
            std::int64_t scale = DateTime::TicksPerSecond;
            if (!r.IsDigit()) return false;
            while (r.IsDigit()) {
                // The scale drops tenfold per digit: ".25" adds 2 * 1000000 + 5 * 100000 = 2500000
                // ticks. From the eighth digit on, digits are read but dropped.
                if (digits < 7) {
                    scale /= 10;
                    p.fraction += (r.Peek() - '0') * scale;
                }
                ++digits;
                ++r.i;
            }
        }
    }
    return true;
}

// Z, UTC, GMT, +hh, +hh:mm, +hhmm (after optional spaces); nothing at all is fine too.
bool ReadZone(Reader& r, Parts& p) {
    r.SkipSpaces();
    if (r.AtEnd()) return true;
    if (r.Peek() == 'Z' || r.Peek() == 'z') {
        ++r.i;
        p.zoned = true;
    } else if (r.Peek() == '+' || r.Peek() == '-') {
        const int sign = r.Peek() == '-' ? -1 : 1;
        ++r.i;
        int hh = 0, mm = 0, digits = 0;
        if (!r.Number(2, 4, hh, &digits)) return false;
        // "+0530" arrives as 530 and splits into 5 and 30. Two digits may go on with ":mm"; three
        // are refused.
        if (digits == 4) {
            mm = hh % 100;
            hh /= 100;
        } else if (digits == 2 && r.Skip(':')) {
            if (!r.Number(2, 2, mm)) return false;
        } else if (digits != 2) {
            return false;
        }
        if (hh > 14 || mm > 59) return false;
        p.zoned = true;
        p.offsetMinutes = sign * (hh * 60 + mm);
    } else {
        std::string word;
        if (!r.Word(word) || (word != "utc" && word != "gmt")) return false;
        p.zoned = true;
    }
    r.SkipSpaces();
    // Anything left after the zone makes the whole text invalid.
    return r.AtEnd();
}

// yyyy-M-d or yyyy/M/d, then an optional time and zone.
bool ReadNumericDate(Reader& r, Parts& p) {
    if (!r.Number(4, 4, p.year)) return false;
    const char sep = r.Peek();
    if (sep != '-' && sep != '/') return false;
    ++r.i;
    // Both separators must be the same, so "2024-01/02" fails.
    if (!r.Number(1, 2, p.month) || !r.Skip(sep) || !r.Number(1, 2, p.day)) return false;
    if (r.AtEnd()) return true;
    if (!r.Skip('T') && !r.SkipSpaces()) return false;
    // Parse has trimmed the end, so from there only a lone "T" after the date gets here; it reads
    // as midnight.
    if (r.AtEnd()) return true;
    if (!ReadTime(r, p)) return false;
    return ReadZone(r, p);
}

// [Ddd,] d Mon yyyy H:mm[:ss] [zone]
bool ReadWebDate(Reader& r, Parts& p) {
    std::string word;
    // The weekday is read past without being compared with the date. Unlike the numeric form, this
    // one requires a time.
    if (r.Word(word)) {
        if (!r.Skip(',')) return false;
        r.SkipSpaces();
    }
    if (!r.Number(1, 2, p.day) || !r.SkipSpaces()) return false;
    if (!r.Word(word) || (p.month = MonthFromName(word)) == 0 || !r.SkipSpaces()) return false;
    if (!r.Number(4, 4, p.year) || !r.SkipSpaces()) return false;
    if (!ReadTime(r, p)) return false;
    return ReadZone(r, p);
}

}  // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks);
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks) {
    // The month test must stay before DaysInMonth, which would otherwise index outside its table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
    return DateTime(days * TicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * TicksPerSecond +
                    fractionTicks);
}

// Takes UTC seconds and returns local time with the device's offset for that instant. The ticks
// are added last because tm holds whole seconds only.
std::optional<DateTime> DateTime::FromUnixUtc(std::int64_t seconds, std::int64_t extraTicks) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::nullopt;
    // A leap second (tm_sec 60) counts as the last second of its minute.
    const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
    auto base = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, sec);
    if (!base) return std::nullopt;
    return base->AddTicks(extraTicks);
}

DateTime DateTime::Now() {
    // Through the device clock, so tests can fix or shift it.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const std::int64_t ticks =
        std::chrono::floor<Ticks>(engine::DeviceClock::UtcNow().time_since_epoch()).count();
    std::int64_t seconds = ticks / TicksPerSecond;
    std::int64_t rest = ticks % TicksPerSecond;
    // The remainder takes the dividend's sign. For a time before 1970 such as -1 tick, this turns
    // 0 s and -1 into -1 s and 9999999.
    if (rest < 0) {
        rest += TicksPerSecond;
        --seconds;
    }
    if (auto now = FromUnixUtc(seconds, rest)) return *now;
    return DateTime();
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    Parts p;
    Reader r{text};
    bool ok = false;
    // The fifth character picks the form: "2024-01-02" has a dash there. The size test keeps the
    // index in range.
    if (r.IsDigit() && text.size() >= 5 && (text[4] == '-' || text[4] == '/')) {
        ok = ReadNumericDate(r, p);
    } else {
        ok = ReadWebDate(r, p);
    }
    if (!ok) return std::nullopt;
    auto parsed = FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.fraction);
    // Without a zone the fields stand as written.
    if (!parsed || !p.zoned) return parsed;
    // A zoned text names an instant: bring it to the device's zone.
    const std::int64_t utcTicks = parsed->Ticks() - p.offsetMinutes * kTicksPerMinute;
    const std::int64_t unixTicks = utcTicks - kDaysTo1970 * TicksPerDay;
    std::int64_t secs = unixTicks / TicksPerSecond;
    std::int64_t rest = unixTicks % TicksPerSecond;
    if (rest < 0) {
        rest += TicksPerSecond;
        --secs;
    }
    // Before standard time a zone's offset had seconds (local mean time, e.g. +00:19:32), which
    // the text can only give in whole minutes: a text whose offset is the device's own cut to
    // minutes is the device's local time as written, or every save and load would shift it.
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm local{};
    // With +00:19:32 the offset is 1172 s: 1172 % 60 = 32 and 1172 / 60 = 19, so a text with
    // +00:19 comes back unchanged instead of 32 s later.
    if (localtime_r(&t, &local) && local.tm_gmtoff % 60 != 0 && local.tm_gmtoff / 60 == p.offsetMinutes)
        return parsed;
    return FromUnixUtc(secs, rest);
}

void DateTime::Civil(int& year, int& month, int& day) const {
    // The tick count starts at year 1, CivilFromDays at 1970.
    CivilFromDays(ticks_ / TicksPerDay - kDaysTo1970, year, month, day);
}

int DateTime::Year() const {
    int y, m, d;
    Civil(y, m, d);
    return y;
}

int DateTime::Month() const {
    int y, m, d;
    Civil(y, m, d);
    return m;
}

int DateTime::Day() const {
    int y, m, d;
    Civil(y, m, d);
    return d;
}

// Each getter cuts off the larger units by remainder, then divides by its own; smaller units are
// dropped, not rounded.
int DateTime::Hour() const { return static_cast<int>(ticks_ % TicksPerDay / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(ticks_ % kTicksPerHour / kTicksPerMinute); }
int DateTime::Second() const { return static_cast<int>(ticks_ % kTicksPerMinute / TicksPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ % TicksPerSecond / TicksPerMillisecond); }

std::optional<DateTime> DateTime::AddSeconds(double seconds) const {
    // NaN, infinities and too large values must go before the cast, which is undefined for a
    // double outside the integer's range.
    if (!std::isfinite(seconds)) return std::nullopt;
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    if (std::fabs(ticks) > static_cast<double>(MaxTicks)) return std::nullopt;
    return AddTicks(static_cast<std::int64_t>(ticks));
}

std::optional<DateTime> DateTime::AddTicks(std::int64_t ticks) const {
    // Both sides are within +-MaxTicks, so the sum cannot overflow.
    if (ticks > MaxTicks || ticks < -MaxTicks) return std::nullopt;
    // FromTicks refuses a sum before year 1 or past MaxTicks.
    return FromTicks(ticks_ + ticks);
}

std::string DateTime::ToString(std::string_view pattern) const {
    int y, mo, d;
    Civil(y, mo, d);
    // Fills with zeros up to width and never cuts: year 12 gives "0012".
    auto pad = [](std::string& out, long long v, int width) {
        std::string digits = std::to_string(v);
        if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
        out += digits;
    };
    std::string out;
    // Case matters: "MM" is the month, "mm" the minute. Whatever matches no field is copied one
    // character at a time, and there is no way to quote letters that form a field.
    for (std::size_t i = 0; i < pattern.size();) {
        const std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            pad(out, y, 4);
            i += 4;
        } else if (rest.starts_with("MM")) {
            pad(out, mo, 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            pad(out, d, 2);
            i += 2;
        } else if (rest.starts_with("HH")) {
            pad(out, Hour(), 2);
            i += 2;
        } else if (rest.starts_with("mm")) {
            pad(out, Minute(), 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            pad(out, Second(), 2);
            i += 2;
        } else if (rest.starts_with("fff")) {
            pad(out, Millisecond(), 3);
            i += 3;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

// Parse reads this form back, but the fraction of a second is lost.
std::string DateTime::ToString() const { return ToString("yyyy-MM-dd HH:mm:ss"); }
