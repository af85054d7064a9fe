/*
 * Tests a replaceable wall clock and tick counter, and the conversion between time points and
 * calendar fields in UTC and local time. The clock's overrides and the TZ variable are shared by
 * the whole process, so the fixture puts both back after each test. Expected times are built with
 * the chrono calendar, independently of the code under test. Local conversions depend on TZ, so
 * each test that checks them sets a zone first.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/frame/DeviceClock.h"

namespace {

using engine::DateTimeParts;
using engine::DeviceClock;
using namespace std::chrono;

class DeviceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) oldTz = tz;
    }
    // The clock is reset first, then TZ is restored or removed. tzset() is needed because changing
    // the environment variable alone does not refresh the C library's zone data.
    void TearDown() override {
        DeviceClock::ResetToReal();
        if (oldTz) {
            ::setenv("TZ", oldTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // POSIX zone rules need no zone database on the machine.
    static void UseZone(const char* tz) { ::setenv("TZ", tz, 1); }

    // sys_days gives midnight UTC of the date and the rest is added as durations, so the result
    // does not depend on TZ.
    static DeviceClock::TimePoint Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return time_point_cast<system_clock::duration>(sys_days{year{y} / mo / d} + hours{h} + minutes{mi} +
                                                       seconds{s} + milliseconds{ms});
    }

    // Empty when TZ was not set at all, which TearDown must tell apart from a TZ set to an empty
    // string.
    std::optional<std::string> oldTz;
};

// Compares only the date and time fields; tests check offset, daylight flag, weekday and day of
// year themselves. EXPECT lets one failure report every field that differs.
void ExpectParts(const DateTimeParts& p, int y, int mo, int d, int h, int mi, int s, int ms) {
    EXPECT_EQ(p.year, y);
    EXPECT_EQ(p.month, mo);
    EXPECT_EQ(p.day, d);
    EXPECT_EQ(p.hour, h);
    EXPECT_EQ(p.minute, mi);
    EXPECT_EQ(p.second, s);
    EXPECT_EQ(p.millisecond, ms);
}

TEST_F(DeviceClockTest, FixedOffsetAndSourceReplaceTheRealClock) {
    const auto fixed = Utc(2024, 3, 10, 8, 30, 0, 500);
    DeviceClock::SetFixedTime(fixed);
    EXPECT_EQ(DeviceClock::UtcNow(), fixed);
    // The half second is dropped: 08:30:00.500 gives the whole second 1710059400.
    EXPECT_EQ(DeviceClock::UnixSeconds(), 1710059400);
    UseZone("UTC0");
    ExpectParts(DeviceClock::LocalNow(), 2024, 3, 10, 8, 30, 0, 500);

    // The offset takes over from the fixed time and is added to the real clock, so now minus
    // UtcNow() is about 172800 seconds. The tolerance of 5 covers the time between the two reads.
    DeviceClock::SetTimeOffset(hours{-48});
    EXPECT_NEAR(duration<double>(system_clock::now() - DeviceClock::UtcNow()).count(), 48 * 3600.0, 5.0);

    int calls = 0;
    // The counter proves that the source is called once per UtcNow(), with no cached value. It is
    // captured by reference, so the source must be replaced before this test returns.
    DeviceClock::SetTimeSource([&] { return fixed + seconds{++calls}; });
    EXPECT_EQ(DeviceClock::UtcNow(), fixed + seconds{1});
    EXPECT_EQ(DeviceClock::UtcNow(), fixed + seconds{2});

    DeviceClock::ResetToReal();
    EXPECT_NEAR(duration<double>(system_clock::now() - DeviceClock::UtcNow()).count(), 0.0, 5.0);
}

TEST_F(DeviceClockTest, TickCountInjectionAndWrap) {
    DeviceClock::SetFixedTickCount(0xFFFFFFF0u);
    const std::uint32_t before = DeviceClock::TickCount();
    std::uint32_t ticks = 5;
    // From 0xFFFFFFF0 it takes 16 ticks to reach zero and 5 more to reach 5, hence 21.
    DeviceClock::SetTickSource([&] { return ticks; });
    // Across the wrap, the signed 32-bit difference still reads forward time.
    EXPECT_EQ(static_cast<std::int32_t>(DeviceClock::TickCount() - before), 21);
    // 0xFFFFFF00 lies 240 below the first reading, so the signed difference is -240 and not a huge
    // forward jump.
    ticks = 0xFFFFFF00u;
    EXPECT_LT(static_cast<std::int32_t>(DeviceClock::TickCount() - before), 0);  // counter restarted

    DeviceClock::ResetToReal();
    const std::uint32_t a = DeviceClock::TickCount();
    const std::uint32_t b = DeviceClock::TickCount();
    EXPECT_GE(static_cast<std::int32_t>(b - a), 0);
}

TEST_F(DeviceClockTest, LocalPartsFollowTheZone) {
    const auto winter = Utc(2024, 1, 15, 12, 0, 0, 250);
    const auto summer = Utc(2024, 7, 4, 2, 30, 0);

    UseZone("UTC0");
    auto p = DeviceClock::ToLocal(winter);
    ExpectParts(p, 2024, 1, 15, 12, 0, 0, 250);
    EXPECT_EQ(p.utcOffsetSeconds, 0);

    // POSIX offsets count hours west of UTC, so EST5 is UTC-5. Daylight time runs from the second
    // Sunday of March to the first Sunday of November. UseZone does not call tzset(), so the clock
    // itself has to notice the change.
    UseZone("EST5EDT,M3.2.0,M11.1.0");  // changing TZ at run time must take effect
    p = DeviceClock::ToLocal(winter);
    ExpectParts(p, 2024, 1, 15, 7, 0, 0, 250);
    EXPECT_EQ(p.utcOffsetSeconds, -5 * 3600);
    EXPECT_FALSE(p.isDst);
    // 02:30 UTC minus 4 hours is 22:30 on 3 July.
    p = DeviceClock::ToLocal(summer);  // back across midnight, into the day before
    ExpectParts(p, 2024, 7, 3, 22, 30, 0, 0);
    EXPECT_EQ(p.utcOffsetSeconds, -4 * 3600);
    EXPECT_TRUE(p.isDst);
    EXPECT_EQ(p.dayOfWeek, 3);  // Wednesday
    // Day of year counts from 1: 182 days up to the end of June in a leap year, plus 3.
    EXPECT_EQ(p.dayOfYear, 185);

    // The winter time carries 250 ms, so the round trip must keep milliseconds as well as pick the
    // right offset for each season.
    EXPECT_EQ(DeviceClock::FromLocal(DeviceClock::ToLocal(winter)), winter);
    EXPECT_EQ(DeviceClock::FromLocal(DeviceClock::ToLocal(summer)), summer);

    // The minus sign means east of UTC, so 02:30 becomes 10:30 on the same day.
    UseZone("CST-8");  // a device in China
    p = DeviceClock::ToLocal(summer);
    ExpectParts(p, 2024, 7, 4, 10, 30, 0, 0);
    EXPECT_EQ(p.utcOffsetSeconds, 8 * 3600);
}

TEST_F(DeviceClockTest, UtcPartsAndBack) {
    struct Case {
        DeviceClock::TimePoint time;
        DateTimeParts parts;
    };
    // After the milliseconds come the weekday, with Sunday as 0, and the day of year. One
    // millisecond before the epoch must round down to 23:59:59.999 of the previous day, not toward
    // zero.
    const Case cases[] = {
        {Utc(1970, 1, 1, 0, 0, 0), {1970, 1, 1, 0, 0, 0, 0, 4, 1, 0, false}},
        {DeviceClock::TimePoint{} - milliseconds{1}, {1969, 12, 31, 23, 59, 59, 999, 3, 365, 0, false}},
        {Utc(2024, 2, 29, 23, 59, 59, 7), {2024, 2, 29, 23, 59, 59, 7, 4, 60, 0, false}},
        {Utc(2038, 1, 19, 3, 14, 8), {2038, 1, 19, 3, 14, 8, 0, 2, 19, 0, false}},  // past 32-bit time_t
    };
    for (const auto& c : cases) {
        const auto p = DeviceClock::ToUtc(c.time);
        SCOPED_TRACE(std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day));
        ExpectParts(p, c.parts.year, c.parts.month, c.parts.day, c.parts.hour, c.parts.minute, c.parts.second,
                    c.parts.millisecond);
        EXPECT_EQ(p.dayOfWeek, c.parts.dayOfWeek);
        EXPECT_EQ(p.dayOfYear, c.parts.dayOfYear);
        EXPECT_EQ(DeviceClock::FromUtc(p), c.time);
    }
    // Out-of-range fields roll over.
    EXPECT_EQ(DeviceClock::FromUtc({2023, 13, 1, 0, 0, 0, 0}), Utc(2024, 1, 1, 0, 0, 0));
    // Day 32 of January is 1 February, and hour 24 moves it on to 2 February.
    EXPECT_EQ(DeviceClock::FromUtc({2024, 1, 32, 24, 0, 0, 0}), Utc(2024, 2, 2, 0, 0, 0));
    // Month 0 is the December before, so the year drops to 2023.
    EXPECT_EQ(DeviceClock::FromUtc({2024, 0, 1, 0, 0, 0, 0}), Utc(2023, 12, 1, 0, 0, 0));
}

// A TimePoint holds about 1677-2262; dates outside are clamped to its ends, not overflowed
// (this runs under UBSan in the asan build).
TEST_F(DeviceClockTest, DatesOutsideTheRepresentableRangeAreClamped) {
    UseZone("UTC0");
    // The two-second margins accept a result close to either end of the range, not only the exact
    // limit.
    const auto earliest = DeviceClock::TimePoint::min() + seconds{2};
    const auto latest = DeviceClock::TimePoint::max() - seconds{2};
    // The extreme int years check that the arithmetic on the year itself does not overflow before
    // the clamp.
    for (int y : {1, 1000, 1600, -5000, 2147483647, -2147483647}) {
        SCOPED_TRACE(y);
        DateTimeParts parts;
        parts.year = y;
        const auto utc = DeviceClock::FromUtc(parts);
        const auto local = DeviceClock::FromLocal(parts);
        if (y < 1970) {
            EXPECT_LT(utc, earliest);
            EXPECT_LT(local, earliest);
        } else {
            EXPECT_GT(utc, latest);
            EXPECT_GT(local, latest);
        }
        // A clamped value must still convert back to a year inside the range.
        EXPECT_GE(DeviceClock::ToUtc(utc).year, 1677);
        EXPECT_LE(DeviceClock::ToUtc(local).year, 2262);
    }
    // The year is ordinary here and the day count alone leaves the range. The negative
    // milliseconds take back only about 25 days, so the result stays at the upper end.
    DateTimeParts far;
    far.year = 2000;
    far.day = 2147483647;
    far.millisecond = -2147483647;
    EXPECT_GT(DeviceClock::FromUtc(far), latest);
    // An early date inside the range must come back unchanged, so clamping does not catch it.
    ExpectParts(DeviceClock::ToUtc(DeviceClock::FromUtc(DateTimeParts{1700, 3, 4, 5, 6, 7, 8})), 1700, 3, 4, 5, 6, 7,
                8);
}

}  // namespace
