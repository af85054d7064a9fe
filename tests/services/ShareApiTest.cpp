// The short-video platform client against a stand-in open API on 127.0.0.1: the five requests as
// they go out, the reply classes, the shared retry budget, and no secret in any log line.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ShareApi.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/system/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

namespace {

// Runs the platform client's routines against a loopback server that records each request and
// gives the status and body the test last set. A routine is started on a component in the scene,
// and waiting for transfers alternates with engine steps until it ends. The tests then compare the
// recorded requests, what the callback received, the retries left and the log lines. The server
// answers outside the test's thread, so the record and the prepared answer share one mutex. The
// query builder's own test at the end uses none of this.
class RoutineHost : public engine::Component {};

struct Seen {
    std::string method;
    std::string path;
    std::string query;  // the raw query text, "?" included
    std::string body;
    std::string contentType;
};

// What the callback delivered last, with a count of deliveries so that a second report for one
// request does not go unnoticed.
struct Reply {
    std::string state, message;
    std::any data, custom;
    int calls = 0;
};

constexpr const char* kClientKey = "ck0planted0key01";
constexpr const char* kClientSecret = "5em3tljdyop2tldvfu6iqhivc1179736";

class ShareApiTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The folder is switched before a key is written, so the planted values land in the
        // temporary folder.
        engine::StoredSettings::UseFolder(folder_.Path());
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // The raw target keeps its percent escapes, whereas the library's path member is
            // already decoded and would hide how a value was escaped.
            const std::string target = req.target;
            const auto q = target.find('?');
            // Without a "?" the position is npos, so the path is the whole target and the query
            // stays empty. A bare "?" is recorded as "?".
            seen_.push_back({req.method, target.substr(0, q), q == std::string::npos ? "" : target.substr(q), req.body,
                             req.get_header_value("Content-Type")});
            res.status = status_;
            res.set_content(body_, "application/json");
        };
        server_.server().Get(".*", record);
        server_.server().Post(".*", record);
        ASSERT_TRUE(server_.Start());
        engine::StoredSettings::SetString(ShareApi::kApiUrlKey, server_.Url("/"));
        engine::StoredSettings::SetString(ShareApi::kClientKeyKey, kClientKey);
        engine::StoredSettings::SetString(ShareApi::kClientSecretKey, kClientSecret);
        // The argument is the retry budget. The object has two owners, this fixture and the shared
        // instance, and a test may drop the second and go on using the first.
        api_ = std::make_shared<ShareApi>(2);
        ShareApi::inst() = api_;
        host_ = engine::SceneObject::Create("ShareHost")->AddComponent<RoutineHost>();
    }
    void TearDown() override {
        engine::WebRequests::Instance().AbortAll();
        ShareApi::inst().reset();
        // The entries are deleted while the temporary folder is still the one in use; after the
        // switch the call would reach other settings.
        engine::StoredSettings::DeleteAll();
        engine::StoredSettings::UseFolder({});
        GameFixture::TearDown();
    }

    // The answer holds for every later request until the next call, retries included.
    void Answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Returns a copy, so a test can index it without holding the lock.
    std::vector<Seen> SeenRequests() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Runs the routine to its end (the web requests on real loopback, the frames on the virtual
    // clock); false when it does not end within the frames.
    bool Run(engine::Routine routine, int maxFrames = 300) {
        auto handle = host_->StartRoutine(std::move(routine));
        for (int i = 0; i < maxFrames; ++i) {
            if (!handle.IsRunning()) return true;
            // Transfers take real time but frames do not, so without this wait the 300 frames
            // could pass before the server has answered.
            engine::WebRequests::Instance().WaitForTransfers(std::chrono::seconds(5));
            engine_->Step();
        }
        // The loop tests before each step, so a routine that ends in the last step is only noticed
        // here.
        return !handle.IsRunning();
    }
    // The callback keeps a reference, so the Reply must outlive the routine that reports to it.
    ShareQueBack Recorder(Reply& reply) {
        return
            [&reply](const std::string& state, const std::string& msg, const std::any& data, const std::any& custom) {
                reply.state = state, reply.message = msg, reply.data = data, reply.custom = custom;
                ++reply.calls;
            };
    }
    bool LogsHold(const std::string& text) const {
        for (const auto& entry : logs_)
            if (entry.text.find(text) != std::string::npos) return true;
        return false;
    }

    TempFolder folder_{"restaurant-share"};
    test::LocalHttpServer server_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    int status_ = 200;
    std::string body_ = R"({"data":{"error_code":0}})";
    std::shared_ptr<ShareApi> api_;
    RoutineHost* host_ = nullptr;
};

TEST_F(ShareApiTest, TheFiveRequestsGoOutAsThePlatformExpects) {
    // No refresh token is stored: the refresh is reported as failed and not sent.
    ASSERT_TRUE(Run(api_->refresh_token()));
    EXPECT_TRUE(SeenRequests().empty());
    EXPECT_TRUE(LogsHold("===!刷新token失败"));

    api_->authData.refreshToken = "rt7tjmetxc8xtjyk";
    ASSERT_TRUE(Run(api_->refresh_token()));
    ASSERT_TRUE(Run(api_->getClientTokenReq()));
    ASSERT_TRUE(Run(api_->getShareIDReq("at0planted token")));
    // The ids need a named list because getVideoData empties the one it is given; the body check
    // below therefore spells them out again.
    nlohmann::json items = nlohmann::json::array({"7001", "7002"});
    ASSERT_TRUE(Run(api_->getVideoData(items)));
    EXPECT_TRUE(items.empty()) << "the caller's list is used up";
    ASSERT_TRUE(Run(api_->getVideoCommentReq("item/1 x")));

    const auto seen = SeenRequests();
    ASSERT_EQ(seen.size(), 5u);
    // Each member ends with "&", the last one too. The video request carries its ids in the body,
    // which leaves a lone "?" as its query.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/oauth/refresh_token/",
         std::string("?client_key=") + kClientKey + "&grant_type=refresh_token&refresh_token=rt7tjmetxc8xtjyk&"},
        {"/oauth/client_token/", std::string("?client_key=") + kClientKey + "&client_secret=" + kClientSecret +
                                     "&grant_type=client_credential&"},
        {"/share-id/", "?access_token=at0planted%20token&need_callback=true&"},
        {"/video/data/", "?"},
        {"/item/comment/list/", "?cursor=0&count=20&item_id=item%2F1%20x&"},
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].path, expected[i].first) << i;
        EXPECT_EQ(seen[i].query, expected[i].second) << i;
        EXPECT_EQ(seen[i].contentType, "application/json;charset=utf-8") << i;
        EXPECT_EQ(seen[i].method, i == 3 ? "POST" : "GET") << i;
    }
    EXPECT_EQ(nlohmann::json::parse(seen[3].body), nlohmann::json::parse(R"({"item_ids":["7001","7002"]})"));
    EXPECT_TRUE(seen[0].body.empty());

    // Without an instance the share identifier is not asked for.
    ShareApi::inst().reset();
    // The method looks at the shared instance even though it is called on an object, which api_
    // still keeps alive. The count stays at five.
    ASSERT_TRUE(Run(api_->getShareIDReq("at")));
    EXPECT_EQ(SeenRequests().size(), 5u);

    // The last entry stops before the space in the token, so it matches both the plain form and
    // the one escaped with "%20".
    for (const char* secret : {kClientSecret, "rt7tjmetxc8xtjyk", "at0planted"})
        EXPECT_FALSE(LogsHold(secret)) << secret;
}

// A reply that can be read is "success" only if its code is zero, as a number or as text; a
// missing or other code is "error". A body of the wrong shape is "jsonError".
TEST_F(ShareApiTest, RepliesAreClassifiedOnce) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string state;
        std::string message;
        int retryAfter;
    };
    const std::vector<Case> cases = {
        {"success", 200, R"({"data":{"error_code":0,"share_id":"9"}})", "success", "", 2},
        {"no error code", 200, R"({"data":{}})", "error", "", 2},
        {"no data", 200, R"({"extra":{}})", "error", "", 2},
        {"platform error", 200, R"({"data":{"error_code":2190008,"description":"access_token expired"}})", "error",
         "access_token expired", 2},
        {"code without a description", 200, R"({"data":{"error_code":5}})", "error", "", 2},
        {"description without a code", 200, R"({"data":{"description":"x"}})", "error", "x", 2},
        {"code as text", 200, R"({"data":{"error_code":"0"}})", "success", "", 2},
        {"not JSON", 200, "<html>busy</html>", "jsonError", "", 1},
        {"data not an object", 200, R"({"data":[1]})", "jsonError", "", 1},
        {"a list", 200, "[]", "jsonError", "", 1},
        {"a bad code", 200, R"({"data":{"error_code":[0]}})", "jsonError", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One lies between spent and full, so the outcome shows: 2 means the reply refilled the
        // budget, 1 that it was left alone. A code that is a list still refills it, though it ends
        // as "jsonError".
        api_->retryTimes = 1;
        Answer(c.status, c.body);
        Reply reply;
        // The custom value is passed as a std::string because any_cast needs the exact type; a
        // bare literal would be held as a const char*.
        ASSERT_TRUE(Run(api_->ShareQueue(server_.Url("/x/"), "", Recorder(reply), std::string("custom"))));
        EXPECT_EQ(reply.calls, 1);
        EXPECT_EQ(reply.state, c.state);
        EXPECT_EQ(reply.message, c.message);
        EXPECT_EQ(std::any_cast<std::string>(reply.custom), "custom");
        EXPECT_EQ(api_->retryTimes, c.retryAfter);
        if (c.state == "success") {
            // The pointer form gives null on a wrong type instead of throwing. The callback gets
            // the inner "data" object, not the whole reply.
            const auto* data = std::any_cast<nlohmann::json>(&reply.data);
            ASSERT_NE(data, nullptr);
            EXPECT_TRUE(data->is_object() && data->contains("error_code"));
        }
    }
}

TEST_F(ShareApiTest, FailuresShareOneRetryBudget) {
    // The body alone would count as a success, so it is the status that makes this a failure.
    Answer(500, R"({"data":{"error_code":0}})");
    Reply first;
    const double before = engine::Time::time();
    ASSERT_TRUE(Run(api_->ShareQueue(server_.Url("/a/"), "{}", Recorder(first), {})));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.state, "netError");
    EXPECT_EQ(SeenRequests().size(), 2u) << "tried twice";
    // This is engine time, advanced by the frames that Run steps, so the test does not really wait
    // a second.
    EXPECT_GE(engine::Time::time() - before, 1.0) << "a second apart";
    EXPECT_EQ(api_->retryTimes, 0);

    // The budget is spent: the next failure reports at once.
    Reply second;
    ASSERT_TRUE(Run(api_->ShareQueue(server_.Url("/b/"), "", Recorder(second), {})));
    EXPECT_EQ(second.state, "netError");
    // Two requests came from the first call and one from this: an empty budget still allows a
    // single attempt.
    EXPECT_EQ(SeenRequests().size(), 3u);

    // A reply that parses refills it.
    Answer(200, R"({"data":{"error_code":0}})");
    Reply third;
    ASSERT_TRUE(Run(api_->ShareQueue(server_.Url("/c/"), "", Recorder(third), {})));
    EXPECT_EQ(third.state, "success");
    EXPECT_EQ(api_->retryTimes, 2);

    // A connection that nobody takes is a network error too.
    test::LocalHttpServer gone;
    ASSERT_TRUE(gone.Start());
    // The address is taken while the server runs and used after it has stopped, so nothing listens
    // there.
    const std::string nobody = gone.Url("/d/");
    gone.Stop();
    Reply refused;
    ASSERT_TRUE(Run(api_->ShareQueue(nobody, "", Recorder(refused), {})));
    EXPECT_EQ(refused.state, "netError");
    EXPECT_EQ(refused.calls, 1);
}

TEST_F(ShareApiTest, NothingGoesToAnAddressThatIsNotHttps) {
    // The address is replaced after the client was built, and the recording server still sees
    // nothing, so the client reads the setting when it makes the request.
    engine::StoredSettings::SetString(ShareApi::kApiUrlKey, "http://open.example.com");
    Reply reply;
    ASSERT_TRUE(Run(api_->getClientTokenReq()));
    ASSERT_TRUE(Run(api_->ShareQueue("http://open.example.com/x/?client_secret=s", "", Recorder(reply), {})));
    EXPECT_EQ(reply.state, "netError");
    EXPECT_TRUE(SeenRequests().empty());
    // A refused address reports the same state as a failed transfer but costs no retry.
    EXPECT_EQ(api_->retryTimes, 2);
    EXPECT_FALSE(LogsHold(kClientSecret));
}

// The ordered JSON type keeps members as inserted; the plain one sorts by name and would put
// "count" before "cursor".
TEST(ShareApiQuery, MembersInOrderEachEscapedAndEnded) {
    nlohmann::ordered_json query;
    query["cursor"] = 0;
    query["count"] = 20;
    query["item_id"] = "a b&c=d/张";
    EXPECT_EQ(ShareApi::json2UrlEncode(query), "?cursor=0&count=20&item_id=a%20b%26c%3Dd%2F%E5%BC%A0&");
    EXPECT_EQ(ShareApi::json2UrlEncode(nlohmann::ordered_json::object()), "?");
}

}  // namespace
