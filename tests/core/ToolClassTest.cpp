/*
 * Checks the short money texts of ToolClass in both directions: numbers to text such as "12.3K",
 * and text back to numbers. The last test joins the two and bounds what the rounding loses.
 * LogCapture shows whether a text was read silently or with a warning.
 */
#include <gtest/gtest.h>

#include <climits>

#include "LogCapture.h"
#include "core/ToolClass.h"

namespace {

TEST(ToolClassMoney, ValueConvert) {
    struct Case {
        int value;
        const char* shown;
    };
    // Shortening starts at 10000 and keeps one decimal without a trailing zero: 10050 is 10.05
    // thousand and shows as "10.1K", while 10049 shows as "10K". Negative values stay unshortened.
    const Case cases[] = {
        {0, "0"},           {9999, "9999"},        {10000, "10K"},   {10050, "10.1K"},  {10049, "10K"},
        {12345, "12.3K"},   {1234567, "1234.6K"},  {99999, "100K"},  {99949, "99.9K"},  {1000000, "1000K"},
        {-5, "-5"},         {-20000, "-20000"},    {INT_MAX, "2147483.8K"}  // single precision all the way,
    };
    for (const auto& c : cases) EXPECT_EQ(ToolClass::ValueConvert(c.value), c.shown) << c.value;
}

TEST(ToolClassMoney, NumFullToSimpleAndRound) {
    // Rounding to 1000 does not bring in the K, because the value itself is still below a
    // thousand.
    EXPECT_EQ(ToolClass::NumFullToSimple(999.95f, 1), "1000");
    EXPECT_EQ(ToolClass::NumFullToSimple(12345.0f, 2), "12.35K");
    EXPECT_EQ(ToolClass::NumFullToSimple(1234.0f, 0), "1K");
    EXPECT_FLOAT_EQ(ToolClass::Round(2.345f, 2), 2.35f);
    // The half goes up to -1.2 here, not away from zero to -1.3.
    EXPECT_FLOAT_EQ(ToolClass::Round(-1.25f, 1), -1.2f);
    EXPECT_FLOAT_EQ(ToolClass::Round(7.0f, 0), 7.0f);
}

TEST(ToolClassMoney, NumSimpleToFull) {
    struct Case {
        const char* shown;
        float value;
    };
    // A suffix that is not a known unit is dropped without a warning, so "5X" reads as 5.
    const Case cases[] = {
        {"9999", 9999.0f}, {"10K", 10000.0f},    {"5X", 5.0f},       {"12.3K", 12300.0f}, {"1000K", 1000000.0f},
        {"1.5M", 1.5e6f},  {"2B", 2e9f},         {"1T", 1e12f},      {"-3", -3.0f},       {"5万", 5.0f},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FLOAT_EQ(ToolClass::NumSimpleToFull(c.shown), c.value) << c.shown;
        EXPECT_TRUE(log.entries.empty()) << c.shown;
    }
}

TEST(ToolClassMoney, UnreadableShownTextGivesZeroAndAWarning) {
    for (const char* text : {"", "K", "abcK", "1.2.3", "x9"}) {
        LogCapture log;
        EXPECT_EQ(ToolClass::NumSimpleToFull(text), 0.0f) << text;
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1) << text;
    }
}

TEST(ToolClassMoney, ShownValuesReadBackCloseToTheValue) {
    for (int v : {0, 7, 9999, 10000, 12345, 99999, 123456, 1000000, 54321987}) {
        const float back = ToolClass::NumSimpleToFull(ToolClass::ValueConvert(v));
        // One decimal of K is a step of 100, so rounding may be off by 50: 12345 becomes "12.3K"
        // and reads back as 12300, 45 short. The small share of v covers float precision. Up to
        // 9999 the value must come back exactly.
        EXPECT_NEAR(back, static_cast<float>(v), v > 9999 ? 50.0f + v * 1e-6f : 0.0f) << v;
    }
}

}  // namespace
