#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// A date and time of day split into fields, in some time zone.
struct DateTimeParts {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 = Sunday
    int dayOfYear = 1;  // 1..366
    int utcOffsetSeconds = 0;  // local time minus UTC; 0 for UTC parts
    bool isDst = false;
};

// The device's clocks, with a seam for tests. Wall time is one instant (a system_clock time
// point, counted from 1970-01-01 UTC); "local" is that instant seen in the device's time zone,
// which follows the TZ environment variable as the C library reads it.
class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using TimeSource = std::function<TimePoint()>;
    using TickSource = std::function<std::uint32_t()>;

    // Now, as an instant.
    static TimePoint UtcNow();
    // Now, split into fields in the local time zone.
    static DateTimeParts LocalNow();
    // Whole seconds since 1970-01-01 00:00 UTC, rounded down.
    static std::int64_t UnixSeconds();

    static DateTimeParts ToLocal(TimePoint time);
    static DateTimeParts ToUtc(TimePoint time);
    // Fields back to an instant. Out-of-range fields roll over as in the C library (day 32 is
    // the next month's first). For local fields the offset and dayOfWeek/dayOfYear are ignored;
    // a local time skipped or repeated by a daylight-saving change resolves as mktime does.
    static TimePoint FromLocal(const DateTimeParts& local);
    static TimePoint FromUtc(const DateTimeParts& utc);

    // Milliseconds since an arbitrary fixed point (boot on Linux), cut to 32 bits, so it wraps
    // about every 49.7 days. Differences of two readings, taken as int32_t, are right across a wrap.
    static std::uint32_t TickCount();

    // Test seams. A fixed time stays until changed; an offset shifts the real clock; a source
    // replaces it. Each replaces the one before for its clock; ResetToReal drops all of them.
    static void SetFixedTime(TimePoint time);
    static void SetTimeOffset(std::chrono::milliseconds offset);
    static void SetTimeSource(TimeSource source);
    static void SetFixedTickCount(std::uint32_t ticks);
    static void SetTickSource(TickSource source);
    static void ResetToReal();
};

}  // namespace engine
