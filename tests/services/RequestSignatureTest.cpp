// Request signatures and the percent-encoding beside them.
#include <gtest/gtest.h>

#include <string>

#include "core/CFunc.h"
#include "engine/system/StoredSettings.h"
#include "services/APIValidation.h"
#include "support/GameFixture.h"

namespace {

// Pins down how requests are signed: the entries are sorted by name, written as "name=value" with
// nothing between them, followed by the stored key, and hashed with MD5. The fixture stores the
// key after the base set-up and deletes it before the base tear-down, so the signing code and the
// expected digests work from the same key. The query builders are checked with it, while the
// percent-encoding test is a plain table that needs no fixture.
class RequestSignature : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::StoredSettings::SetString(APIValidation::kSecretKeyKey, kKey);
    }
    void TearDown() override {
        engine::StoredSettings::DeleteKey(APIValidation::kSecretKeyKey);
        GameFixture::TearDown();
    }
    static constexpr const char* kKey = "k3y0signing0key0planted0value0aa";
};

TEST_F(RequestSignature, SignsTheEntriesByNameWhateverTheirOrder) {
    APIValidation::Params ba{{"b", "2"}, {"a", "1"}};
    APIValidation::Params ab{{"a", "1"}, {"b", "2"}};
    const std::string expected = CFunc::CommonMD5(std::string("a=1b=2") + kKey);
    EXPECT_EQ(APIValidation::CalSig(ba), expected);
    EXPECT_EQ(APIValidation::CalSig(ab), expected);
    // With no entries the hashed text is the key alone.
    EXPECT_EQ(APIValidation::CalSig({}), CFunc::CommonMD5(kKey));

    // By byte, not by culture: upper case before lower case, "_" between them, longer after.
    APIValidation::Params mixed{{"b", "1"}, {"B", "2"}, {"a_b", "3"}, {"a", "4"}, {"ab", "5"}, {"Z", "6"}};
    // The bytes decide: B is 0x42, Z 0x5A and a 0x61. "a" comes before its own extensions, and
    // "a_b" before "ab" because "_" (0x5F) is below "b" (0x62).
    EXPECT_EQ(APIValidation::CalSig(mixed), CFunc::CommonMD5(std::string("B=2Z=6a=4a_b=3ab=5b=1") + kKey));
    const auto sorted = APIValidation::DictionarySort(mixed);
    ASSERT_EQ(sorted.size(), 6u);
    EXPECT_EQ(sorted.front().first, "B");
    EXPECT_EQ(sorted.back().first, "b");
}

TEST_F(RequestSignature, TheQueryKeepsTheMapsOrderAndEndsWithTheSign) {
    APIValidation::Params params{{"b", "2"}, {"a", "1"}};
    const std::string query = APIValidation::GetUrlParas(params);
    EXPECT_EQ(query, "b=2&a=1&sign=" + CFunc::CommonMD5(std::string("a=1b=2") + kKey));
    // GetUrlParas adds "sign" to the caller's own map, so two entries become three and a second
    // call with that map would be refused.
    EXPECT_EQ(params.size(), 3u);

    // A map that already holds "sign" is refused and left as it was.
    APIValidation::Params signedAlready{{"sign", "forged"}, {"a", "1"}};
    EXPECT_EQ(APIValidation::GetUrlParas(signedAlready), "");
    EXPECT_EQ(signedAlready.size(), 2u);
    EXPECT_EQ(*signedAlready.get(std::string("sign")), "forged");

    EXPECT_EQ(APIValidation::GetUrl(nullptr), "");
    EXPECT_EQ(APIValidation::GetUrl(APIValidation::Params{}), "");
    // Only the avatar is encoded; the rest goes in as the caller made it.
    APIValidation::Params values{{"name", "a b"}, {"avatar", "https://x/a b.png"}, {"url", "https%3A%2F%2Fy"}};
    // The url value arrives already encoded; encoding it again would turn its "%3A" into "%253A".
    EXPECT_EQ(APIValidation::GetUrl(values), "name=a b&avatar=https%3A%2F%2Fx%2Fa%20b.png&url=https%3A%2F%2Fy");
}

TEST(PercentEncoding, UnreservedCharactersStayEverythingElseIsEncoded) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a b/c", "a%20b%2Fc"},
        {"ABCXYZabcxyz0189-_~.", "ABCXYZabcxyz0189-_~."},
        {"张", "%E5%BC%A0"},
        {"é", "%C3%A9"},
        {"😀", "%F0%9F%98%80"},
        {"a&b=c?d#e+f%", "a%26b%3Dc%3Fd%23e%2Bf%25"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CFunc::WSQUrlEncode(c.text), c.expected) << c.text;
}

}  // namespace
