// How a run of the built game ends and what it says then: its length on the unscaled clock, the
// summary, the status of a run that cannot load, --strict, and refused runs that leave nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

std::string SourceDir() {
    const char* source = std::getenv("RESTAURANT_SOURCE_DIR");
    return source ? source : ".";
}


// The lines of the summary, in order.
std::vector<std::string> SummaryOf(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t at = output.find("Run summary: "); at != std::string::npos;
         at = output.find("Run summary: ", at + 1))
        lines.push_back(output.substr(at, output.find('\n', at) - at));
    return lines;
}

// The bundled script up to its tap on the tutorial's next button that leads into the card draw:
// the draw opens and stays open, and game time stands still from then on.
std::filesystem::path CutScript(const TempFolder& folder) {
    const auto text = engine::FileIO::ReadText(SourceDir() + "/content/input/first-minutes.json");
    EXPECT_TRUE(text.IsOk()) << text.error;
    nlohmann::json script = nlohmann::json::parse(text.value);
    nlohmann::json kept = nlohmann::json::array();
    // Everything before the first tap inside the draw (the script is recorded again whenever the
    // game's timing changes, so the frame is not fixed).
    for (const auto& action : script["actions"]) {
        if (action.value("node", "").find("/UIDrawCard/") != std::string::npos) break;
        kept.push_back(action);
    }
    EXPECT_EQ(kept.back().value("node", ""), "UIMain/ShowLayer/UIGuide/NextBtn");
    const auto path = folder / "cut.json";
    EXPECT_TRUE(engine::FileIO::WriteText(path, nlohmann::json{{"actions", kept}}.dump()));
    return path;
}

class RunEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ContentTreeBuilt()) GTEST_SKIP() << "the content-server tree is not built";
        port_ = server_.Start(ContentTree());
        ASSERT_GT(port_, 0);
    }
    std::string Server() const { return " --server http://127.0.0.1:" + std::to_string(port_); }

    ContentServerProcess server_;
    int port_ = 0;
};

// The open draw stops game time; the run used to wait for game time for ever.
TEST_F(RunEnd, ACardDrawLeftOpenStillEndsTheRunAtItsSeconds) {
    TempFolder data;
    const auto script = CutScript(data);
    const GameRun run = RunGame("--seconds 180 --strict --data " + (data / "data").string() + Server() +
                                " --input " + script.string());
    EXPECT_EQ(run.exitCode, 0) << Tail(run.output);
    EXPECT_TRUE(run.Has("Screen opened: UIDrawCard")) << "the draw is open\n" << Tail(run.output);
    EXPECT_TRUE(run.Has("Stopped after 10800 frames")) << Tail(run.output);
    const auto summary = SummaryOf(run.output);
    ASSERT_FALSE(summary.empty()) << Tail(run.output);
    EXPECT_TRUE(summary[0].ends_with(" s of game time, 180.00 s run, 10800 frames")) << summary[0];
    EXPECT_FALSE(summary[0].starts_with("Run summary: 180.00 s of game time")) << "game time stood still\n"
                                                                               << summary[0];
}

// The bundled script played twice on fresh folders: the same summary, which says what it did.
TEST_F(RunEnd, TwoRunsWithTheSameSeedGiveTheSameSummary) {
    std::vector<std::string> summaries[2];
    for (auto& summary : summaries) {
        TempFolder data;
        const GameRun run = RunGame("--seconds 180 --strict --data " + data.Path().string() + Server() +
                                    " --input " + SourceDir() + "/content/input/first-minutes.json");
        ASSERT_EQ(run.exitCode, 0) << Tail(run.output);
        summary = SummaryOf(run.output);
        EXPECT_TRUE(run.Has("Run files: native calls in " + (data / "native_calls.jsonl").string() + "; saves in " +
                            (data / "gamedb").string()))
            << Tail(run.output);
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    const std::vector<std::string>& s = summaries[0];
    ASSERT_EQ(s.size(), 5u) << ::testing::PrintToString(s);
    // The draw stops game time while it is open; taken, game time goes on.
    EXPECT_TRUE(s[0].ends_with(" s of game time, 180.00 s run, 10800 frames")) << s[0];
    EXPECT_TRUE(s[1].starts_with("Run summary: restaurant scene1: money ")) << s[1];
    EXPECT_TRUE(s[1].ends_with(", guests served 4, paid 4")) << s[1];
    EXPECT_EQ(s[3].substr(0, s[3].find(", screens")), "Run summary: cards drawn 1") << s[3];
    EXPECT_NE(s[3], "Run summary: cards drawn 1, screens opened 0");
    EXPECT_EQ(s[4], "Run summary: warnings 0, errors 0, exceptions 0");
}

// A tap on a node that is not there is a warning; --strict makes the run fail on it.
TEST_F(RunEnd, AStrictRunWithATapOnAMissingNodeExitsWithAFailure) {
    TempFolder data;
    const auto script = data / "input.json";
    ASSERT_TRUE(engine::FileIO::WriteText(
        script, R"({"actions": [{"frame": 2, "do": "tap", "node": "UIMain/ShowLayer/UIGame/NoSuchButton"}]})"));
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "--strict" : "not strict");
        TempFolder folder;
        const GameRun run = RunGame(std::string("--frames 30 ") + (strict ? "--strict " : "") + "--data " +
                                    folder.Path().string() + Server() + " --input " + script.string());
        EXPECT_EQ(run.exitCode, strict ? 1 : 0) << run.output;
        EXPECT_EQ(run.Count("\"UIMain/ShowLayer/UIGame/NoSuchButton\": no active object at that path"), 1)
            << run.output;
        EXPECT_EQ(run.Count("--strict: the log holds 1 warning and 0 errors"), strict ? 1 : 0) << run.output;
        EXPECT_TRUE(run.Has("Run summary: warnings 1, errors 0")) << run.output;
    }
}

// Whether something answers on the built-in content-server address of the build.
bool SomethingListensOn8080() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(8080);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// No content server and no saved copy: the game could never start. It used to wait on its loading
// screen for the whole run and exit 0.
TEST(RunEndWithoutContent, ARunWhoseConfigurationNoSourceGaveExitsWithOneLine) {
    for (const std::string& server : {std::string(), std::string(" --server http://127.0.0.1:9")}) {
        SCOPED_TRACE(server.empty() ? "the built-in address" : server);
        if (server.empty() && SomethingListensOn8080()) continue;  // not this machine's to test
        TempFolder data;
        const GameRun run = RunGame("--seconds 300 --data " + data.Path().string() + server);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.Count("could be had neither from the content server"), 1) << run.output;
        EXPECT_EQ(run.Count("start the content server (scripts/run does) or give its address with --server"), 1);
        // It says so as soon as it is known, not after 300 s of run.
        EXPECT_FALSE(run.Has("Stopped after 18000 frames")) << run.output;
        EXPECT_TRUE(run.Has("Run summary: the player's records were never opened")) << run.output;
    }
}

TEST(RunEndOptions, AFlagGivenAValueIsABadOption) {
    TempFolder data;
    for (const char* option : {"--realtime=0", "--realtime=1", "--strict=0", "--help=no"}) {
        SCOPED_TRACE(option);
        const std::string name = std::string(option).substr(0, std::string(option).find('='));
        const GameRun run = RunGame(std::string("--frames 1 --data ") + (data / "d").string() + " " + option);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_TRUE(run.Has("restaurant: " + name + " takes no value")) << run.output;
        EXPECT_FALSE(std::filesystem::exists(data / "d"));
    }
}

// A run refused before it starts makes no data folder (and so no lock file) it would leave behind.
TEST(RunEndOptions, ARefusedRunLeavesNoDataFolder) {
    TempFolder scratch;
    const std::string data = " --data " + (scratch / "data").string();
    for (const std::string& refused :
         {std::string("--server http://content.example.com"), "--input " + (scratch / "missing.json").string(),
          "--content " + (scratch / "no-content").string()}) {
        SCOPED_TRACE(refused);
        const GameRun run = RunGame("--frames 5 " + refused + data);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_FALSE(std::filesystem::exists(scratch / "data")) << run.output;
        EXPECT_FALSE(run.Has("Boot scene loaded")) << run.output;
    }
    // An existing folder gets no lock file either.
    ASSERT_TRUE(std::filesystem::create_directory(scratch / "data"));
    const GameRun run = RunGame("--frames 5 --server http://content.example.com" + data);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "data"));
}

}  // namespace
