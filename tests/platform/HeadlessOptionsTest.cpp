/*
 * Checks how command-line arguments become a HeadlessOptions value, and which ones are refused.
 * Parse returns an optional: on success the fields are read from it, on failure it is empty and
 * the error text says why. ParseClockStart is also tested alone, since it accepts two notations
 * for one moment.
 */
#include <gtest/gtest.h>

#include "platform/HeadlessOptions.h"

using platform::HeadlessOptions;

namespace {

TEST(HeadlessOptions, ParsesEveryOption) {
    std::string error;
    // Mixes the two spellings, "--data=d" and "--content c". The value "-7" starts with a dash and
    // must still be taken as the seed, not as another option.
    auto o = HeadlessOptions::Parse({"--content", "c", "--data=d", "--seconds", "12.5", "--seed", "-7", "--realtime",
                                     "--log", "l.txt", "--frames", "300", "--input", "i.json", "--server", "http://x"},
                                    error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->contentFolder, "c");
    EXPECT_EQ(o->dataFolder, "d");
    EXPECT_DOUBLE_EQ(*o->seconds, 12.5);
    EXPECT_EQ(o->seed, -7);
    EXPECT_TRUE(o->realtime);
    EXPECT_EQ(o->logFile, "l.txt");
    EXPECT_EQ(*o->frames, 300);
    EXPECT_EQ(o->inputFile, "i.json");
    EXPECT_EQ(o->serverBase, "http://x");
}

TEST(HeadlessOptions, RejectsBadArguments) {
    // Numbers must be used up to the last character, so "10x" and "1.5" are no frame counts, and
    // 99999999999 is beyond the range of a seed. "--content" alone lacks its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds", "abc"}, {"--seconds", "-1"}, {"--seconds", "nan"}, {"--frames", "1.5"},
        {"--seed", "99999999999"}, {"--content"}, {"--bogus"}, {"--frames", "10x"},
        // An empty path or address is refused rather than taken as "the default".
        {"--data", ""}, {"--data="}, {"--content", ""}, {"--content="}, {"--server", ""}, {"--server="},
        {"--log", ""}, {"--input="},
    };
    for (auto& args : bad) {
        // Fresh for each row, so a non-empty text can only come from this call.
        std::string error;
        EXPECT_FALSE(HeadlessOptions::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(HeadlessOptions, ClockStartTakesAUtcTimeOrUnixSeconds) {
    const struct {
        const char* text;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"0", 0},
        {"1798450200", 1798450200},
        {"2026-12-28T09:30:00Z", 1798450200},
        {"1970-01-01T00:00:00Z", 0},
        {"2028-02-29T23:59:59Z", 1835481599},  // a leap day
        {"-1", std::nullopt},
        {"2026-02-30T00:00:00Z", std::nullopt},  // no such day: not rolled into March
        {"2026-12-28T24:00:00Z", std::nullopt},
        {"2026-12-28T09:30:00", std::nullopt},  // the zone must be said
        {"2026-12-28 09:30:00Z", std::nullopt},
        {"2026-1-28T09:30:00ZZ", std::nullopt},
        {"+026-12-28T09:30:00Z", std::nullopt},
        {"1969-12-31T23:59:59Z", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // 2026-12-28 is day 20815 after 1970-01-01: 20815 * 86400 + 34200 for 09:30 gives 1798450200.
    // The "ZZ" and "+026" rows have the same 20 characters as a valid time, so a check of the
    // length alone would let them through.
    for (const auto& c : cases) EXPECT_EQ(HeadlessOptions::ParseClockStart(c.text), c.seconds) << c.text;

    std::string error;
    auto o = HeadlessOptions::Parse({"--clock-start=2026-12-28T09:30:00Z", "--dump", "records.json"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->clockStart, 1798450200);
    EXPECT_EQ(o->dumpFile, "records.json");
    EXPECT_FALSE(HeadlessOptions::Parse({"--clock-start", "soon"}, error));
    // The message must name the option, so that the user can tell which argument was refused.
    EXPECT_NE(error.find("--clock-start"), std::string::npos);
    EXPECT_FALSE(HeadlessOptions::Parse({"--dump="}, error));
}

TEST(HeadlessOptions, DefaultsAreReproducible) {
    std::string error;
    auto o = HeadlessOptions::Parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->seed, 1);
    EXPECT_FALSE(o->seconds);
    EXPECT_FALSE(o->realtime);
    // Unset is distinct from 0, which is a valid start meaning the epoch itself.
    EXPECT_FALSE(o->clockStart);
    EXPECT_TRUE(o->dumpFile.empty());
}

}  // namespace
