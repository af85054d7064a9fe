/*
 * Tests DateTime from its tick arithmetic up to parsing, formatting and time zones. Values count
 * 100-nanosecond ticks from the start of year 1 and hold local time, so a text with a zone is
 * converted when it is parsed. The factories, Parse and AddSeconds return an empty optional when
 * the result is not a valid date. Tests that depend on the zone hold a FixedZone for their whole
 * body, since TZ belongs to the process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/DateTime.h"

namespace {

// Runs the test body in a fixed zone and puts the old one back.
class FixedZone {
public:
    explicit FixedZone(const char* tz) {
        // The value is copied into a string because the pointer from getenv may not survive the
        // setenv below.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // The C library picks up the changed TZ through tzset, so it follows each change, here and
        // in the destructor.
        tzset();
    }
    ~FixedZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    // A copy would restore the old zone a second time, possibly while another FixedZone is in
    // force.
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;

private:
    // Empty when TZ was not set, which differs from TZ set to an empty text; the destructor then
    // removes the variable.
    std::optional<std::string> old_;
};

TEST(DateTime, PartsAndTicks) {
    EXPECT_EQ(DateTime().Ticks(), 0);
    const auto epoch = DateTime::FromParts(1970, 1, 1);
    ASSERT_TRUE(epoch);
    // 719162 days lie between 0001-01-01 and 1970-01-01, and each has 864000000000 ticks.
    EXPECT_EQ(epoch->Ticks(), 621355968000000000LL);
    const auto d = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 1234567);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Year(), 2024);
    EXPECT_EQ(d->Month(), 2);
    EXPECT_EQ(d->Day(), 29);
    EXPECT_EQ(d->Hour(), 23);
    EXPECT_EQ(d->Minute(), 59);
    EXPECT_EQ(d->Second(), 58);
    // The last argument counts ticks within the second, so 1234567 is 123.4567 ms and the getter
    // drops the rest.
    EXPECT_EQ(d->Millisecond(), 123);
    EXPECT_EQ(d->ToString("yyyyMMddHHmmss.fff"), "20240229235958.123");
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9999999)->Ticks(), DateTime::MaxTicks);
}

TEST(DateTime, InvalidPartsAreRefused) {
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2024, 13, 1));
    EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 24));
    EXPECT_FALSE(DateTime::FromTicks(-1));
    // The last second of year 9999 plus one passes MaxTicks, so the sum is refused and does not
    // wrap.
    EXPECT_FALSE(DateTime::FromParts(9999, 12, 31, 23, 59, 59)->AddSeconds(1));
    EXPECT_FALSE(DateTime().AddSeconds(NAN));
    EXPECT_EQ(DateTime::FromParts(2024, 12, 31, 23, 59, 30)->AddSeconds(45.5)->ToString("yyyy-MM-dd HH:mm:ss.fff"),
              "2025-01-01 00:00:15.500");
}

TEST(DateTime, ParsesLocalTexts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Outer blanks, slashes, single digits and a "T" separator are accepted; missing seconds or a
    // missing time read as zero.
    const Case cases[] = {
        {"2024-03-05 14:07:09", "2024-03-05 14:07:09.000"},
        {"  2024/3/5 4:07 ", "2024-03-05 04:07:00.000"},
        {"2024-03-05T14:07:09.125", "2024-03-05 14:07:09.125"},
        {"2024-03-05", "2024-03-05 00:00:00.000"},
    };
    for (const auto& c : cases) {
        const auto d = DateTime::Parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->ToString("yyyy-MM-dd HH:mm:ss.fff"), c.expected) << c.text;
    }
}

TEST(DateTime, ZonedTextsBecomeLocalTime) {
    FixedZone zone("XST-8");  // eight hours east of UTC, no daylight saving
    struct Case {
        const char* text;
        const char* local;
    };
    // The offset is taken off to reach UTC, then the local eight hours are added: 01:07:09-0500 is
    // 06:07:09 UTC and 14:07:09 here. The second row crosses midnight into 6 March.
    const Case cases[] = {
        {"Tue, 05 Mar 2024 06:07:09 GMT", "2024-03-05 14:07:09"},
        {"5 Mar 2024 20:00:00 GMT", "2024-03-06 04:00:00"},
        {"2024-03-05T06:07:09Z", "2024-03-05 14:07:09"},
        {"2024-03-05 06:07:09 UTC", "2024-03-05 14:07:09"},
        {"2024-03-05T14:07:09+08:00", "2024-03-05 14:07:09"},
        {"2024-03-05T01:07:09-0500", "2024-03-05 14:07:09"},
    };
    for (const auto& c : cases) {
        const auto d = DateTime::Parse(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->ToString(), c.local) << c.text;
    }
    EXPECT_EQ(DateTime::FromUnixUtc(0)->ToString(), "1970-01-01 08:00:00");
}

TEST(DateTime, RefusesWhatIsNotADate) {
    for (const char* text : {"", "today", "2024-13-01", "2024-02-30 10:00", "2024-03-05 25:00", "2024-03-05 10:00 XYZ",
                             "Tue, 05 Foo 2024 06:07:09 GMT", "20240305", "2024-03-05 10:00:00 +99:00"}) {
        EXPECT_FALSE(DateTime::Parse(text)) << text;
    }
}

TEST(DateTime, NowIsTheLocalClock) {
    FixedZone zone("XST-8");
    const std::time_t before = std::time(nullptr);
    const DateTime now = DateTime::Now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, *DateTime::FromUnixUtc(before));
    // std::time drops the fraction that Now may hold, so the upper bound needs one more second:
    // 10.7 must pass when after reads 10.
    EXPECT_LE(now, *DateTime::FromUnixUtc(after + 1));
}

// Zones before standard time had offsets with seconds; the text holds whole minutes. Reading back
// what was written in the device's own zone must give the same local time, not one drifted by the
// lost seconds on every save and load.
TEST(DateTime, AnOffsetWithSecondsDoesNotDriftOnEachSaveAndLoad) {
    FixedZone zone("LMT-0:19:32");  // +00:19:32 all year
    const DateTime start = *DateTime::FromParts(1800, 5, 6, 7, 8, 9);
    DateTime current = start;
    for (int i = 0; i < 5; ++i) {
        // The text can say only +00:19 for an offset of 00:19:32. Plain conversion would move the
        // time 32 seconds later in each round, 160 after five; an offset that matches the zone's
        // own in whole minutes must keep the local time.
        const auto back = DateTime::Parse(current.ToString("yyyy-MM-ddTHH:mm:ss") + "+00:19");
        ASSERT_TRUE(back);
        current = *back;
    }
    EXPECT_EQ(current.ToString(), start.ToString());
    // Another offset is still another zone: converted as before.
    EXPECT_EQ(DateTime::Parse("1800-05-06T07:08:09+00:00")->ToString(), "1800-05-06 07:27:41");
}

}  // namespace
