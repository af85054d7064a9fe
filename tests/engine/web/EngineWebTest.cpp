#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/object/SceneObject.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "support/EngineFixture.h"
#include "tests/support/LocalHttpServer.h"

using namespace engine;

namespace {

class Fetcher : public Component {
public:
    std::string body;
    bool done = false;
    Routine Fetch(std::string url) {
        auto request = WebRequest::Get(url);
        WebRequests::Instance().Send(request);
        co_await request;
        body = request->text();
        done = true;
    }
};

using EngineWeb = EngineFixture;

TEST_F(EngineWeb, TheEngineOwnsTheClientAndARoutineAwaitsARequest) {
    test::LocalHttpServer server;
    server.server().Get("/game.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"state\":\"suc\"}", "application/json");
    });
    ASSERT_TRUE(server.Start());
    auto* f = SceneObject::Create("f")->AddComponent<Fetcher>();
    f->StartRoutine(f->Fetch(server.Url("/game.json")));
    EXPECT_EQ(engine_->GetSystem<WebRequests>(), &WebRequests::Instance());
    for (int i = 0; i < 2000 && !f->done; ++i) {
        engine_->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(f->done);
    EXPECT_EQ(f->body, "{\"state\":\"suc\"}");
}

// Waiting before a frame makes the reply land in the next one, however slow the server.
TEST_F(EngineWeb, WaitingForTransfersMakesRepliesLandInTheNextFrame) {
    test::LocalHttpServer server;
    server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        res.set_content("late", "text/plain");
    });
    server.server().Get("/fast",
                        [](const httplib::Request&, httplib::Response& res) { res.set_content("soon", "text/plain"); });
    ASSERT_TRUE(server.Start());
    auto& web = WebRequests::Instance();
    auto slow = WebRequest::Get(server.Url("/slow"));
    auto fast = WebRequest::Get(server.Url("/fast"));
    ASSERT_TRUE(web.Send(slow));
    ASSERT_TRUE(web.Send(fast));
    EXPECT_TRUE(web.WaitForTransfers(std::chrono::seconds(10)));
    EXPECT_FALSE(slow->isDone()) << "nothing finishes inside the wait";
    engine_->Step();
    EXPECT_TRUE(slow->isSuccess());
    EXPECT_EQ(slow->text(), "late");
    EXPECT_TRUE(fast->isSuccess());
    EXPECT_EQ(web.Pending(), 0u);
}

// A server that takes the request and never answers costs the default total time-out (wall
// time), and a stop asked for ends the wait early; neither waits for ever.
TEST_F(EngineWeb, AStalledServerCannotHoldTheWaitForEver) {
    test::LocalHttpServer server;
    server.server().Get("/stall", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        res.set_content("too late", "text/plain");
    });
    ASSERT_TRUE(server.Start());
    auto& web = WebRequests::Instance();

    auto stopped = WebRequest::Get(server.Url("/stall"));
    ASSERT_TRUE(web.Send(stopped));
    int asked = 0;
    EXPECT_FALSE(web.WaitForTransfers(std::chrono::seconds(10), [&] { return ++asked > 3; }));
    EXPECT_EQ(asked, 4);
    stopped->Abort();
    engine_->Step();
    EXPECT_EQ(stopped->result(), WebResult::Aborted);

    WebRequests::SetDefaultTotalTimeout(std::chrono::milliseconds(300));
    auto stalled = WebRequest::Get(server.Url("/stall"));
    ASSERT_TRUE(web.Send(stalled));
    WebRequests::SetDefaultTotalTimeout(std::chrono::milliseconds(0));
    EXPECT_TRUE(web.WaitForTransfers(std::chrono::seconds(10)));
    engine_->Step();
    EXPECT_EQ(stalled->result(), WebResult::Timeout) << "cut off before the answer came";
}

}  // namespace
