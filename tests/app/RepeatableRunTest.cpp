// What makes two runs of the built game comparable: a device clock that starts where asked and
// goes on with the run's clock, and the saved records dumped unscrambled with sorted members.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/system/FileIO.h"
#include "support/ContentServerProcess.h"
#include "support/GameRun.h"
#include "support/TempFolder.h"

namespace {

using support::BinaryDir;
using support::ContentServerProcess;
using support::ContentTree;
using support::ContentTreeBuilt;
using support::GameRun;
using support::RunGame;
using support::Tail;

class RepeatableRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ContentTreeBuilt()) GTEST_SKIP() << "the content-server tree is not built";
        // The records keep local dates; the runs below read them in UTC.
        setenv("TZ", "UTC", 1);
        // The server's date is the game's server time (the account's dates).
        port_ = server_.Start(ContentTree(), {"--date", "2031-03-04T05:06:07Z"});
        ASSERT_GT(port_, 0);
    }
    // A run of a new save on its own folder; the dump's text.
    std::string Run(const TempFolder& folder, const std::string& extra) {
        const auto dump = folder / "records.json";
        const GameRun run =
            RunGame("--seconds 20 --strict --data " + (folder / "data").string() +
                    " --server http://127.0.0.1:" + std::to_string(port_) + " --dump " + dump.string() + " " + extra);
        EXPECT_EQ(run.exitCode, 0) << Tail(run.output);
        const auto text = engine::FileIO::ReadText(dump);
        EXPECT_TRUE(text.IsOk()) << text.error;
        return text.IsOk() ? text.value : std::string();
    }

    ContentServerProcess server_;
    int port_ = 0;
};

TEST_F(RepeatableRun, TwoRunsFromOneClockStartDumpTheSameRecords) {
    TempFolder first, second;
    const std::string a = Run(first, "--clock-start 2031-03-04T05:06:07Z");
    const std::string b = Run(second, "--clock-start 2031-03-04T05:06:07Z");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);

    const nlohmann::json dump = nlohmann::json::parse(a);
    ASSERT_TRUE(dump["user"].is_object()) << a;
    ASSERT_TRUE(dump["userdata"].is_object()) << a;
    // The account was made on the server's date, the offline time kept on the device clock's.
    EXPECT_TRUE(dump["user"].value("regtime", "").starts_with("2031-03-04T05:06:07")) << dump["user"].dump();
    EXPECT_TRUE(dump["userdata"].value("offlineTime", "").starts_with("2031-03-04T05:06:")) << dump["userdata"].dump();
    // Neither the password nor the install id is written out.
    EXPECT_EQ(dump["user"].value("pwd", ""), "(set)");
    EXPECT_EQ(dump["user"].value("uid", ""), "(set)");

    // Another start: the device clock's dates move with it.
    TempFolder third;
    const nlohmann::json later = nlohmann::json::parse(Run(third, "--clock-start 2031-03-05T05:06:07Z"));
    EXPECT_TRUE(later["userdata"].value("offlineTime", "").starts_with("2031-03-05T05:06:")) << later.dump();
}

TEST_F(RepeatableRun, ADumpThatCannotBeWrittenFailsTheRun) {
    TempFolder folder;
    const GameRun run = RunGame("--frames 30 --data " + (folder / "data").string() + " --server http://127.0.0.1:" +
                                std::to_string(port_) + " --dump " + folder.Path().string());  // a folder
    EXPECT_EQ(run.exitCode, 1) << Tail(run.output);
    EXPECT_TRUE(run.Has("--dump")) << Tail(run.output);
}

}  // namespace
