/*
 * Checks helpers for time cycles, text, file names, picture types, byte scrambling and MD5 against
 * fixed inputs. They are called directly, without an engine fixture. Where a bad input should be
 * logged, a LogCapture is created before that call and its count compared afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LogCapture.h"
#include "core/Fun.h"

namespace {

// The time parts default to midnight. The parts must form a real date, since value() needs a
// result to unwrap.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s).value();
}

TEST(FunText, TimeCycleNumbersDays) {
    // The result is the number of whole cycles of the given length in seconds, so with 86400 it
    // changes only at midnight.
    const int day = Fun::TimeCycle(At(2024, 3, 5, 0, 0, 0), 86400);
    EXPECT_EQ(Fun::TimeCycle(At(2024, 3, 5, 23, 59, 59), 86400), day);
    EXPECT_EQ(Fun::TimeCycle(At(2024, 3, 6, 0, 0, 0), 86400), day + 1);
    // Days since 0001-01-01.
    EXPECT_EQ(Fun::TimeCycle(At(1970, 1, 1), 86400), 719162);
    // 59 s is less than one cycle of 60 s, so the result rounds down to 0.
    EXPECT_EQ(Fun::TimeCycle(At(1, 1, 1, 0, 0, 59), 60), 0);
}

TEST(FunText, TimeCycleBackInvertsTimeCycle) {
    EXPECT_EQ(Fun::TimeCycleBack(719162, 86400), At(1970, 1, 1));
    LogCapture log;
    // A negative cycle gives the default DateTime and one warning.
    EXPECT_EQ(Fun::TimeCycleBack(-1, 86400), DateTime());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

TEST(FunText, TimeCycleOfSizeZeroIsLoggedNotACrash) {
    LogCapture log;
    EXPECT_EQ(Fun::TimeCycle(At(2024, 1, 1), 0), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST(FunText, ShowHMS) {
    EXPECT_EQ(Fun::showHMS(0), "00:00:00");
    // 3725 = 1 x 3600 + 2 x 60 + 5.
    EXPECT_EQ(Fun::showHMS(3725), "01:02:05");
    // Hours neither wrap at 24 nor stop at two digits.
    EXPECT_EQ(Fun::showHMS(100 * 3600 + 59), "100:00:59");
}

TEST(FunText, GetFileName) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Only the last extension is removed, and a dot in a directory name does not count: "a.b/c"
    // gives "c".
    const Case cases[] = {
        {"a/b/c.txt", "c"}, {"c.txt", "c"}, {"ui/atlas.main.sa", "atlas.main"}, {"a.b/c", "c"}, {"a/b/c", "c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fun::GetFileName(c.path), c.name) << c.path;
}

TEST(FunText, TextLengthCountsWideCharactersTwice) {
    EXPECT_EQ(Fun::TextLength(""), 0);
    EXPECT_EQ(Fun::TextLength("abc"), 3);
    // Each UTF-16 unit outside ASCII counts 2, so three such characters give 6 and an emoji of two
    // units gives 4.
    EXPECT_EQ(Fun::TextLength("没有钱"), 6);
    EXPECT_EQ(Fun::TextLength("é"), 2);
    EXPECT_EQ(Fun::TextLength("a\xF0\x9F\x8D\x94"), 5);  // a and an emoji of two UTF-16 units
    EXPECT_EQ(Fun::TextLength("a\xFF"), 3);              // a broken byte reads as U+FFFD
}

TEST(FunText, GetPicType) {
    const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8'};
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G'};
    EXPECT_EQ(Fun::GetPicType(gif), "GIF");
    EXPECT_EQ(Fun::GetPicType(png), "");
    LogCapture log;
    // One byte is too short to judge, so the answer is empty and an error is logged.
    EXPECT_EQ(Fun::GetPicType(std::vector<std::uint8_t>{'G'}), "");
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST(FunText, WordFilterFindsNothing) {
    // The word list is shared beyond this test, so it is emptied again at the end.
    Fun::szBadChar = {"bad"};
    EXPECT_EQ(Fun::HaveShieldTxt("a bad word", 0), -1);
    EXPECT_EQ(Fun::GetShieldTxt("a bad word", "*"), "a bad word");
    Fun::szBadChar.clear();
}

TEST(FunText, ScramblersAreInverses) {
    // All 256 byte values are used, so no value can fail to come back unnoticed.
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    const auto original = bytes;
    Fun::dllJia(bytes);
    EXPECT_NE(bytes, original);
    // The bytes are changed in place and the same vector is returned, which is why a copy was kept
    // for comparison.
    EXPECT_EQ(&Fun::dllJie(bytes), &bytes);
    EXPECT_EQ(bytes, original);
}

TEST(FunText, Md5SumMatchesCommonMD5) {
    EXPECT_EQ(Fun::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Fun::Md5Sum("没有钱"), CFunc::CommonMD5("没有钱"));
}

}  // namespace
