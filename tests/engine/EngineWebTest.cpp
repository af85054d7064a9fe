/*
 * Serves a small JSON file from a local HTTP server and checks that a component's coroutine can
 * await the request while engine steps drive it to its end.
 */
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
    // Takes the address by value: the coroutine frame needs its own copy, since the caller's
    // temporary string is gone after the call.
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
    // Real time must pass for the local server to answer, so each step sleeps 1 ms; 2000 tries
    // bound the wait.
    for (int i = 0; i < 2000 && !f->done; ++i) {
        engine_->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(f->done);
    EXPECT_EQ(f->body, "{\"state\":\"suc\"}");
}

}  // namespace
