#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/AsciiText.h"
#include "engine/web/Url.h"

namespace {

using engine::Url;

TEST(Url, CasesOfTheOneAddressRule) {
    struct Case {
        std::string text;
        bool parses;
        bool safe;  // https, or http to this machine, with no user part
        std::string host = "";
        int port = 0;
    };
    const std::vector<Case> cases = {
        {"https://game.example.com/api/db?tp=save", true, true, "game.example.com"},
        {"HTTPS://GAME.Example.COM:8443", true, true, "game.example.com", 8443},
        {"https://xn--bcher-kva.example/", true, true, "xn--bcher-kva.example"},
        {"http://127.0.0.1:8080/Corvanthelume/res", true, true, "127.0.0.1", 8080},
        {"http://127.1.2.3", true, true, "127.1.2.3"},
        {"http://localhost:9/x", true, true, "localhost", 9},
        {"http://LocalHost/", true, true, "localhost"},
        {"http://[::1]/", true, true, "[::1]"},
        {"http://[::1]:9000/x", true, true, "[::1]", 9000},
        {"http://[0:0:0:0:0:0:0:1]/", true, true, "[0:0:0:0:0:0:0:1]"},
        {"http://127.0.0.1:1/", true, true, "127.0.0.1", 1},
        {"http://127.0.0.1:65535/", true, true, "127.0.0.1", 65535},
        // A user part reads like a name to a person; the host is what follows the '@'.
        {"https://user@evil.example/", true, false, "evil.example"},
        {"https://user:secret@evil.example/", true, false, "evil.example"},
        {"https://@evil.example/", true, false, "evil.example"},
        {"http://localhost@evil.example/", true, false, "evil.example"},
        {"http://127.0.0.1:80@evil.example/", true, false, "evil.example"},
        {"http://user@127.0.0.1/", true, false, "127.0.0.1"},
        // Names that only start like this machine, and other machines.
        {"http://127.0.0.1.evil.example/", true, false, "127.0.0.1.evil.example"},
        {"http://localhost.evil.example/", true, false, "localhost.evil.example"},
        {"http://evil.example#@127.0.0.1/", true, false, "evil.example"},
        {"http://evil.example?@127.0.0.1", true, false, "evil.example"},
        {"http://game.example.com/", true, false, "game.example.com"},
        {"http://10.0.0.1/", true, false, "10.0.0.1"},
        {"http://128.0.0.1/", true, false, "128.0.0.1"},
        {"http://0.0.0.0/", true, false, "0.0.0.0"},
        {"http://127.0.0.256/", true, false, "127.0.0.256"},
        {"http://[::2]/", true, false, "[::2]"},
        {"http://[::ffff:127.0.0.1]/", true, false, "[::ffff:127.0.0.1]"},
        {"ftp://127.0.0.1/", true, false, "127.0.0.1"},
        // Not addresses at all.
        {"https://a b/", false, false},
        {"https://x\\y/", false, false},
        {"http://127.0.0.1\\@evil.example/", false, false},
        {"https://cdn.example.com/a b", false, false},
        {"https://example.com/\tx", false, false},
        {"https://example.com\n", false, false},
        {"http://localhost:abc/", false, false},
        {"http://127.0.0.1:99999/", false, false},
        {"http://127.0.0.1:0/", false, false},
        {"http://127.0.0.1:/", false, false},
        {"http://127.0.0.1:-1/", false, false},
        {"http://127.0.0.1:8080:9/", false, false},
        {"http://[::1/", false, false},
        {"http://[::1]x/", false, false},
        {"http://[evil.example]/", false, false},
        {"http://[fe80::1%25eth0]/", false, false},
        {"https://exa%6dple.com/", false, false},
        {"https://ex\xc3\xa4mple.com/", false, false},
        {"https://", false, false},
        {"https:///path", false, false},
        {"file:///etc/passwd", false, false},
        {"game.example.com/api", false, false},
        {"https:/game.example.com", false, false},
        {"://game.example.com", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::Parse(c.text);
        EXPECT_EQ(url.has_value(), c.parses);
        EXPECT_EQ(Url::IsHttpsOrLoopback(c.text), c.safe);
        if (!url) continue;
        EXPECT_EQ(url->IsHttpsOrLoopback(), c.safe);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
    }
}

TEST(Url, PartsAsWritten) {
    const auto url = Url::Parse("HTTPS://Ann:Pw@Game.Example.com:8443/Api/Db?tp=Save#Top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_TRUE(url->hasUser());
    EXPECT_EQ(url->user(), "Ann:Pw");
    EXPECT_EQ(url->host(), "game.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->rest(), "/Api/Db?tp=Save#Top");
    EXPECT_FALSE(url->IsHttpsOrLoopback());

    const auto plain = Url::Parse("http://127.0.0.1");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasUser());
    EXPECT_EQ(plain->rest(), "");
}

TEST(Url, LoopbackHostsAsABindAddressNamesThem) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"localhost", true},
        {"LOCALHOST", true},
        {"::1", true},
        {"[::1]", true},
        {"0::1", true},
        {"127.0.0", false},
        {"127.0.0.1.evil.example", false},
        {"127.0.0.1 ", false},
        {"0.0.0.0", false},
        {"::", false},
        {"[::1", false},
        {"localhost.", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::IsLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(Url, LogTextHidesTheUserPart) {
    EXPECT_EQ(Url::ForLog("https://ann:secret@evil.example/x?a=b@c"), "https://***@evil.example/x?a=b@c");
    EXPECT_EQ(Url::ForLog("https://a@b@evil.example"), "https://***@evil.example");
    EXPECT_EQ(Url::ForLog("not a url: secret@x"), "***@x");
    EXPECT_EQ(Url::ForLog("https://game.example.com/a@b"), "https://game.example.com/a@b");
}

TEST(AsciiText, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(engine::AsciiText::Lower("HTTP://Ab-Z@[]09"), "http://ab-z@[]09");
    // UTF-8 bytes pass through: "ÄÖ" stays as it is, whatever the locale says.
    EXPECT_EQ(engine::AsciiText::Lower("\xc3\x84\xc3\x96X"), "\xc3\x84\xc3\x96x");
    EXPECT_TRUE(engine::AsciiText::EqualsIgnoreCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(engine::AsciiText::EqualsIgnoreCase("Content-Type", "Content-Typ"));
    EXPECT_FALSE(engine::AsciiText::EqualsIgnoreCase("\xc3\x84", "\xc3\xa4"));
    EXPECT_TRUE(engine::AsciiText::StartsWithIgnoreCase("HTTPS://x", "https://"));
    EXPECT_FALSE(engine::AsciiText::StartsWithIgnoreCase("http", "https://"));
}

}  // namespace
