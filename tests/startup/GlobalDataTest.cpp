/*
 * Checks how the process-wide server addresses are set, joined and refused. One test follows a
 * base address into the resource root, the other runs a table of addresses through the allow check
 * and then shows what the setters keep after a refusal. Both change shared state, so the fixture
 * restores the defaults after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "startup/globalData.h"
#include "support/EngineFixture.h"

namespace {

class GlobalDataTest : public EngineFixture {
protected:
    void TearDown() override {
        globalData::ResetToDefaults();
        EngineFixture::TearDown();
    }
};

TEST_F(GlobalDataTest, TheResourceRootIsTheBaseAndTheLanguageFolder) {
    EXPECT_TRUE(globalData::defaultResUrl().ends_with("/Corvanthelume/res"));
    EXPECT_TRUE(globalData::setResUrl(globalData::defaultResUrl(), "en_android"));
    EXPECT_EQ(globalData::resUrl(), globalData::defaultResUrl() + "/en_android");
    EXPECT_TRUE(globalData::setResUrl("https://cdn.example.com/res", "zh_android"));
    EXPECT_EQ(globalData::resUrl(), "https://cdn.example.com/res/en_android");
    // The slash that ends the base is not doubled when the path is joined on.
    EXPECT_TRUE(globalData::SetContentServerBase("http://127.0.0.1:4567/"));
    EXPECT_EQ(globalData::defaultResUrl(), "http://127.0.0.1:4567/Corvanthelume/res");
}

TEST_F(GlobalDataTest, OnlyHttpsOrLoopbackAddressesAreTaken) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cdn.example.com/res", true},
        {"HTTPS://cdn.example.com:8443", true},
        {"http://127.0.0.1:8080/Corvanthelume/res", true},
        {"http://127.1.2.3", true},
        {"http://localhost:9000/x", true},
        {"http://[::1]:9000/x", true},
        {"http://cdn.example.com/res", false},
        {"http://192.168.1.5/res", false},
        {"http://127.0.0.1.evil.com/res", false},
        {"http://localhost@evil.com/res", false},
        {"http://127.0.0.1:80x/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc", false},
        {"https://", false},
        {"https://cdn.example.com/a b", false},
        {"https://cdn.example.com\\res", false},
        {"", false},
        {"https://user@evil.example/", false},
        {"https://x\\y/", false},
        {"http://localhost:abc/", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://[::1]/", true},
    };
    for (const auto& c : cases) EXPECT_EQ(globalData::IsAllowedServerUrl(c.url), c.allowed) << c.url;

    // A good root goes in first, because a refusal must leave it in place; setWebUrl below differs
    // and ends up empty.
    ASSERT_TRUE(globalData::setResUrl("https://good.example.com", "en_android"));
    EXPECT_FALSE(globalData::setResUrl("http://evil.example.com", "en_android"));
    EXPECT_EQ(globalData::resUrl(), "https://good.example.com/en_android");
    EXPECT_TRUE(Logged(engine::LogType::Error, "refused resource root"));
    ASSERT_TRUE(globalData::setWebUrl("https://game.example.com"));
    EXPECT_FALSE(globalData::setWebUrl("http://evil.example.com"));
    EXPECT_EQ(globalData::webUrl(), "") << "a refused address turns uploads off, with no fallback";
    globalData::ResetToDefaults();
    EXPECT_EQ(globalData::webUrl(), "") << "no built-in address";
}

}  // namespace
