#include "engine/frame/DeviceClock.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

namespace {

using namespace std::chrono;

struct ClockState {
    std::mutex mutex;
    DeviceClock::TimeSource time;  // empty: the real clock
    DeviceClock::TickSource ticks;
    // The TZ variable as the zone rules were last read for (nothing: not read yet, or unset).
    bool zoneRead = false;
    std::optional<std::string> zone;
};

ClockState& State() {
    static ClockState state;
    return state;
}

DeviceClock::TimePoint RealNow() { return system_clock::now(); }

std::uint32_t RealTicks() {
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

// Splits an instant into whole seconds (rounded down, also before 1970) and the milliseconds left.
std::pair<std::time_t, int> SplitSeconds(DeviceClock::TimePoint time) {
    auto ms = floor<milliseconds>(time).time_since_epoch().count();
    auto secs = ms / 1000;
    auto rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        secs -= 1;
    }
    return {static_cast<std::time_t>(secs), static_cast<int>(rest)};
}

// The instants a TimePoint can hold (nanoseconds: about 1677-09-21 to 2262-04-11), in whole
// seconds. Dates outside are clamped to the ends instead of overflowing.
constexpr std::int64_t kMinSeconds = duration_cast<seconds>(DeviceClock::TimePoint::min().time_since_epoch()).count() + 1;
constexpr std::int64_t kMaxSeconds = duration_cast<seconds>(DeviceClock::TimePoint::max().time_since_epoch()).count() - 1;

DeviceClock::TimePoint FromSeconds(std::int64_t secs, int millisecond) {
    if (secs < kMinSeconds) return DeviceClock::TimePoint{} + seconds{kMinSeconds};
    if (secs > kMaxSeconds) return DeviceClock::TimePoint{} + seconds{kMaxSeconds};
    return DeviceClock::TimePoint{} + seconds{secs} + milliseconds{std::clamp(millisecond, 0, 999)};
}

// localtime_r reads the zone rules once; tzset makes a changed TZ count. Only when TZ changed,
// though: with TZ unset every tzset looks at /etc/localtime again, a stat for each date written.
void ReadZoneIfChanged() {
    const char* tz = std::getenv("TZ");
    std::lock_guard lock(State().mutex);
    ClockState& state = State();
    if (state.zoneRead && (tz ? state.zone == std::string_view(tz) : !state.zone)) return;
    ::tzset();
    state.zoneRead = true;
    state.zone = tz ? std::optional<std::string>(tz) : std::nullopt;
}

}  // namespace

DeviceClock::TimePoint DeviceClock::UtcNow() {
    TimeSource source;
    {
        std::lock_guard lock(State().mutex);
        source = State().time;
    }
    // Called outside the lock, so a source may read the clocks itself.
    return source ? source() : RealNow();
}

DateTimeParts DeviceClock::LocalNow() { return ToLocal(UtcNow()); }

std::int64_t DeviceClock::UnixSeconds() { return floor<seconds>(UtcNow()).time_since_epoch().count(); }

DateTimeParts DeviceClock::ToLocal(TimePoint time) {
    auto [secs, ms] = SplitSeconds(time);
    ReadZoneIfChanged();
    std::tm tm{};
    DateTimeParts parts;
    if (::localtime_r(&secs, &tm) == nullptr) return ToUtc(time);
    parts.year = tm.tm_year + 1900;
    parts.month = tm.tm_mon + 1;
    parts.day = tm.tm_mday;
    parts.hour = tm.tm_hour;
    parts.minute = tm.tm_min;
    parts.second = tm.tm_sec;
    parts.millisecond = ms;
    parts.dayOfWeek = tm.tm_wday;
    parts.dayOfYear = tm.tm_yday + 1;
    parts.utcOffsetSeconds = static_cast<int>(tm.tm_gmtoff);
    parts.isDst = tm.tm_isdst > 0;
    return parts;
}

DateTimeParts DeviceClock::ToUtc(TimePoint time) {
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> clock{ms - day};
    DateTimeParts parts;
    parts.year = static_cast<int>(ymd.year());
    parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    parts.hour = static_cast<int>(clock.hours().count());
    parts.minute = static_cast<int>(clock.minutes().count());
    parts.second = static_cast<int>(clock.seconds().count());
    parts.millisecond = static_cast<int>(clock.subseconds().count());
    parts.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
    parts.dayOfYear = static_cast<int>((day - sys_days{ymd.year() / January / 1}).count()) + 1;
    return parts;
}

DeviceClock::TimePoint DeviceClock::FromLocal(const DateTimeParts& local) {
    std::tm tm{};
    // mktime counts years in an int from 1900; the clamp below takes over far outside anyway.
    tm.tm_year = std::clamp(local.year, -100000, 100000) - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // let the zone rules decide (mktime reads a changed TZ itself)
    const std::time_t secs = std::mktime(&tm);
    if (secs == static_cast<std::time_t>(-1) && tm.tm_year < 0) return FromSeconds(kMinSeconds, 0);
    return FromSeconds(static_cast<std::int64_t>(secs), local.millisecond);
}

DeviceClock::TimePoint DeviceClock::FromUtc(const DateTimeParts& utc) {
    // Months roll into years first, then everything else is a plain offset from the month's start.
    const long long monthIndex =
        static_cast<long long>(std::clamp(utc.year, -30000, 30000)) * 12 + (static_cast<long long>(utc.month) - 1);
    long long y = monthIndex / 12;
    long long m = monthIndex % 12;
    if (m < 0) {
        m += 12;
        y -= 1;
    }
    y = std::clamp(y, -30000LL, 30000LL);  // far past either end of a TimePoint, inside chrono's years
    const sys_days first{year{static_cast<int>(y)} / month{static_cast<unsigned>(m + 1)} / 1};
    // Whole seconds in 64 bits cannot overflow from int fields; only the last step can.
    const std::int64_t secs = (first.time_since_epoch().count() + static_cast<std::int64_t>(utc.day) - 1) * 86400 +
                              static_cast<std::int64_t>(utc.hour) * 3600 + static_cast<std::int64_t>(utc.minute) * 60 +
                              utc.second + utc.millisecond / 1000;
    const int ms = utc.millisecond % 1000;
    if (ms < 0) return FromSeconds(secs - 1, ms + 1000);
    return FromSeconds(secs, ms);
}

std::uint32_t DeviceClock::TickCount() {
    TickSource source;
    {
        std::lock_guard lock(State().mutex);
        source = State().ticks;
    }
    return source ? source() : RealTicks();
}

void DeviceClock::SetFixedTime(TimePoint time) {
    SetTimeSource([time] { return time; });
}

void DeviceClock::SetTimeOffset(std::chrono::milliseconds offset) {
    SetTimeSource([offset] { return RealNow() + offset; });
}

void DeviceClock::SetTimeSource(TimeSource source) {
    std::lock_guard lock(State().mutex);
    State().time = std::move(source);
}

void DeviceClock::SetFixedTickCount(std::uint32_t ticks) {
    SetTickSource([ticks] { return ticks; });
}

void DeviceClock::SetTickSource(TickSource source) {
    std::lock_guard lock(State().mutex);
    State().ticks = std::move(source);
}

void DeviceClock::ResetToReal() {
    std::lock_guard lock(State().mutex);
    State().time = nullptr;
    State().ticks = nullptr;
}

}  // namespace engine
