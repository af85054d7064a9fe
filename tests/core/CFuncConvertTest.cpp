/*
 * Checks how the CFunc conversions turn text, JSON values and numbers into integers, reals and
 * dates, and back into text. Several tests walk a table of inputs and compare exact results, with
 * the failing row named in the output. In the numeric tests, input that is unreadable or does not
 * fit the target gives 0, not a partial value. JSON values go through their text first, so the
 * text rules decide their results too, while dates fall back to the current time.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "core/CFunc.h"

namespace {

using nlohmann::json;

TEST(CFuncConvert, IntegerTexts) {
    struct Case {
        const char* text;
        int int16;
        int int32;
        long long int64;
    };
    // Each width is judged on its own: 32768 is 0 as int16 but is kept as int32 and int64, and
    // 9223372036854775808, one past the int64 maximum, is 0 in all three. Outer blanks and one
    // sign are accepted; a fraction, exponent or hex prefix spoils the whole text, so "12.5" is 0
    // and not 12.
    const Case cases[] = {
        {"12", 12, 12, 12},
        {" 12\t", 12, 12, 12},
        {"+7", 7, 7, 7},
        {"-3", -3, -3, -3},
        {"12.5", 0, 0, 0},
        {"1e3", 0, 0, 0},
        {"0x10", 0, 0, 0},
        {"+-1", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"1 2", 0, 0, 0},
        {"32767", 32767, 32767, 32767},
        {"32768", 0, 32768, 32768},
        {"-32768", -32768, -32768, -32768},
        {"2147483648", 0, 0, 2147483648LL},
        {"-2147483648", 0, INT_MIN, -2147483648LL},
        {"9223372036854775807", 0, 0, 9223372036854775807LL},
        {"9223372036854775808", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CFunc::ObjToInt16(c.text), c.int16);
        EXPECT_EQ(CFunc::ObjToInt32(std::string(c.text)), c.int32);
        EXPECT_EQ(CFunc::ObjToInt64(std::string_view(c.text)), c.int64);
    }
}

TEST(CFuncConvert, RealTexts) {
    struct Case {
        const char* text;
        double d;
        float f;
    };
    // 3.5e38 fits a double but exceeds the largest float, about 3.4e38, so f is 0. 1e400 exceeds
    // both and gives 0, not infinity.
    const Case cases[] = {
        {"2.5", 2.5, 2.5f},     {" -1e3 ", -1000.0, -1000.0f}, {".5", 0.5, 0.5f}, {"+4", 4.0, 4.0f},
        {"0.1", 0.1, 0.1f},     {"abc", 0, 0},                 {"", 0, 0},        {"1,000", 0, 0},
        {"1e400", 0, 0},        {"3.5e38", 3.5e38, 0},          {"12.5x", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CFunc::ObjToDouble(c.text), c.d);
        EXPECT_EQ(CFunc::ObjToFloat(c.text), c.f);
    }
}

TEST(CFuncConvert, JsonMembersConvertThroughTheirText) {
    EXPECT_EQ(CFunc::ObjToInt32(json(5)), 5);
    EXPECT_EQ(CFunc::ObjToInt32(json("12")), 12);
    // A whole double passes the integer rules because its text carries no fraction; 12.5 keeps one
    // and is refused.
    EXPECT_EQ(CFunc::ObjToInt32(json(5.0)), 5);
    EXPECT_EQ(CFunc::ObjToInt32(json(12.5)), 0);
    EXPECT_EQ(CFunc::ObjToInt32(json(nullptr)), 0);
    EXPECT_EQ(CFunc::ObjToInt32(json(true)), 0);
    EXPECT_EQ(CFunc::ObjToInt64(json(4294967296LL)), 4294967296LL);
    EXPECT_EQ(CFunc::ObjToFloat(json(0.25)), 0.25f);
    EXPECT_EQ(CFunc::ObjToDouble(json("1.5")), 1.5);

    EXPECT_EQ(CFunc::ObjToStr(json(nullptr)), "");
    EXPECT_EQ(CFunc::ObjToStr(json("x")), "x");
    EXPECT_EQ(CFunc::ObjToStr(json(12.5)), "12.5");
    EXPECT_EQ(CFunc::ObjToStr(json(1e20)), "1E+20");
    EXPECT_EQ(CFunc::ObjToStr(json(-3)), "-3");
    EXPECT_EQ(CFunc::ObjToStr(json::array({1, 2})), "[1,2]");
    EXPECT_EQ(CFunc::ObjToStr(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(CFunc::ObjToStr(7), "7");
    EXPECT_EQ(CFunc::ObjToStr(true), "true");
}

TEST(CFuncConvert, DoubleToInt32RoundsHalfToEven) {
    struct Case {
        double in;
        int out;
    };
    // The range applies to the rounded value: 2147483647.4 rounds to INT_MAX and is kept,
    // 2147483647.5 ties to the even 2147483648 and no longer fits, and -2147483648.5 ties to
    // INT_MIN and is kept.
    const Case cases[] = {
        {2.5, 2},          {3.5, 4},         {-2.5, -2},          {2.4999, 2},        {-0.6, -1},
        {2147483647.4, INT_MAX}, {2147483647.5, 0}, {-2147483648.5, INT_MIN}, {-2147483649.0, 0}, {1e10, 0},
        {NAN, 0},          {INFINITY, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CFunc::ObjToInt32(c.in), c.out) << c.in;
    EXPECT_EQ(CFunc::ObjToInt32(7), 7);  // an int takes the number overload
}

TEST(CFuncConvert, FloatToInt100) {
    EXPECT_EQ(CFunc::FloatToInt100(1.239f, 100.0f), 123);
    // The product is floored, not cut toward zero; truncation would give 0 here.
    EXPECT_EQ(CFunc::FloatToInt100(-0.5f, 1.0f), -1);
    EXPECT_EQ(CFunc::FloatToInt100(2.999f, 1.0f), 2);
    EXPECT_EQ(CFunc::FloatToInt100(0.125f, 8.0f), 1);
    EXPECT_EQ(CFunc::FloatToInt100(1e10f, 1.0f), 0);
}

TEST(CFuncConvert, NumberText) {
    struct Case {
        double in;
        const char* text;
    };
    // Plain digits hold up to 1e14 and down to 0.0001 in these rows; 1e15 and 0.00001 switch to an
    // exponent with a sign and two digits.
    const Case cases[] = {
        {0, "0"},           {12.5, "12.5"},   {-2.5, "-2.5"},         {1e20, "1E+20"},   {1e14, "100000000000000"},
        {1e15, "1E+15"},    {0.0001, "0.0001"}, {0.00001, "1E-05"},   {1.5e-7, "1.5E-07"}, {123.456, "123.456"},
        {NAN, "NaN"},       {-INFINITY, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(CFunc::NumberText(c.in), c.text) << c.text;
    // A float needs its own short text: widened to double, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(CFunc::NumberText(0.1f), "0.1");
    EXPECT_EQ(CFunc::NumberText(1234.6f), "1234.6");
    EXPECT_EQ(CFunc::NumberText(16777216.0f), "16777216");
}

TEST(CFuncConvert, DateTexts) {
    const DateTime d = CFunc::ObjToDateTime("2024-03-05 14:07:09");
    EXPECT_EQ(CFunc::DateTime2Str(d), "2024-03-05 14:07:09");
    EXPECT_EQ(CFunc::DateTime2Str(CFunc::ObjToDateTime(json("2023/1/2 3:04"))), "2023-01-02 03:04:00");
}

TEST(CFuncConvert, DateWithoutValueOrUnreadableIsTheGameClock) {
    LogCapture log;
    // The fallback time is taken inside the calls, so clock readings on both sides bound it
    // however long they run.
    const auto before = DateTime::Now();
    const DateTime fromNull = CFunc::ObjToDateTime(json(nullptr));
    const DateTime fromBad = CFunc::ObjToDateTime("not a date");
    const auto after = DateTime::Now();
    EXPECT_GE(fromNull, before);
    EXPECT_LE(fromNull, after);
    EXPECT_GE(fromBad, before);
    EXPECT_LE(fromBad, after);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);  // only the unreadable text is reported
}

}  // namespace
