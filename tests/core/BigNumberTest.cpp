#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "core/Fun.h"

namespace {

struct Big {
    float m;
    int e;
};

struct OpCase {
    const char* name;
    Big now;
    Big arg;
    int result;
    Big expected;
};

void ExpectBig(float m, int e, Big expected) {
    EXPECT_FLOAT_EQ(m, expected.m);
    EXPECT_EQ(e, expected.e);
}

TEST(FunBigNumber, CheckENormalises) {
    struct Case {
        Big in;
        Big out;
    };
    const Case cases[] = {
        {{25.0f, 0}, {2.5f, 1}},   {{0.5f, 2}, {5.0f, 1}},     {{1.0f, 3}, {1.0f, 3}},
        {{9.5f, 3}, {9.5f, 3}},    {{-25.0f, 0}, {-2.5f, 1}},  {{-1.0f, 4}, {-1.0f, 4}},
        {{1234.5f, 2}, {1.2345f, 5}}, {{0.001f, 0}, {1.0f, -3}},
        {{0.0f, 7}, {0.0f, 0}},    {{-0.0f, 3}, {0.0f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.m << "e" << c.in.e);
        float m = -99;
        int e = -99;
        EXPECT_EQ(Fun::checkE(c.in.m, c.in.e, m, e), 1);
        ExpectBig(m, e, c.out);
    }
}

TEST(FunBigNumber, CheckELogsANonNumberAndKeepsIt) {
    LogCapture log;
    float m = 0;
    int e = 0;
    EXPECT_EQ(Fun::checkE(NAN, 4, m, e), 1);
    EXPECT_TRUE(std::isnan(m));
    EXPECT_EQ(e, 4);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, engine::LogType::Error);
    EXPECT_EQ(log.entries[0].text, "error float(e)NaN");
}

TEST(FunBigNumber, Add) {
    const OpCase cases[] = {
        {"same exponent", {5, 3}, {7, 3}, 1, {1.2f, 4}},
        {"larger addend", {5, 3}, {2, 5}, 1, {2.05f, 5}},
        {"smaller addend", {1, 4}, {5, 3}, 1, {1.5f, 4}},
        {"to zero", {0, 0}, {5, 3}, 1, {5, 3}},
        {"zero addend keeps the value", {5, 3}, {0, 9}, 1, {5, 3}},
        {"negative addend is refused", {5, 3}, {-1, 2}, 0, {5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float m = -99;
        int e = -99;
        EXPECT_EQ(Fun::addE(c.now.m, c.now.e, c.arg.m, c.arg.e, m, e), c.result);
        ExpectBig(m, e, c.expected);
    }
}

TEST(FunBigNumber, Subtract) {
    const OpCase cases[] = {
        {"to exactly zero", {5, 3}, {5, 3}, 1, {0, 0}},
        {"more than there is", {5, 3}, {6, 3}, 0, {5, 3}},
        {"larger exponent", {5, 3}, {1, 4}, 0, {5, 3}},
        {"smaller exponent", {1, 4}, {5, 3}, 1, {5, 3}},
        {"same exponent", {7, 3}, {2, 3}, 1, {5, 3}},
        {"zero amount", {5, 3}, {0, 2}, 1, {5, 3}},
        {"negative amount", {5, 3}, {-1, 0}, 0, {5, 3}},
        // An unnormalised minuend is read as its normal form (5, 3).
        {"unnormalised minuend", {50, 2}, {1, 3}, 1, {4, 3}},
        // A zero that kept an exponent used to pass the check and go negative.
        {"zero with an exponent", {0, 7}, {5, 3}, 0, {0, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float m = -99;
        int e = -99;
        EXPECT_EQ(Fun::subE(c.now.m, c.now.e, c.arg.m, c.arg.e, m, e), c.result);
        ExpectBig(m, e, c.expected);
        EXPECT_GE(m, 0.0f);
    }
}

TEST(FunBigNumber, CanSub) {
    EXPECT_EQ(Fun::canSub(5, 3, 5, 3), 1);
    EXPECT_EQ(Fun::canSub(5, 3, 5.5f, 3), 0);
    EXPECT_EQ(Fun::canSub(1, 4, 9, 3), 1);
    EXPECT_EQ(Fun::canSub(5, 3, -1, 0), 0);
    EXPECT_EQ(Fun::canSub(0, 7, 5, 3), 0);
    EXPECT_EQ(Fun::canSub(0, 7, 0, 0), 1);
}

TEST(FunBigNumber, RepeatedSpendingNeverGoesNegative) {
    float m = 1;
    int e = 4;
    int spent = 0;
    while (Fun::subE(m, e, 3, 3, m, e) == 1) ++spent;
    EXPECT_EQ(spent, 3);
    EXPECT_FLOAT_EQ(m, 1.0f);
    EXPECT_EQ(e, 3);
}

TEST(FunBigNumber, MultiplyAndDivide) {
    float m = 0;
    int e = 0;
    Fun::multiplyE(2, 3, 5, 4, m, e);
    ExpectBig(m, e, {1, 8});
    Fun::divideE(1, 3, 4, 0, m, e);
    ExpectBig(m, e, {2.5f, 2});
}

TEST(FunBigNumber, MoneyToABC) {
    struct Case {
        Big in;
        const char* text;
    };
    const Case cases[] = {
        {{1.5f, 2}, "150"},      {{1.2345f, 4}, "12.35k"}, {{1, 3}, "1k"},     {{5.99f, 0}, "5"},
        {{9.87654f, 6}, "9.877m"}, {{1, 15}, "1aa"},       {{2, 2042}, "200zz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Fun::moneyToABC(c.in.m, c.in.e), c.text);
    }
}

TEST(FunBigNumber, MoneyToABCPastTheLastUnitWarns) {
    LogCapture log;
    EXPECT_EQ(Fun::moneyToABC(1, 2043), "1E+2043");
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

TEST(FunBigNumber, UnitTable) {
    const auto& units = Fun::bigUnit();
    ASSERT_EQ(units.size(), 681u);
    EXPECT_EQ(units[0], "");
    EXPECT_EQ(units[1], "k");
    EXPECT_EQ(units[4], "t");
    EXPECT_EQ(units[5], "aa");
    EXPECT_EQ(units[30], "az");
    EXPECT_EQ(units[31], "ba");
    EXPECT_EQ(units[680], "zz");
}

}  // namespace
