#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/system/Log.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using engine::WebRequest;
using engine::WebRequests;
using engine::WebResult;
using namespace std::chrono_literals;

std::string BinaryBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i * 7 % 256);
    return body;
}

// Collects warnings so tests can check that bad input was reported.
class WarningLog {
public:
    WarningLog() {
        id_ = engine::Log::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) lines.push_back(text);
        });
    }
    ~WarningLog() { engine::Log::Unsubscribe(id_); }
    bool Contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        s.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Date", "Tue, 02 Jan 2024 03:04:05 GMT");
            res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
            res.set_header("X-Token-Count", std::to_string(req.get_header_value_count("X-Token")));
            res.set_content(BinaryBody(300), "application/octet-stream");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
            res.set_content(req.body, "application/octet-stream");
        });
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_header("X-Reason", "broken");
            res.set_content("{\"error\":\"oops\"}", "application/json");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowStarted_ = true;
            // Held until the test lets go, at most 3 s, so the server always stops.
            for (int i = 0; i < 600 && !release_; ++i) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        s.Get("/sized/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(BinaryBody(std::stoul(req.matches[1])), "application/octet-stream");
        });
        s.Get("/chunked/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("application/octet-stream", [total](std::size_t offset,
                                                                                 httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                const std::string chunk = BinaryBody(std::min<std::size_t>(4096, total - offset));
                return sink.write(chunk.data(), chunk.size());
            });
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Hop", "1");
            res.set_redirect("/target");
        });
        s.Get("/target", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("arrived", "text/plain");
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        ASSERT_TRUE(server_.Start());
    }

    void TearDown() override { release_ = true; }

    // Polls in a bounded loop (about 5 s at most), as the frame loop would.
    bool PollUntilDone(const WebRequest& request) {
        for (int i = 0; i < 1000 && !request.isDone(); ++i) {
            PollOnce();
            if (!request.isDone()) std::this_thread::sleep_for(5ms);
        }
        return request.isDone();
    }

    void PollOnce() {
        insidePoll_ = true;
        web_.Poll();
        insidePoll_ = false;
    }

    std::shared_ptr<WebRequest> SendGet(const std::string& path) {
        auto request = WebRequest::Get(server_.Url(path));
        EXPECT_TRUE(web_.Send(request));
        return request;
    }

    // Declared first: handler threads read them until the server has stopped.
    std::atomic<bool> release_{false};
    std::atomic<bool> slowStarted_{false};
    test::LocalHttpServer server_;
    WebRequests web_;
    bool insidePoll_ = false;
};

TEST_F(WebRequestTest, GetReadsStatusHeadersAndBody) {
    auto request = WebRequest::Get(server_.Url("/hello"));
    request->SetHeader("x-token", "first");
    request->SetHeader("X-Token", "second");  // same name in another case: replaces
    ASSERT_TRUE(web_.Send(request));
    EXPECT_EQ(web_.Pending(), 1u);
    ASSERT_TRUE(PollUntilDone(*request));

    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_TRUE(request->isSuccess());
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->GetResponseHeader("Date"), "Tue, 02 Jan 2024 03:04:05 GMT");
    EXPECT_EQ(request->GetResponseHeader("date"), request->GetResponseHeader("DATE"));
    EXPECT_EQ(request->GetResponseHeader("X-Seen-Token"), "second");
    EXPECT_EQ(request->GetResponseHeader("X-Token-Count"), "1");
    EXPECT_FALSE(request->GetResponseHeader("X-Missing").has_value());

    const std::string expected = BinaryBody(300);
    EXPECT_EQ(request->text(), expected);
    ASSERT_EQ(request->bytes().size(), expected.size());
    EXPECT_EQ(request->bytes()[0], 0u);
    EXPECT_EQ(request->bytes()[299], static_cast<std::uint8_t>(expected[299]));
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(web_.Pending(), 0u);
}

TEST_F(WebRequestTest, PostSendsBytesAndContentType) {
    struct Case {
        std::string contentType;  // empty: left to the engine
        std::string expectedType;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"application/json;charset=utf-8", "application/json;charset=utf-8", "{\"uid\":\"a\"}"},
        {"", "application/octet-stream", std::string("a\0b\xff", 4)},
        {"", "application/octet-stream", ""},
        {"", "application/octet-stream", BinaryBody(200000)},  // large enough to tempt an Expect wait
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedType + " / " + std::to_string(c.body.size()) + " bytes");
        auto request = WebRequest::Post(server_.Url("/echo"), c.body);
        if (!c.contentType.empty()) request->SetHeader("Content-Type", c.contentType);
        ASSERT_TRUE(web_.Send(request));
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->result(), WebResult::Success) << request->error();
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(request->GetResponseHeader("X-Seen-Type"), c.expectedType);
    }
}

TEST_F(WebRequestTest, HttpErrorStatusKeepsCodeHeadersAndBody) {
    for (int status : {400, 404, 500, 503}) {
        SCOPED_TRACE(status);
        auto request = SendGet("/status/" + std::to_string(status));
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->result(), WebResult::ProtocolError);
        EXPECT_FALSE(request->isSuccess());
        EXPECT_EQ(request->responseCode(), status);
        EXPECT_EQ(request->text(), "{\"error\":\"oops\"}");
        EXPECT_EQ(request->GetResponseHeader("x-reason"), "broken");
        EXPECT_NE(request->error().find(std::to_string(status)), std::string::npos);
    }
}

TEST_F(WebRequestTest, TotalTimeoutIsToldApart) {
    auto request = WebRequest::Get(server_.Url("/slow"));
    request->SetTotalTimeout(300ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(web_.Send(request));
    ASSERT_TRUE(PollUntilDone(*request));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(request->result(), WebResult::Timeout);
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(request->text().empty());
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 2500ms);  // well before the handler would answer
}

TEST_F(WebRequestTest, BodyOverTheCapIsCutOff) {
    struct Case {
        std::string path;
        std::size_t cap;
        WebResult expected;
    };
    const std::vector<Case> cases = {
        {"/sized/65536", 1024, WebResult::BodyTooLarge},    // length known up front
        {"/chunked/65536", 1024, WebResult::BodyTooLarge},  // found out while reading
        {"/chunked/5000", 4096, WebResult::BodyTooLarge},   // the second chunk crosses the cap
        {"/sized/1024", 1024, WebResult::Success},          // exactly at the cap
        {"/chunked/1024", 1024, WebResult::Success},
        {"/sized/1", 0, WebResult::BodyTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " cap " + std::to_string(c.cap));
        auto request = WebRequest::Get(server_.Url(c.path));
        request->SetMaxBodyBytes(c.cap);
        ASSERT_TRUE(web_.Send(request));
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->result(), c.expected) << request->error();
        if (c.expected == WebResult::BodyTooLarge) {
            EXPECT_TRUE(request->text().empty());  // no truncated body to mistake for content
            EXPECT_FALSE(request->error().empty());
        } else {
            EXPECT_EQ(request->text().size(), c.cap);
        }
    }
}

TEST_F(WebRequestTest, ConnectionRefusedIsAConnectionError) {
    // A bound socket that never listens: connections to its port are refused, and the
    // port cannot be taken by anyone else meanwhile.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int port = ntohs(addr.sin_port);

    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/game.json");
    ASSERT_TRUE(web_.Send(request));
    ASSERT_TRUE(PollUntilDone(*request));
    ::close(fd);

    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_FALSE(request->error().empty());
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAreFetched) {
    WarningLog warnings;
    const std::vector<std::string> urls = {"file:///etc/hostname", "ftp://127.0.0.1/x", "127.0.0.1/no-scheme",
                                           "not a url", ""};
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        ASSERT_TRUE(web_.Send(request));
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->result(), WebResult::ConnectionError);
        EXPECT_TRUE(request->text().empty());
        EXPECT_TRUE(warnings.Contains(url));
    }
    // Nor through a redirect.
    auto redirected = WebRequest::Get(server_.Url("/to-file"));
    redirected->SetMaxRedirects(3);
    ASSERT_TRUE(web_.Send(redirected));
    ASSERT_TRUE(PollUntilDone(*redirected));
    EXPECT_NE(redirected->result(), WebResult::Success);
    EXPECT_TRUE(redirected->text().empty());
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyWhenAsked) {
    struct Case {
        std::string path;
        int maxRedirects;
        WebResult expected;
        long code;
    };
    const std::vector<Case> cases = {
        {"/redirect", 0, WebResult::ProtocolError, 302},
        {"/redirect", 2, WebResult::Success, 200},
        {"/loop", 3, WebResult::ProtocolError, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " max " + std::to_string(c.maxRedirects));
        auto request = WebRequest::Get(server_.Url(c.path));
        request->SetMaxRedirects(c.maxRedirects);
        ASSERT_TRUE(web_.Send(request));
        ASSERT_TRUE(PollUntilDone(*request));
        EXPECT_EQ(request->result(), c.expected) << request->error();
        EXPECT_EQ(request->responseCode(), c.code);
        if (c.expected == WebResult::Success) {
            EXPECT_EQ(request->text(), "arrived");
            // Headers are the final response's only.
            EXPECT_FALSE(request->GetResponseHeader("X-Hop").has_value());
        }
    }
}

TEST_F(WebRequestTest, CompletionArrivesOnlyInsidePollOnTheCallingThread) {
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    bool callbackInsidePoll = false;
    bool awaiterInsidePoll = false;
    std::thread::id callbackThread;
    auto request = WebRequest::Get(server_.Url("/hello"));
    request->SetCallback([&](WebRequest& done) {
        ++calls;
        callbackInsidePoll = insidePoll_;
        callbackThread = std::this_thread::get_id();
        EXPECT_EQ(done.result(), WebResult::Success);
    });
    request->OnCompleted([&] { awaiterInsidePoll = insidePoll_; });
    ASSERT_TRUE(web_.Send(request));

    // Without Poll nothing moves, however long we wait.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::InProgress);
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(callbackInsidePoll);
    EXPECT_TRUE(awaiterInsidePoll);
    EXPECT_EQ(callbackThread, mainThread);

    for (int i = 0; i < 5; ++i) PollOnce();
    EXPECT_EQ(calls, 1);  // exactly once
}

TEST_F(WebRequestTest, CallbacksRunInSendOrderAndBeforeSubscribers) {
    std::vector<std::string> order;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const std::string name : {"a", "b", "c"}) {
        auto request = WebRequest::Get(server_.Url("/slow"));
        request->OnCompleted([&order, name] { order.push_back(name + ":first subscriber"); });
        request->SetCallback([&order, name](WebRequest& done) {
            EXPECT_EQ(done.result(), WebResult::Aborted);
            order.push_back(name + ":callback");
        });
        request->OnCompleted([&order, name] { order.push_back(name + ":second subscriber"); });
        ASSERT_TRUE(web_.Send(request));
        requests.push_back(request);
    }
    PollOnce();
    // Aborted in reverse, all finished by one Poll: still reported in send order.
    requests[2]->Abort();
    requests[0]->Abort();
    requests[1]->Abort();
    EXPECT_TRUE(order.empty());
    PollOnce();
    const std::vector<std::string> expected = {
        "a:callback", "a:first subscriber", "a:second subscriber", "b:callback", "b:first subscriber",
        "b:second subscriber", "c:callback", "c:first subscriber", "c:second subscriber",
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(web_.Pending(), 0u);
}

TEST_F(WebRequestTest, CallbackMaySendTheNextRequest) {
    std::shared_ptr<WebRequest> second;
    auto first = WebRequest::Get(server_.Url("/status/500"));
    first->SetCallback([&](WebRequest& done) {
        if (done.result() != WebResult::ProtocolError) return;
        second = WebRequest::Get(server_.Url("/hello"));  // a retry, started from the callback
        EXPECT_TRUE(web_.Send(second));
    });
    ASSERT_TRUE(web_.Send(first));
    ASSERT_TRUE(PollUntilDone(*first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(web_.Pending(), 1u);
    ASSERT_TRUE(PollUntilDone(*second));
    EXPECT_EQ(second->result(), WebResult::Success);
}

TEST_F(WebRequestTest, AbortStopsARunningRequest) {
    int calls = 0;
    auto request = WebRequest::Get(server_.Url("/slow"));
    request->SetCallback([&](WebRequest&) { ++calls; });
    ASSERT_TRUE(web_.Send(request));
    for (int i = 0; i < 1000 && !slowStarted_; ++i) {
        PollOnce();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(slowStarted_);
    request->Abort();
    EXPECT_FALSE(request->isDone());  // reported by the next Poll, not from inside Abort
    PollOnce();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::Aborted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(web_.Pending(), 0u);

    request->Abort();  // finished already: nothing happens
    PollOnce();
    EXPECT_EQ(calls, 1);

    auto done = SendGet("/hello");
    ASSERT_TRUE(PollUntilDone(*done));
    done->Abort();
    EXPECT_EQ(done->result(), WebResult::Success);
}

TEST_F(WebRequestTest, AbortBeforeSendFinishesAtOnce) {
    int calls = 0;
    auto request = WebRequest::Get(server_.Url("/hello"));
    request->SetCallback([&](WebRequest&) { ++calls; });
    request->Abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::Aborted);
    EXPECT_EQ(calls, 1);
    WarningLog warnings;
    EXPECT_FALSE(web_.Send(request));
    EXPECT_FALSE(warnings.lines.empty());
}

TEST_F(WebRequestTest, MisuseIsRefusedWithALogLine) {
    WarningLog warnings;
    EXPECT_FALSE(web_.Send(nullptr));

    auto request = SendGet("/hello");
    EXPECT_FALSE(web_.Send(request));  // twice
    EXPECT_EQ(web_.Pending(), 1u);
    request->SetTotalTimeout(1ms);     // too late: ignored
    EXPECT_EQ(request->settings().totalTimeout, 0ms);
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->result(), WebResult::Success);
    EXPECT_GE(warnings.lines.size(), 3u);
}

TEST_F(WebRequestTest, HeaderTextCannotInjectHeaderLines) {
    WarningLog warnings;
    auto request = WebRequest::Get(server_.Url("/hello"));
    request->SetHeader("X-Token", "a\r\nX-Evil: 1");
    request->SetHeader("X-Token\r\nX-Evil", "1");
    request->SetHeader("", "1");
    EXPECT_TRUE(request->headers().empty());
    EXPECT_EQ(warnings.lines.size(), 3u);
    ASSERT_TRUE(web_.Send(request));
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->GetResponseHeader("X-Token-Count"), "0");
}

TEST_F(WebRequestTest, AbortAllFinishesEverythingPending) {
    std::vector<std::string> order;
    auto slow = SendGet("/slow");
    auto bad = WebRequest::Get("ftp://127.0.0.1/");
    ASSERT_TRUE(web_.Send(bad));
    slow->SetCallback(nullptr);  // ignored: already sent
    slow->OnCompleted([&] { order.push_back("slow"); });
    bad->OnCompleted([&] { order.push_back("bad"); });
    web_.AbortAll();
    EXPECT_EQ(web_.Pending(), 0u);
    EXPECT_EQ(slow->result(), WebResult::Aborted);
    ASSERT_TRUE(bad->isDone());
    const std::vector<std::string> expected = {"slow", "bad"};
    EXPECT_EQ(order, expected);
}

TEST_F(WebRequestTest, DestroyedManagerReleasesTransfersWithoutCallbacks) {
    int calls = 0;
    auto request = WebRequest::Get(server_.Url("/slow"));
    request->SetCallback([&](WebRequest&) { ++calls; });
    {
        WebRequests local;
        ASSERT_TRUE(local.Send(request));
        for (int i = 0; i < 1000 && !slowStarted_; ++i) {
            local.Poll();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(slowStarted_);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(request->result(), WebResult::Aborted);
    EXPECT_FALSE(request->isDone());
}

TEST(WebRequestsInstance, IsOneProcessWideManager) {
    EXPECT_EQ(&WebRequests::Instance(), &WebRequests::Instance());
    EXPECT_EQ(WebRequests::Instance().Pending(), 0u);
}

}  // namespace
