#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataFixture.h"
#include "core/CFunc.h"
#include "data/CWebRequest.h"
#include "data/RunState.h"
#include "engine/web/WebRequests.h"
#include "startup/gameRoot.h"
#include "support/LocalHttpServer.h"

namespace {

// What the stand-in game server saw of one request.
struct Seen {
    std::string path;
    // Query parameter of the address, empty when the request has none.
    std::string tp;
    std::string contentType;
    std::string body;
};

// What left the engine: each request as WebRequests took it.
struct Sent {
    engine::WebMethod method;
    std::string url;
    engine::WebRequestSettings settings;
    // Copied out of the header list; stays empty when no such header was set.
    std::string contentType;
    std::string body;
};

// The game server's side of the signature, computed from the body alone.
bool SignatureHolds(const Json& body, const std::string& prefix) {
    // Name and value of each field are joined in body order, strings without their quotes:
    // qversion "1.1.0" followed by cid 0 gives "qversion1.1.0cid0". The signature field itself is
    // left out. Another field order would give another hash, so Json has to keep the order of
    // insertion.
    std::string text;
    for (const auto& [name, value] : body.items()) {
        if (name == prefix + "auth") continue;
        text += name + (value.is_string() ? value.get<std::string>() : value.dump());
    }
    // The prefix goes in after the third character: with pieces "abcdef" and prefix "q" the salt
    // is "abcqdef". The text needs at least three characters, otherwise substr(3) throws.
    const std::string pieces = RESTAURANT_UPLOAD_SALT;
    const std::string salt = pieces.substr(0, 3) + prefix + pieces.substr(3);
    // A missing signature reads as an empty string, which equals no MD5 text, so the check fails
    // instead of throwing.
    return body.value(prefix + "auth", "") == CFunc::CommonMD5(text + salt);
}

class Upload : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        root_->AddComponent<gameRoot>()->bootStart = false;
        web_ = root_->AddComponent<CWebRequest>();
        RunState::Current().uploader = web_;
        // Registered before anything is uploaded, so sent_ also shows requests that fail or never
        // reach the server. An empty sent_ therefore proves more than an empty seen_.
        engine::WebRequests::Instance().SetSendObserver([this](const engine::WebRequest& request) {
            Sent sent{request.method(), request.url(), request.settings(), "", request.body()};
            for (const auto& [name, value] : request.headers())
                if (name == "Content-Type") sent.contentType = value;
            sent_.push_back(std::move(sent));
        });
        server_.server().Post("/api/db", [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            {
                // The handler runs on a thread of the server, so both members are touched under
                // the lock. The reply is copied out and the lock released before the sleep; a slow
                // reply would otherwise hold up Answer and SeenRequests on the test's thread.
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back({req.path, req.get_param_value("tp"), req.get_header_value("Content-Type"), req.body});
                reply = reply_;
            }
            if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        });
        // Gives the body back with "got " in front. It is registered for POST alone, so a GET to
        // the same path is answered with 404.
        server_.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got " + req.body, "text/plain");
        });
        ASSERT_TRUE(server_.Start());
        // Trailing slashes are cut off because the upload appends "/api/db?tp=save" to this text.
        RunState::Current().webUrl = server_.Url("");
        while (!RunState::Current().webUrl.empty() && RunState::Current().webUrl.back() == '/') RunState::Current().webUrl.pop_back();
        tables_->config->NetStatus = 1;
        // Leaves one record waiting under the key user_0, which the tests below take as their
        // starting point.
        MakeStore().initDB();
    }

    // The defaults describe a good reply that assigns number 77, so Answer({}) brings the server
    // back to success after a test of failures.
    struct Reply {
        int status = 200;
        std::string body = R"({"state":"ok","cid":77,"msg":"fine"})";
        std::chrono::milliseconds delay{0};
    };
    // The reply stays in force for every later request until the next call; it is not used up.
    void Answer(Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(reply);
    }
    std::vector<Seen> SeenRequests() {
        // Returns a copy made under the lock, so the caller can read it while the server goes on
        // working.
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

    // Runs one upload of the queue to its end (bounded in real time).
    void UploadQueue() {
        const engine::RoutineHandle upload = root_->GetComponent<gameRoot>()->StartRoutine(db_->saveToWeb());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The routine advances when the engine steps, and the short sleep gives the server's
        // threads time to answer. The deadline is real time, so a routine that hangs fails the
        // test after ten seconds instead of blocking it.
        while (upload.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            engine_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure here leaves this helper but not the test that called it.
        ASSERT_FALSE(upload.IsRunning()) << "the upload did not end";
    }
    std::vector<std::string> QueuedKeys() const {
        std::vector<std::string> keys;
        for (const auto& entry : db_->savelist()) keys.push_back(entry.first);
        return keys;
    }
    // Neither the password nor any part of a body that was sent (its encoded records, its
    // signature) shows up in a log line.
    void ExpectNothingSecretLogged() const {
        const std::string pwd = db_->user->pwd();
        // An empty password would be found at position 0 of any log line and make every check
        // below fail for the wrong reason.
        ASSERT_FALSE(pwd.empty());
        std::vector<std::string> secrets{pwd};
        for (const auto& sent : sent_) {
            // Parsed without exceptions: a body that is not JSON, such as the empty one of a GET,
            // gives a value that is not an object and is skipped.
            const Json body = Json::parse(sent.body, nullptr, false);
            if (!body.is_object()) continue;
            if (body.contains("data")) secrets.push_back(body["data"].get<std::string>());
            if (body.contains("qauth")) secrets.push_back(body["qauth"].get<std::string>());
        }
        for (const auto& entry : logs_) {
            for (const auto& secret : secrets) EXPECT_EQ(entry.text.find(secret), std::string::npos) << entry.text;
            EXPECT_EQ(entry.text.find("\"data\""), std::string::npos) << entry.text;
        }
    }

    CWebRequest* web_ = nullptr;
    // No test clears it, so its size counts all requests since SetUp.
    std::vector<Sent> sent_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    Reply reply_;
    // Last, so that it stops before what its handler touches goes away.
    test::LocalHttpServer server_;
};

TEST_F(Upload, ASignedBatchIsPostedAndTheAssignedNumberKeysTheNextOne) {
    // The key ends in the number the server has assigned, which is 0 until the first good reply.
    ASSERT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"});
    UploadQueue();
    auto seen = SeenRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/api/db");
    EXPECT_EQ(seen[0].tp, "save");
    EXPECT_EQ(seen[0].contentType, "application/json;charset=utf-8");

    const Json body = Json::parse(seen[0].body);
    std::vector<std::string> names;
    for (const auto& [name, value] : body.items()) names.push_back(name);
    // The order is checked along with the names, because the signature is computed over the fields
    // in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"qversion", "type", "uid", "cid", "t", "data", "qauth"}));
    EXPECT_EQ(body["qversion"], "1.1.0");
    EXPECT_EQ(body["type"], "save");
    EXPECT_EQ(body["uid"], db_->user->uid());
    EXPECT_EQ(body["cid"], 0);
    EXPECT_EQ(body["t"], CFunc::DateTime2Str(Fun::GetServerDate()));
    EXPECT_TRUE(SignatureHolds(body, "q"));
    // The batch is Base64 text around a JSON object that maps each queue key to its record.
    const auto batch = CFunc::DecodeBase64(body["data"].get<std::string>());
    ASSERT_TRUE(batch);
    const Json records = Json::parse(*batch);
    EXPECT_EQ(records["user_0"]["pwd"], db_->user->pwd());

    EXPECT_EQ(db_->user->cid(), 77);
    EXPECT_TRUE(QueuedKeys().empty());

    // The number changed the record, so the next save queues it under the new key.
    ASSERT_TRUE(db_->saveUser("update", true));
    EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_77"});
    UploadQueue();
    seen = SeenRequests();
    ASSERT_EQ(seen.size(), 2u);
    const Json second = Json::parse(seen[1].body);
    EXPECT_EQ(second["cid"], 77);
    EXPECT_TRUE(Json::parse(*CFunc::DecodeBase64(second["data"].get<std::string>())).contains("user_77"));
    ExpectNothingSecretLogged();
}

TEST_F(Upload, AServerErrorIsRetriedOnceThenTheRecordsAreQueuedAgain) {
    Answer({500, "oops", {}});
    UploadQueue();
    auto seen = SeenRequests();
    ASSERT_EQ(seen.size(), 2u);  // the first failure is retried once, a second later
    // The retry is built afresh and not sent again as it was: its time t is new, so the signature
    // over it is new too and must hold for the new body.
    const Json first = Json::parse(seen[0].body);
    const Json retry = Json::parse(seen[1].body);
    EXPECT_NE(first["t"], retry["t"]);
    EXPECT_NE(first["qauth"], retry["qauth"]);
    EXPECT_TRUE(SignatureHolds(retry, "q"));
    EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"});
    EXPECT_TRUE(Logged(engine::LogType::Warning, "ProtocolError 500"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "HttpPostQueue失败"));
    EXPECT_EQ(db_->user->cid(), 0);

    // The budget is used up: the next failure is not retried, and the records still wait.
    UploadQueue();
    // Two requests from the first upload and one from this, which makes three. The count of tries
    // is kept in the component between uploads.
    EXPECT_EQ(SeenRequests().size(), 3u);
    EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"});

    // A readable reply restores the budget.
    Answer({});
    UploadQueue();
    EXPECT_EQ(db_->user->cid(), 77);
    // Back at 2, meaning one request and one retry, although the failures above had used it up.
    EXPECT_EQ(web_->retryTimes, 2);
    ExpectNothingSecretLogged();
}

TEST_F(Upload, ATimedOutRequestPutsTheRecordsBack) {
    // The reply takes 800 ms against a limit of 150 ms, and a retryTimes of 1 allows no second
    // try, so one request leaves the engine. The cid 5 of the late reply must not be taken over.
    web_->totalTimeout = std::chrono::milliseconds(150);
    web_->retryTimes = 1;
    Answer({200, R"({"state":"ok","cid":5})", std::chrono::milliseconds(800)});
    UploadQueue();
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Timeout"));
    EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"});
    EXPECT_EQ(db_->user->cid(), 0);
    EXPECT_EQ(sent_.size(), 1u);
    ExpectNothingSecretLogged();
}

TEST_F(Upload, RepliesThatAreNotOkPutTheRecordsBack) {
    struct Case {
        std::string body;
        const char* log;
    };
    // Each text is a fragment to look for in the log. For 1e400 the 20 characters before the
    // number and its own 5 put the end at byte 25. In the last case the x characters alone fill
    // the size limit, so the whole reply exceeds it and is logged as a failed request, not as an
    // unreadable reply.
    const Case cases[] = {
        {R"({"state":"err","cid":9,"msg":"bad sign"})", "HttpPostQueue失败"},
        {"not json at all", "HttpPostQueue 返回处理失败."},
        {R"({"state":"ok","cid":"many"})", "HttpPostQueue 返回处理失败. (cid: expected an integer"},
        // Replies the reader must refuse without harm: deep, a number too large, too long.
        {R"({"state":"ok","cid":5,"data":)" + std::string(65000, '[') + "}", "nested deeper than 64 levels"},
        {R"({"state":"ok","cid":1e400})", "at byte 25: number overflow parsing '1e400'"},
        {R"({"state":"ok","cid":5,"data":")" + std::string(CWebRequest::kMaxReplyBytes, 'x') + R"("})",
         "HttpPostQueue失败"},
    };
    for (const auto& c : cases) {
        // Cleared per case, or a message of an earlier case could satisfy this one. The queue
        // needs no reset, since each failed upload puts user_0 back for the next round.
        logs_.clear();
        Answer({200, c.body, {}});
        UploadQueue();
        EXPECT_TRUE(Logged(engine::LogType::Error, c.log)) << c.body;
        EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"}) << c.body;
        EXPECT_EQ(db_->user->cid(), 0) << c.body;
    }
}

TEST_F(Upload, NothingIsSentWhileTheSwitchIsOff) {
    db_->isOpenSaveWeb = false;
    UploadQueue();
    EXPECT_TRUE(SeenRequests().empty());
}

TEST_F(Upload, WithoutAConfiguredAddressUploadsAreOffAndNothingLeavesTheMachine) {
    // An empty address counts as uploads being switched off: a warning is logged, not an error,
    // and the record stays queued.
    RunState::Current().webUrl.clear();
    UploadQueue();
    EXPECT_TRUE(SeenRequests().empty());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "uploads are off: no usable game-server address"));
    EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"}) << "the queue waits for an address";
}

TEST_F(Upload, TheAccountIsSentOnlyOverHttpsOrToThisMachine) {
    RunState::Current().webUrl = "http://game.example.com";
    UploadQueue();
    EXPECT_TRUE(SeenRequests().empty());
    EXPECT_TRUE(Logged(engine::LogType::Error, "only https or a loopback address"));
    EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"});
    EXPECT_TRUE(sent_.empty());
    ExpectNothingSecretLogged();

    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://game.example.com/api/db?tp=save", true},
        {"HTTPS://GAME.EXAMPLE.COM", true},
        {"http://127.0.0.1:8080/api/db", true},
        {"http://127.1.2.3/api", true},
        {"http://localhost:9/x", true},
        {"http://[::1]:9/x", true},
        {"http://127.0.0.1.example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://user@127.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
        {"https://user@evil.example/api/db", false},
        {"https://a b/api/db", false},
        {"http://127.0.0.1:99999/api/db", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CWebRequest::IsAllowedAddress(c.url), c.allowed) << c.url;
}

TEST_F(Upload, UnsafeAddressesGetNothingAndTheRecordsWait) {
    const std::string local = RunState::Current().webUrl;  // "http://127.0.0.1:<port>"
    const std::string hostPort = local.substr(std::string("http://").size());
    const std::string pwd = db_->user->pwd();
    const std::string addresses[] = {
        "https://user@evil.example",
        // The password in a user part is not logged either.
        "https://" + db_->user->uid() + ":" + pwd + "@evil.example",
        "http://user@" + hostPort,
        "http://127.0.0.1.evil.example",
        "http://localhost.evil.example:" + hostPort.substr(hostPort.rfind(':') + 1),
        "https://a b",
        "https://x\\y",
        "http://localhost:abc",
        "http://127.0.0.1:99999",
    };
    // All rounds work on the same queued record, so an address that dropped or sent it would also
    // break the rounds after it.
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        logs_.clear();
        RunState::Current().webUrl = address;
        UploadQueue();
        EXPECT_TRUE(sent_.empty());
        EXPECT_TRUE(Logged(engine::LogType::Error, "only https or a loopback address"));
        EXPECT_EQ(QueuedKeys(), std::vector<std::string>{"user_0"});
        ExpectNothingSecretLogged();
    }
    EXPECT_TRUE(SeenRequests().empty());

    // The same records go once the address is this machine again.
    RunState::Current().webUrl = local;
    UploadQueue();
    EXPECT_EQ(SeenRequests().size(), 1u);
    EXPECT_TRUE(QueuedKeys().empty());
}

TEST_F(Upload, EveryRequestChecksCertificatesAndHasBothTimeOuts) {
    EXPECT_EQ(web_->connectTimeout, std::chrono::seconds(10));
    EXPECT_EQ(web_->totalTimeout, std::chrono::seconds(30));
    UploadQueue();
    // Steps the engine like UploadQueue, but for any routine, and it reports nothing when the ten
    // seconds run out.
    const auto done = [](const engine::RoutineHandle& handle, engine::Engine& engine) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handle.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // The replies do not matter here; the checks look at what left the engine.
    const auto ignore = [](std::int64_t, const std::string&, const std::string&, const Json&, const std::string&) {};
    auto* root = root_->GetComponent<gameRoot>();
    // The method is given in lower case and still goes out as a POST.
    done(root->StartRoutine(web_->GetPost("x", "{}", server_.Url("/echo"), ignore, "post", "")), *engine_);
    web_->retryTimes = 1;  // the stand-in has no GET /echo: one 404, no retry
    done(root->StartRoutine(web_->GetPost("x", "", server_.Url("/echo"), ignore, "GET", "")), *engine_);

    // One request from the queue, one POST and one GET. The two direct calls must carry the same
    // settings as the queue's upload.
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[0].method, engine::WebMethod::Post);
    EXPECT_EQ(sent_[0].url, RunState::Current().webUrl + "/api/db?tp=save");
    EXPECT_EQ(sent_[1].method, engine::WebMethod::Post);
    EXPECT_EQ(sent_[2].method, engine::WebMethod::Get);
    EXPECT_EQ(sent_[2].body, "");
    for (const auto& sent : sent_) {
        SCOPED_TRACE(sent.url);
        EXPECT_TRUE(sent.settings.verifyTls);
        EXPECT_EQ(sent.settings.connectTimeout, std::chrono::milliseconds(10000));
        EXPECT_EQ(sent.settings.totalTimeout, std::chrono::milliseconds(30000));
        // With no redirect followed, the address that was checked is the one the request stays
        // with.
        EXPECT_EQ(sent.settings.maxRedirects, 0);
        EXPECT_EQ(sent.contentType, "application/json;charset=utf-8");
    }
    ExpectNothingSecretLogged();
}

TEST_F(Upload, AGeneralRequestHandsBackTheReplyTextUnread) {
    std::string msg;
    // Starts as a value the callback is not expected to pass, so the empty state seen later shows
    // that it was really handed over.
    std::string state = "unset";
    int calls = 0;
    const auto callback = [&](std::int64_t, const std::string& s, const std::string& m, const Json&,
                              const std::string& custom) {
        ++calls;
        state = s;
        msg = m + "/" + custom;
    };
    const auto run = [&](engine::Routine routine) {
        const engine::RoutineHandle handle = root_->GetComponent<gameRoot>()->StartRoutine(std::move(routine));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handle.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            engine_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    run(web_->GetPost("x", "{\"a\":1}", server_.Url("/echo"), callback, "POST", "mine"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state, "");
    // The server's text arrives unchanged in the message argument, and "mine" is the caller's own
    // value passed through to the callback.
    EXPECT_EQ(msg, "got {\"a\":1}/mine");

    // Plain http to a host that is not loopback is refused before sending, yet the callback still
    // runs once, with the state netError, so the caller is not left waiting.
    run(web_->GetPost("x", "{}", "http://192.0.2.1/echo", callback, "POST", "mine"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(state, "netError");
    EXPECT_TRUE(Logged(engine::LogType::Error, "GetPost: refusing"));
}

TEST_F(Upload, SignedParameterSets) {
    // A null becomes an empty value, and the space in "x y" stays as it is: the function joins the
    // pairs without percent-encoding them.
    EXPECT_EQ(CWebRequest::ToUrlParams(Json::parse(R"({"a":1,"b":"x y","c":null})")), "a=1&b=x y&c=");
    EXPECT_EQ(CWebRequest::ToUrlParams(Json::object()), "");
    Json extra = {{"room", 3}};
    const std::string url = web_->getSignUrl("2", &extra, "url");
    // A find that may match at position 0 alone, which makes it a test of the beginning. It stops
    // at "t=" because the time after it varies.
    EXPECT_EQ(url.rfind("ver=2&uid=" + db_->user->uid() + "&cid=0&t=", 0), 0u) << url;
    // The extra fields come directly before auth, while pt follows after it at the very end.
    EXPECT_NE(url.find("&room=3&auth="), std::string::npos);
    EXPECT_TRUE(url.ends_with("&pt=android"));
    EXPECT_TRUE(Json::parse(web_->getSignUrl("2", nullptr, "json")).contains("auth"));
    // An unknown format gives an empty string, not an error.
    EXPECT_EQ(web_->getSignUrl("2", nullptr, "xml"), "");
}

}  // namespace
