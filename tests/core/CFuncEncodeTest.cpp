/*
 * Pins the exact output of CFunc's Base64, MD5 and identifier helpers, using fixed vectors where
 * the result is constant and checks on parts of the string where it depends on time or random
 * draws. Base64 is tested in both directions, for text and for bytes, and damaged input must come
 * back as nullopt with a warning. The identifier tests touch process-wide state, namely the record
 * counter, the device clock and the random generator, so they set it before drawing an ID.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "core/CFunc.h"
#include "engine/frame/DeviceClock.h"
#include "engine/system/Random.h"

namespace {

TEST(CFuncBase64, ModifiedAlphabetVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // The alphabet is standard Base64 with three swaps: "_" for "+", "|" for "/" and "@" for the
    // "=" padding. "aa?aa>a" shows all three, as its standard form is YWE/YWE+YQ==.
    const Case cases[] = {
        {"", ""},
        {"ab", "YWI@"},
        {"aa?aa>a", "YWE|YWE_YQ@@"},
        {"f", "Zg@@"},
        {"fo", "Zm8@"},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"没有钱", "5rKh5pyJ6ZKx"},
        {"{\"user_0\":{\"uid\":\"a-b\"}}", "eyJ1c2VyXzAiOnsidWlkIjoiYS1iIn19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(CFunc::EncodeBase64(c.plain), c.encoded);
        EXPECT_EQ(CFunc::DecodeBase64(c.encoded), c.plain);
    }
}

TEST(CFuncBase64, BytesUseTheSameAlphabet) {
    const std::vector<std::uint8_t> bytes{0xFB, 0xFF};
    // FB FF splits into the six-bit values 62, 63 and 60, which hit both swapped symbols and then
    // "8", with one "@" to fill the group.
    EXPECT_EQ(CFunc::EncodeBase64(bytes), "_|8@");
    EXPECT_EQ(CFunc::DecodeBase64Bytes("_|8@"), bytes);

    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(CFunc::DecodeBase64Bytes(CFunc::EncodeBase64(all)), all);
    EXPECT_EQ(CFunc::EncodeBase64(std::vector<std::uint8_t>{}), "");
}

TEST(CFuncBase64, PlainBase64AndLineBreaksAreRead) {
    EXPECT_EQ(CFunc::DecodeBase64("YWE/YWE+YQ=="), "aa?aa>a");
    EXPECT_EQ(CFunc::DecodeBase64("Zm9v\r\nYmFy"), "foobar");
}

TEST(CFuncBase64, DamagedTextIsAFailureNotData) {
    // These used to come back as the text after the character swaps, as if decoded.
    const char* damaged[] = {"YWI", "YW@I", "Y@@@", "YW*I", "not base64!", "YWI@YWI@", "YWI@YWI@@"};
    // The rows break different rules: a length that is no multiple of four, padding before data,
    // three padding marks, a foreign character, and data after the padding.
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_EQ(CFunc::DecodeBase64(text), std::nullopt);
        EXPECT_EQ(CFunc::DecodeBase64Bytes(text), std::nullopt);
        // One warning comes from each of the two decoders; the capture is created per row, so
        // counts do not add up across rows.
        EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
    }
}

// Text decoding still succeeds here, but the original byte is lost; DecodeBase64Bytes is the form
// that keeps arbitrary bytes.
TEST(CFuncBase64, InvalidUtf8DecodesToReplacementMarks) {
    // The bytes 61 FF: "a" and a byte that starts no UTF-8 character.
    EXPECT_EQ(CFunc::DecodeBase64("Yf8@"), "a\xEF\xBF\xBD");
}

TEST(CFuncMD5, Rfc1321Vectors) {
    struct Case {
        const char* text;
        const char* digest;
    };
    // The last two texts, 62 and 80 bytes long, need a second 64-byte block once MD5 adds its
    // padding and length, so they cover carrying state between blocks.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(CFunc::CommonMD5(c.text), c.digest) << c.text;
}

TEST(CFuncIds, RecordIdCounterRunsFrom001To991) {
    // The counter outlives a single call, so without this reset earlier IDs in the same process
    // would shift the expected "001".
    CFunc::ResetRecordCounter();
    const std::string first = CFunc::GetRecordID();
    ASSERT_EQ(first.size(), 17u);
    EXPECT_EQ(first.substr(14), "001");
    for (char c : first) EXPECT_TRUE(c >= '0' && c <= '9');
    std::string id;
    for (int i = 2; i <= 991; ++i) id = CFunc::GetRecordID();
    EXPECT_EQ(id.substr(14), "991");
    EXPECT_EQ(CFunc::GetRecordID().substr(14), "001");  // the 992nd
}

TEST(CFuncIds, AlbumIdJoinsTimeRandomAccountAndTemplate) {
    // The clock is frozen so that the stamp taken here and the one inside each ID cannot fall in
    // different seconds.
    engine::DeviceClock::SetFixedTime(engine::DeviceClock::TimePoint(std::chrono::seconds(1709618400)));
    const std::string stamp = DateTime::Now().ToString("yyyyMMddHHmmss");
    struct Case {
        std::int64_t cid;
        const char* uid;
        const char* templateName;
        const char* tail;  // after the time and the two random digits
    };
    // A positive cid is the account; otherwise the uid is used without its hyphens. A long account
    // becomes its first nine characters plus its last digit, so 1234567890123 gives 123456789 and
    // 3. The template is cut to ten characters, not bytes, as the Chinese row shows.
    const Case cases[] = {
        {12345, "ignored-when-cid-is-set", "Cake", "-12345-Cake"},
        {1234567890123, "", "CakeTemplateLong", "-1234567893-CakeTempla"},
        {0, "1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d", "T", "-1a2b3c4d56-T"},
        {-5, "ab-cd", "", "-abcd-"},
        {0, "abcdefghijk", "x", "-abcdefghi0-x"},  // no digit: the last one counts as 0
        {7, "", "一二三四五六七八九十十一", "-7-一二三四五六七八九十"},
    };
    for (const auto& c : cases) {
        const std::string id = CFunc::GetAlbumID(c.templateName, c.cid, c.uid);
        ASSERT_GE(id.size(), 16u) << id;
        EXPECT_EQ(id.substr(0, 14), stamp);
        const int drawn = std::stoi(id.substr(14, 2));
        EXPECT_GE(drawn, 10);
        EXPECT_LE(drawn, 98);
        EXPECT_EQ(id.substr(16), c.tail) << id;
    }
    // The two digits come from the seeded generator.
    engine::Random::InitState(3);
    const std::string first = CFunc::GetAlbumID("Cake", 1, "");
    engine::Random::InitState(3);
    EXPECT_EQ(CFunc::GetAlbumID("Cake", 1, ""), first);
    engine::DeviceClock::ResetToReal();
}

TEST(CFuncIds, EndNumber) {
    struct Case {
        const char* text;
        int where;
        int digit;
    };
    // Positions count digits from the end and skip other characters: in "ab12c3" the second is 2.
    // Positions below 1 act as 1, and one past the first digit gives 0.
    const Case cases[] = {
        {"ab12c3", 1, 3}, {"ab12c3", 2, 2}, {"ab12c3", 3, 1}, {"ab12c3", 4, 0},
        {"ab12c3", 0, 3}, {"ab12c3", -5, 3}, {"", 1, 0},      {"a-b-c", 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CFunc::Get_EndNumber(c.text, c.where), c.digit) << c.text << " " << c.where;
}

TEST(CFuncIds, LayerIdAndJsonFormat) {
    EXPECT_EQ(CFunc::getLayerID("line12"), 12);
    EXPECT_EQ(CFunc::getLayerID("block7line"), 7);
    EXPECT_EQ(CFunc::getLayerID("bllineock5"), 5);  // removing "line" leaves "block"
    EXPECT_EQ(CFunc::getLayerID("layer"), 0);
    // Only the "\r\n" pair is removed; a lone "\n" or "\r" stays.
    EXPECT_EQ(CFunc::JsonFormat("{\r\n\"a\":1\n}\r"), "{\"a\":1\n}\r");
}

TEST(CFuncIds, ConvertDateTimeIntCountsFromTheEpoch) {
    EXPECT_EQ(CFunc::ConvertDateTimeInt(DateTime::FromUnixUtc(0).value()), 0);
    EXPECT_EQ(CFunc::ConvertDateTimeInt(DateTime::FromUnixUtc(86400 * 3 + 17).value()), 86400 * 3 + 17);
}

}  // namespace
