// The local identity-number test of the identity check and the birthday a passed check stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IdentityNumbers.h"
#include "core/CFunc.h"
#include "services/AddictionPreventionUI.h"

namespace {

std::string WithCheck(const std::string& first17) { return test::WithCheckCharacter(first17); }

// A different, wrong check character.
std::string WithWrongCheck(const std::string& first17) {
    const std::string good = WithCheck(first17);
    return first17 + (good.back() == '0' ? '1' : '0');
}

TEST(IdentityNumber, TheStandardsExamplesAndTheCheckDigit) {
    struct Case {
        std::string number;
        int expected;
    };
    const std::vector<Case> cases = {
        {"11010519491231002X", 1},  // the standard's own example
        {"11010519491231002x", 1},  // lower-case x
        {"110105194912310021", -4},
        {WithCheck("44030419900307123"), 1},
        {WithWrongCheck("44030419900307123"), -4},
        {WithCheck("91000019991231000"), 1},  // abroad
        // Pattern first: 15-character numbers, letters, an X before the end, lengths.
        {"110105491231002", -1},
        {"1101051949123100", -1},
        {"11010519491231002XX", -1},
        {"1101051949123100X2", -1},
        {"A1010519491231002X", -1},
        {"11010519491231002Y", -1},
        {"", -1},
        {"１10105194912310021", -1},  // a full-width digit is no ASCII digit
    };
    for (const auto& c : cases) EXPECT_EQ(CFunc::CheckCidInfo(c.number), c.expected) << c.number;
}

TEST(IdentityNumber, RegionCodesOutsideTheTableAreRefused) {
    const std::vector<int> listed = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43,
                                     44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 71, 81, 82, 91};
    for (int region = 0; region < 100; ++region) {
        const std::string code =
            std::string(1, static_cast<char>('0' + region / 10)) + static_cast<char>('0' + region % 10);
        const std::string number = WithCheck(code + "010519900307123");
        const bool inTable = std::find(listed.begin(), listed.end(), region) != listed.end();
        EXPECT_EQ(CFunc::CheckCidInfo(number), inTable ? 1 : -2) << number;
    }
}

TEST(IdentityNumber, BirthDatesMustBeRealDays) {
    struct Case {
        const char* date;  // yyyyMMdd
        int expected;
    };
    const Case cases[] = {
        {"20000229", 1},   // leap year divisible by 400
        {"20040229", 1},   // leap year
        {"19000229", -3},  // not a leap year: divisible by 100
        {"20010229", -3}, {"20230230", -3}, {"19900431", -3}, {"19901301", -3}, {"19900001", -3},
        {"19900100", -3}, {"00000101", -3}, {"19991231", 1},  {"29991231", 1},  // not compared with today
    };
    for (const auto& c : cases) {
        const std::string number = WithCheck(std::string("110105") + c.date + "123");
        EXPECT_EQ(CFunc::CheckCidInfo(number), c.expected) << c.date;
    }
}

TEST(IdentityNumber, TheConfirmedBirthdayMustBeAPastOrPresentDay) {
    struct Case {
        const char* digits;
        const char* expected;  // "" for refused
    };
    const Case cases[] = {
        {"20090104", "2009-01-04"}, {"20270104", "2027-01-04"},  // today
        {"20270105", ""},                                        // tomorrow
        {"20000229", "2000-02-29"}, {"20010229", ""},           {"2009014", ""}, {"200901045", ""},
        {"2009-1-4", ""},           {"abcdefgh", ""},           {"", ""},        {"00000101", ""},
    };
    for (const auto& c : cases) {
        const auto text = AddictionPreventionUI::BirthdayText(c.digits, 2027, 1, 4);
        EXPECT_EQ(text.value_or(""), c.expected) << c.digits;
    }
}

}  // namespace
