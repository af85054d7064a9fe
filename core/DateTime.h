#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time of day in the device's local time zone, counted in ticks of
// 100 ns since 0001-01-01 00:00. The value carries no zone: every date the game keeps
// (login dates, the game clock, record ids) is local, and zoned texts are converted on parse.
class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 864'000'000'000;
    // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    // 0001-01-01 00:00:00
    constexpr DateTime() = default;

    static std::optional<DateTime> FromTicks(std::int64_t ticks);
    // Empty when any part is out of its range (month 1-12, day within the month, ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, std::int64_t fractionTicks = 0);
    // The device's local time now.
    static DateTime Now();
    // The local date of an instant given as seconds (and extra ticks) since 1970-01-01 00:00 UTC.
    static std::optional<DateTime> FromUnixUtc(std::int64_t seconds, std::int64_t extraTicks = 0);

    // Dates as the game reads them, without locale:
    //   2024-03-05 14:07:09, 2024/3/5 14:07, 2024-03-05T14:07:09.125, 2024-03-05
    //   with an optional zone (Z, UTC, GMT, +08:00, -0500) converted to local time,
    //   and web dates such as "Tue, 05 Mar 2024 06:07:09 GMT".
    static std::optional<DateTime> Parse(std::string_view text);

    std::int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // Empty when the result leaves the calendar's range or the amount is not a number.
    std::optional<DateTime> AddSeconds(double seconds) const;
    std::optional<DateTime> AddTicks(std::int64_t ticks) const;

    // Patterns of the letters yyyy, MM, dd, HH, mm, ss and fff; anything else is copied.
    std::string ToString(std::string_view pattern) const;
    // "yyyy-MM-dd HH:mm:ss"
    std::string ToString() const;

    auto operator<=>(const DateTime&) const = default;

private:
    explicit constexpr DateTime(std::int64_t ticks) : ticks_(ticks) {}
    void Civil(int& year, int& month, int& day) const;

    std::int64_t ticks_ = 0;
};
