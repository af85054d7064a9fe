/*
 * Runs a WWWRoot queue against a test server and local files, and checks which requests are
 * answered, in what order and with what text. Record() makes the callback for each Load, which
 * appends one entry to served_. Tests that download register the replies, start the server, queue
 * the loads and run until loading turns false.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "startup/WWWRoot.h"
#include "tests/startup/LoaderFixture.h"

namespace {

class WWWRootTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        queue_ = engine::SceneObject::Create("Root")->AddComponent<WWWRoot>();
        queue_->OnInit();
    }
    DownloadFinishCallBack Record() {
        // The parameter must hold a std::string, since any_cast gives a null pointer for another
        // type; hence the std::string(...) around each label. Label "a" with body "A" records
        // "a=A", a failed "missing" records "missing!".
        return [this](const WWWRequestPtr& www, const std::any& parm) {
            served_.push_back(*std::any_cast<std::string>(&parm) + (www->isSuccess() ? "=" + www->text() : "!"));
        };
    }

    WWWRoot* queue_ = nullptr;
    std::vector<std::string> served_;
};

TEST_F(WWWRootTest, DownloadsOneAtATimeInTheOrderAsked) {
    std::atomic<int> hits{0};
    Serve("a.json", "A", &hits);
    Serve("b.json", "B", &hits);
    StartServer();
    WritePackaged("Lang/MultiLanguage.txt", "lang");
    WriteData("local.txt", "mine");

    queue_->Load(globalData::resUrl() + "/a.json", Record(), std::string("a"), false);
    queue_->Load("Lang/MultiLanguage.txt", Record(), std::string("lang"), false);
    queue_->Load("local.txt", Record(), std::string("local"), true);
    queue_->Load(globalData::resUrl() + "/b.json", Record(), std::string("b"), false);
    // Asked again: answered from memory when its turn comes, without a second download.
    queue_->Load(globalData::resUrl() + "/a.json", Record(), std::string("a2"), false);
    ASSERT_TRUE(RunUntil([&] { return !queue_->loading; }));
    EXPECT_EQ(served_, (std::vector<std::string>{"a=A", "lang=lang", "local=mine", "b=B", "a2=A"}));
    EXPECT_EQ(hits, 2);
    EXPECT_TRUE(queue_->Get("Lang/MultiLanguage.txt"));
    EXPECT_FALSE(queue_->Get("local.txt"));

    // Held requests answer at once.
    queue_->Load("Lang/MultiLanguage.txt", Record(), std::string("again"), false);
    // No RunUntil comes before this check, so the callback must have run inside Load.
    EXPECT_EQ(served_.back(), "again=lang");
}

TEST_F(WWWRootTest, AFailingRequestIsRetriedOnceAtTheEndOfTheQueue) {
    // Atomic because the handler counts on a server thread while the test reads on its own.
    std::atomic<int> missingHits{0};
    server_.server().Get(std::string(kRoot) + "/missing.json", [&](const httplib::Request&, httplib::Response& res) {
        ++missingHits;
        res.status = 404;
    });
    Serve("good.json", "G");
    StartServer();
    queue_->Load(globalData::resUrl() + "/missing.json", Record(), std::string("missing"), false);
    queue_->Load(globalData::resUrl() + "/good.json", Record(), std::string("good"), false);
    ASSERT_TRUE(RunUntil([&] { return !queue_->loading; }));
    // missing.json is asked for first but recorded last, and once: its first failure puts it
    // behind good.json without a callback, and only the second is reported.
    EXPECT_EQ(served_, (std::vector<std::string>{"good=G", "missing!"}));
    EXPECT_EQ(missingHits, 2);
    EXPECT_EQ(queue_->dictRes.size(), 1u);
}

TEST_F(WWWRootTest, RelativePathsMustStayInTheirFolder) {
    queue_->Load("../secret.txt", Record(), std::string("up"), false);
    queue_->Load("/etc/hostname", Record(), std::string("abs"), true);
    // Refusals reach the callback inside Load, for either value of the last argument.
    EXPECT_EQ(served_, (std::vector<std::string>{"up!", "abs!"}));
    EXPECT_TRUE(Logged(engine::LogType::Error, "WWWRoot: refused path \"../secret.txt\""));
    EXPECT_FALSE(queue_->loading);
}

TEST(WWWRootFileType, TheSecondPartOfTheNameLowercased) {
    EXPECT_EQ(WWWRoot::FileType("file:///pkg/Lang/MultiLanguage.txt"), "txt");
    EXPECT_EQ(WWWRoot::FileType("ui/common.SA?v=2"), "sa");
    // The type stops at the next dot, so this gives tar, not gz.
    EXPECT_EQ(WWWRoot::FileType("a/b.tar.gz"), "tar");
    EXPECT_EQ(WWWRoot::FileType("a.b/noext"), "");
}

}  // namespace
