// Blocking requests keep to the same doors as the others: responders answer them from memory and
// the memory-only switch keeps them in the process. Web warnings never carry a query or user part.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/system/Log.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebResponse.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using engine::Url;
using engine::WebRequest;
using engine::WebRequests;
using engine::WebResponse;
using engine::WebResult;

class BlockingResponder : public ::testing::Test {
protected:
    void SetUp() override {
        server_.server().Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("{\"from\":\"socket\"}", "application/json");
        });
        server_.server().Get(".*", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("socket", "text/plain");
        });
        ASSERT_TRUE(server_.Start());
    }

    test::LocalHttpServer server_;
    std::atomic<int> hits_{0};
    WebRequests client_;
};

TEST_F(BlockingResponder, AResponderAnswersBeforeTheCallReturnsAndNoSocketOpens) {
    std::vector<std::string> seen;
    client_.AddResponder(server_.Url("/eid"), [&](const WebRequest& r) {
        seen.push_back(r.url());
        return WebResponse{200, {{"X-From", "memory"}}, "{\"code\":\"0\"}"};
    });
    auto request = WebRequest::Post(server_.Url("/eid/check?idcard=1&name=a"), "");
    int called = 0;
    request->SetCallback([&](WebRequest& r) {
        ++called;
        EXPECT_EQ(r.text(), "{\"code\":\"0\"}");
    });
    ASSERT_TRUE(client_.SendBlocking(request));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_EQ(request->GetResponseHeader("x-from").value_or(""), "memory");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], server_.Url("/eid/check?idcard=1&name=a"));
    EXPECT_EQ(hits_.load(), 0);
    EXPECT_EQ(client_.Pending(), 0u);

    // Outside the prefix the transfer goes out as before.
    auto other = WebRequest::Get(server_.Url("/other"));
    ASSERT_TRUE(client_.SendBlocking(other));
    EXPECT_EQ(other->text(), "socket");
    EXPECT_EQ(hits_.load(), 1);
}

TEST_F(BlockingResponder, OutcomesFromMemoryAreThoseOfATransfer) {
    struct Case {
        const char* name;
        WebResponse reply;
        WebResult result;
        long code;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"error status keeps its body",
         {403, {}, "{\"code\":\"1\"}"},
         WebResult::ProtocolError,
         403,
         "{\"code\":\"1\"}"},
        {"time-out", {200, {}, "late", WebResult::Timeout}, WebResult::Timeout, 0, ""},
        {"refused", {200, {}, "x", WebResult::ConnectionError}, WebResult::ConnectionError, 0, ""},
        {"no status", {0, {}, "x"}, WebResult::ConnectionError, 0, ""},
    };
    for (const auto& c : cases) {
        const int id = client_.AddResponder(server_.Url("/case"), [&](const WebRequest&) { return c.reply; });
        auto request = WebRequest::Get(server_.Url("/case"));
        ASSERT_TRUE(client_.SendBlocking(request)) << c.name;
        EXPECT_EQ(request->result(), c.result) << c.name;
        EXPECT_EQ(request->responseCode(), c.code) << c.name;
        EXPECT_EQ(request->text(), c.body) << c.name;
        client_.RemoveResponder(id);
    }
    // A responder that gives no answer is a host where nothing listens.
    client_.AddResponder(server_.Url("/none"), [](const WebRequest&) { return std::optional<WebResponse>(); });
    auto none = WebRequest::Get(server_.Url("/none"));
    ASSERT_TRUE(client_.SendBlocking(none));
    EXPECT_EQ(none->result(), WebResult::ConnectionError);
    EXPECT_EQ(hits_.load(), 0);
}

TEST_F(BlockingResponder, MemoryOnlyKeepsAProbeFromALiveLoopbackServer) {
    client_.SetMemoryOnly(true);
    auto probe = WebRequest::Post(server_.Url("/eid/check"), "");
    int called = 0;
    probe->SetCallback([&](WebRequest&) { ++called; });
    ASSERT_TRUE(client_.SendBlocking(probe));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(probe->result(), WebResult::ConnectionError);
    EXPECT_TRUE(probe->text().empty());
    EXPECT_EQ(hits_.load(), 0);

    // A responder still answers under memory only.
    client_.AddResponder(server_.Url("/eid"), [](const WebRequest&) { return WebResponse{200, {}, "ok"}; });
    auto answered = WebRequest::Post(server_.Url("/eid/check"), "");
    ASSERT_TRUE(client_.SendBlocking(answered));
    EXPECT_EQ(answered->text(), "ok");
    EXPECT_EQ(hits_.load(), 0);
}

TEST(WebAddressForWarnings, DropsUserQueryAndFragment) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"https://eid.example/eid/check?idcard=110101199003070011&name=%E5%BC%A0", "https://eid.example/eid/check"},
        {"https://ann:secret@evil.example/x?a=b@c", "https://evil.example/x"},
        {"https://a@b@evil.example", "https://evil.example"},
        {"https://host.example/p#token=abc", "https://host.example/p"},
        {"https://host.example?client_secret=s@x://y", "https://host.example"},
        {"http://127.0.0.1:8080/a/b", "http://127.0.0.1:8080/a/b"},
        {"https://game.example.com/a@b", "https://game.example.com/a@b"},
        {"ftp://me:pw@files.example/f?k=v", "ftp://files.example/f"},
        {"not a url: secret@x?y", "x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::WithoutQueryOrUser(c.text), c.expected) << c.text;
}

TEST(WebAddressForWarnings, WebWarningsLogNoQueryOrUserPart) {
    std::vector<std::string> lines;
    const int id = engine::Log::Subscribe(
        [&](const std::string& condition, const std::string&, engine::LogType) { lines.push_back(condition); });
    WebRequests client;
    client.SetMemoryOnly(true);

    auto refused = WebRequest::Get("ftp://user:pass-word@files.example/f?access_token=tok-123");
    client.SendBlocking(refused);
    client.Send(WebRequest::Get("file://me:pass-word@host/etc?client_secret=sec-456"));
    auto sent = WebRequest::Get("https://user:pass-word@api.example/share-id/?access_token=tok-123");
    sent->SetBody("ignored");
    client.Send(sent);
    sent->SetHeader("X-Late", "1");
    client.Send(sent);
    auto insecure = WebRequest::Get("https://api.example/x?client_secret=sec-456");
    insecure->SetVerifyTls(false);
    client.SendBlocking(insecure);
    client.Poll();
    engine::Log::Unsubscribe(id);

    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("pass-word"), std::string::npos) << line;
        EXPECT_EQ(line.find("tok-123"), std::string::npos) << line;
        EXPECT_EQ(line.find("sec-456"), std::string::npos) << line;
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
    }
}

}  // namespace
