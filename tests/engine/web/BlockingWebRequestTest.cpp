#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using engine::WebRequest;
using engine::WebRequests;
using engine::WebResult;
using namespace std::chrono_literals;

class BlockingWebRequest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Post("/check", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Seen", req.get_header_value("X-Key"));
            res.set_content("{\"ok\":" + req.body + "}", "application/json");
        });
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_header("X-Reason", "refused");
            res.set_content("{\"error\":\"name and number do not match\"}", "application/json");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // At most 2 s, so the server always stops.
            for (int i = 0; i < 400 && !release_; ++i) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server_.Start());
    }
    void TearDown() override { release_ = true; }

    test::LocalHttpServer server_;
    std::atomic<bool> release_{false};
    WebRequests client_;
};

TEST_F(BlockingWebRequest, ReturnsStatusHeadersAndTheWholeBodyBeforeItReturns) {
    auto request = WebRequest::Post(server_.Url("/check"), "1");
    request->SetHeader("X-Key", "abc");
    int called = 0;
    request->SetCallback([&](WebRequest& r) {
        ++called;
        EXPECT_EQ(r.result(), WebResult::Success);
    });
    ASSERT_TRUE(client_.SendBlocking(request));
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "{\"ok\":1}");
    EXPECT_EQ(request->GetResponseHeader("x-seen").value_or(""), "abc");
    EXPECT_EQ(client_.Pending(), 0u);

    // Sent once only.
    EXPECT_FALSE(client_.SendBlocking(request));
    EXPECT_FALSE(client_.SendBlocking(nullptr));
}

TEST_F(BlockingWebRequest, ErrorStatusesKeepTheirBodyAndTimeOutsEndTheWait) {
    for (int status : {400, 403, 500}) {
        auto request = WebRequest::Get(server_.Url("/status/" + std::to_string(status)));
        ASSERT_TRUE(client_.SendBlocking(request));
        EXPECT_EQ(request->result(), WebResult::ProtocolError) << status;
        EXPECT_EQ(request->responseCode(), status);
        EXPECT_EQ(request->text(), "{\"error\":\"name and number do not match\"}") << status;
        EXPECT_EQ(request->GetResponseHeader("X-Reason").value_or(""), "refused");
    }

    auto slow = WebRequest::Get(server_.Url("/slow"));
    slow->SetTotalTimeout(200ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client_.SendBlocking(slow));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(slow->result(), WebResult::Timeout);
    EXPECT_TRUE(slow->text().empty());

    auto refused = WebRequest::Get("file:///etc/hostname");
    ASSERT_TRUE(client_.SendBlocking(refused));
    EXPECT_EQ(refused->result(), WebResult::ConnectionError);
}

}  // namespace
