#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/system/FileIO.h"
#include "support/TempFolder.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs the built executable with arguments that the test controls (no outside input).
RunResult RunGame(const std::string& arguments) {
    const char* bin = std::getenv("RESTAURANT_BINARY_DIR");
    std::string exe = std::string(bin ? bin : ".") + "/restaurant";
    RunResult r;
    FILE* pipe = popen((exe + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(RestaurantExecutable, RunsTheBootSceneHeadless) {
    TempFolder data;
    auto r = RunGame("--frames 30 --seed 7 --data " + data.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Boot scene loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "settings.json"));
}

TEST(RestaurantExecutable, BadArgumentsAndMissingContentFail) {
    EXPECT_EQ(RunGame("--frames nope").exitCode, 2);
    TempFolder data;
    auto r = RunGame("--frames 1 --content /nonexistent-content --data " + data.Path().string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("boot scene could not be loaded"), std::string::npos) << r.output;
}

TEST(RestaurantExecutable, PlaysAnInputScriptAndRefusesABadOne) {
    TempFolder data;
    const auto script = data / "input.json";
    ASSERT_TRUE(engine::FileIO::WriteText(script, R"({"actions": [
        {"frame": 2, "do": "pause", "paused": true},
        {"frame": 3, "do": "pause", "paused": false},
        {"at": 0.1, "do": "focus", "focused": true},
        {"at": 0.2, "do": "tap", "node": "UIMain/UIGame/BtnUpgrade"}
    ]})"));
    auto r = RunGame("--frames 30 --data " + data.Path().string() + " --input " + script.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Input script: actions[0] pause (t 0.033 s, frame 2)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Input script: actions[3] tap \"UIMain/UIGame/BtnUpgrade\""), std::string::npos);
    EXPECT_NE(r.output.find("InputDriver.Tap \"UIMain/UIGame/BtnUpgrade\": no active object at that path"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos);

    ASSERT_TRUE(engine::FileIO::WriteText(script, R"({"actions": [{"at": 1, "do": "tapAt", "point": [1]}]})"));
    r = RunGame("--frames 30 --data " + data.Path().string() + " --input " + script.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Input script rejected: " + script.string() +
                            ": actions[0].point: expected [x, y] numbers"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Boot scene loaded"), std::string::npos) << "nothing ran";

    r = RunGame("--frames 1 --data " + data.Path().string() + " --input " + (data / "missing.json").string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("missing.json: no such file"), std::string::npos) << r.output;
}

TEST(RestaurantExecutable, HelpNamesEveryOption) {
    auto r = RunGame("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* o : {"--content", "--data", "--seconds", "--frames", "--seed", "--realtime", "--log", "--input"})
        EXPECT_NE(r.output.find(o), std::string::npos) << o;
}

// Two runs on one data folder would overwrite each other's temporary files: the second stops.
TEST(RestaurantExecutable, ASecondRunOnTheSameDataFolderExitsWithOneLine) {
    TempFolder data;
    const std::string exe = std::string(std::getenv("RESTAURANT_BINARY_DIR") ? std::getenv("RESTAURANT_BINARY_DIR")
                                                                              : ".") + "/restaurant";
    const std::string folder = data.Path().string();
    const pid_t first = fork();
    if (first == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(exe.c_str(), exe.c_str(), "--realtime", "--seconds", "20", "--data", folder.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(first, 0);
    // Wait until the first run holds the folder.
    bool held = false;
    for (int i = 0; i < 200 && !held; ++i) {
        const int fd = ::open((data / ".lock").c_str(), O_RDWR);
        if (fd >= 0) {
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (!held) ::flock(fd, LOCK_UN);
            ::close(fd);
        }
        if (!held) ::usleep(20000);
    }
    EXPECT_TRUE(held);
    const auto second = RunGame("--frames 5 --data " + folder);
    ::kill(first, SIGTERM);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_EQ(second.output, "restaurant: the data folder " + folder + " is in use by another run\n");
    // Once the first run is gone the folder is free again.
    EXPECT_EQ(RunGame("--frames 5 --data " + folder).exitCode, 0);
}

}  // namespace
