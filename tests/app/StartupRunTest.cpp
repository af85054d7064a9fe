// The built game started twice against the built content server on 127.0.0.1, with one data
// folder: the first start makes the player records, the second reads them back.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ContentServerProcess.h"
#include "support/GameRun.h"
#include "support/MaskIds.h"
#include "support/SavedRecords.h"
#include "support/TempFolder.h"

namespace {

using support::BinaryDir;
using support::ContentServerProcess;
using support::ContentTree;
using support::ContentTreeBuilt;
using support::GameRun;
using support::RunGame;


// The game as a child process whose output is read as it comes, for runs that are signalled.
class GameProcess {
public:
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    bool Start(const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe(out) != 0) return false;
        const std::string exe = BinaryDir() + "/restaurant";
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
        return pid_ > 0;
    }
    // Reads until the output holds the fragment; false when the output ends or the time runs out.
    bool ReadUntil(const std::string& fragment, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output.find(fragment) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end || !ReadSome(100)) return false;
        }
        return true;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // Reads the rest of the output and reaps the process; its wait status.
    int Wait() {
        while (ReadSome(-1)) {}
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    std::string output;

private:
    bool ReadSome(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) == 0) return true;
        char c[4096];
        const ssize_t n = read(fd_, c, sizeof c);
        if (n <= 0) return false;
        output.append(c, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
};


TEST(StartupRun, TwoStartsAgainstTheLocalContentServer) {
    const std::string tree = BinaryDir() + "/content-server";
    if (!std::filesystem::exists(tree + "/en_android/res/pkg/1/pkg.data"))
        GTEST_SKIP() << "the content-server tree is not built";
    ContentServerProcess server;
    const int port = server.Start(tree);
    ASSERT_GT(port, 0);
    TempFolder data;
    const std::string args = "--seconds 12 --strict --data " + data.Path().string() + " --server http://127.0.0.1:" +
                             std::to_string(port);

    const GameRun first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const char* services[] = {"service WWWRoot", "service FunManager", "service AsyncTaskLoader", "service TAManager",
                              "service CWebRequest", "service GPLocalizeMgr", "service XMLRoot", "service LoadRoot"};
    std::size_t last = 0;
    for (const char* service : services) {
        const std::size_t at = first.At(service);
        ASSERT_NE(at, std::string::npos) << service << "\n" << first.output;
        EXPECT_GT(at, last) << service << " out of order";
        last = at;
    }
    EXPECT_TRUE(first.Has("Localisation table loaded: ")) << first.output;
    EXPECT_TRUE(first.Has("game.json accepted from the server")) << first.output;
    EXPECT_TRUE(first.Has("ProcessPKG==11===="));
    for (const char* counts : {"sceneload===", "cardload===", "foodLevelload===", "buildload===", "hireLevelload===",
                               "targetload===", "stationload===", "verresload==="})
        EXPECT_TRUE(first.Has(counts)) << counts;
    EXPECT_EQ(first.Count("GameManager.Init\n"), 1) << first.output;
    EXPECT_TRUE(first.Has("loading bar of 3 s"));
    EXPECT_TRUE(first.Has("auto-save at 10.0"));
    EXPECT_TRUE(first.Has("saveData: login record saved, player state saved")) << first.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "gamedb/db_user.dat"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "gamedb/db_userdata.dat"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "gamedb/db_en_android.dat"));
    EXPECT_TRUE(first.Has("errors 0, exceptions 0")) << first.output;

    // "Player records: account <uid>, login <n>"
    const std::string records = "Player records: account ";
    const std::size_t at = first.At(records);
    ASSERT_NE(at, std::string::npos) << first.output;
    const std::size_t comma = first.output.find(", login ", at);
    ASSERT_NE(comma, std::string::npos);
    const std::string account = first.output.substr(at + records.size(), comma - at - records.size());
    const int logins = std::atoi(first.output.c_str() + comma + 8);
    EXPECT_GT(logins, 0);
    const GameRun second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.Has("loading bar of 1 s")) << second.output;
    EXPECT_TRUE(second.Has(records + account + ", login " + std::to_string(logins + 1)))
        << second.output;
    EXPECT_TRUE(second.Has("LoadRoot-本地下载")) << "the package comes from the download cache";
    EXPECT_EQ(second.Count("GameManager.Init\n"), 1);
    EXPECT_TRUE(second.Has("errors 0, exceptions 0")) << second.output;
}

TEST(StartupRun, AServerAddressThatIsNeitherHttpsNorLoopbackIsRefused) {
    TempFolder data;
    const GameRun r = RunGame("--frames 1 --data " + data.Path().string() + " --server http://content.example.com");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.Count("http://content.example.com"), 1) << "said once\n" << r.output;
    EXPECT_TRUE(r.Has("--server http://content.example.com refused")) << r.output;
    EXPECT_FALSE(r.Has("Boot scene loaded"));
}

// A data folder that takes the probe but not the saves: the run goes on, and its status says so.
TEST(StartupRun, ARunWhoseSavesFailedExitsWithAFailure) {
    if (!ContentTreeBuilt()) GTEST_SKIP() << "the content-server tree is not built";
    ContentServerProcess server;
    const int port = server.Start(ContentTree());
    ASSERT_GT(port, 0);
    TempFolder data;
    {
        std::FILE* blocker = std::fopen((data / "gamedb").c_str(), "w");  // where the saves' folder goes
        ASSERT_NE(blocker, nullptr);
        std::fclose(blocker);
    }
    const GameRun run =
        RunGame("--seconds 12 --data " + data.Path().string() + " --server http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(run.Has("not saved")) << run.output;
    EXPECT_EQ(run.Count("restaurant: saves failed"), 1) << run.output;
    EXPECT_TRUE(run.Has("Stopped after 720 frames")) << "the run itself went on\n" << run.output;
}

// The same seed and input give the same run, whatever the network's timing: only the new
// account's identifiers (secrets, random by design), the data folder's path and the server's
// clock (the Date it answers with) differ.
TEST(StartupRun, TwoRunsWithTheSameSeedGiveTheSameLog) {
    if (!ContentTreeBuilt()) GTEST_SKIP() << "the content-server tree is not built";
    ContentServerProcess server;
    const int port = server.Start(ContentTree());
    ASSERT_GT(port, 0);
    std::string logs[2];
    for (auto& log : logs) {
        TempFolder data;
        const GameRun run = RunGame("--seconds 12 --seed 5 --strict --data " + data.Path().string() +
                                    " --server http://127.0.0.1:" + std::to_string(port));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(run.Has("ProcessPKG==11====")) << "the package was downloaded\n" << run.output;
        log = run.output;
        for (std::size_t at; (at = log.find(data.Path().string())) != std::string::npos;)
            log.replace(at, data.Path().string().size(), "<data>");
        ASSERT_TRUE(log.find("Player records: account ") != std::string::npos) << log;
    }
    // The account id is a random GUID wherever it shows; the server's clock is the server's.
    auto mask = [&](const std::string& log) {
        std::string out;
        for (std::size_t at = 0; at < log.size();) {
            if (IsGuidAt(log, at)) {
                out += "<id>";
                at += 36;
            } else if (log.compare(at, 11, "serverTime:") == 0) {
                out += "serverTime:<server clock>";
                const std::size_t end = log.find('\n', at);
                at = end == std::string::npos ? log.size() : end;
            } else {
                out += log[at++];
            }
        }
        return out;
    };
    const std::string first = mask(logs[0]);
    const std::string second = mask(logs[1]);
    EXPECT_NE(first.find("serverTime:<server clock>"), std::string::npos) << first;
    EXPECT_NE(first.find("<id>"), std::string::npos) << "the account id was masked\n" << first;
    EXPECT_EQ(first, second);
}

// SIGTERM and SIGINT end a run as quitting does: the settings and the player's records are
// written (the first auto-save is 10 s of game time away), and the status says which signal.
TEST(StartupRun, ASignalEndsTheRunAsQuittingDoes) {
    if (!ContentTreeBuilt()) GTEST_SKIP() << "the content-server tree is not built";
    ContentServerProcess server;
    const int port = server.Start(ContentTree());
    ASSERT_GT(port, 0);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TempFolder data;
        GameProcess game;
        ASSERT_TRUE(game.Start({"--realtime", "--seconds", "120", "--data", data.Path().string(), "--server",
                                "http://127.0.0.1:" + std::to_string(port)}));
        ASSERT_TRUE(game.ReadUntil("GameManager.Init\n", std::chrono::seconds(60))) << game.output;
        game.Signal(signal);
        const int status = game.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << game.output;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << game.output;
        EXPECT_NE(game.output.find("the run ends as on quit"), std::string::npos) << game.output;
        EXPECT_EQ(game.output.find("auto-save at"), std::string::npos) << "saved by the quit, not before\n"
                                                                       << game.output;
        EXPECT_NE(game.output.find("saveData: login record saved, player state saved"), std::string::npos)
            << game.output;
        EXPECT_NE(game.output.find("errors 0, exceptions 0"), std::string::npos) << game.output;
        EXPECT_TRUE(std::filesystem::exists(data.Path() / "settings.json"));
        EXPECT_TRUE(std::filesystem::exists(data.Path() / "gamedb/db_user.dat"));
        EXPECT_TRUE(std::filesystem::exists(data.Path() / "gamedb/db_userdata.dat"));
    }
}

TEST(StartupRun, ASecondSignalEndsTheRunAtOnce) {
    TempFolder data;
    // So that the run, which has no content server, goes on until it is signalled.
    ASSERT_NO_FATAL_FAILURE(support::WriteConfig(data.Path()));
    GameProcess game;
    ASSERT_TRUE(game.Start({"--realtime", "--seconds", "120", "--data", data.Path().string()}));
    ASSERT_TRUE(game.ReadUntil("Boot scene loaded", std::chrono::seconds(60))) << game.output;
    // Held still, so that both signals are waiting when it goes on.
    game.Signal(SIGSTOP);
    game.Signal(SIGINT);
    game.Signal(SIGTERM);
    game.Signal(SIGCONT);
    const int status = game.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << game.output;
    // Whichever of the two is taken first, the other one ends the process.
    EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
    EXPECT_EQ(game.output.find("Stopped after"), std::string::npos) << game.output;
}

TEST(StartupRun, AServerAddressWithAUserPartIsRefusedAndItsPasswordNotPrinted) {
    TempFolder data;
    const GameRun r =
        RunGame("--frames 1 --data " + data.Path().string() + " --server https://ann:hunter2@content.example.com");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.Has("--server https://***@content.example.com refused")) << r.output;
    EXPECT_FALSE(r.Has("hunter2")) << r.output;
    EXPECT_FALSE(r.Has("Boot scene loaded"));
}

}  // namespace
