/*
 * Runs the built executable, and in one test the run script, as child processes and judges them by
 * exit status and printed text. A test usually fills a temporary data folder, builds a command
 * line, gets a RunResult back from RunGame or RunGameCommand, and searches its output. A refused
 * run is also checked for the absence of the boot scene line, which shows that it stopped before
 * playing. The last test forks the game directly, because it needs a second process alive on the
 * same folder while RunGame waits for its own.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/system/FileIO.h"
#include "support/SavedRecords.h"
#include "support/TempFolder.h"

namespace {

// The exit code stays -1 when the pipe could not be opened or the shell did not exit normally, so
// it can't be mistaken for a status the tests expect.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command line that the test controls (no outside input).
RunResult RunGameCommand(const std::string& command) {
    RunResult r;
    // The parentheses make 2>&1 cover the whole command line. Without them, in "cd x && y" only y
    // would have its error output captured.
    FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return r;
    // A line longer than 4095 characters comes in several pieces, which the loop joins again.
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    // Reading to the end before waiting keeps the child from blocking on a full pipe.
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Runs the built executable with arguments that the test controls.
RunResult RunGame(const std::string& arguments) {
    // Without the variable the executable is looked for in the current folder. The arguments pass
    // through the shell, so a quoted empty string arrives as an empty argument, and a path with
    // spaces would be split.
    const char* bin = std::getenv("RESTAURANT_BINARY_DIR");
    return RunGameCommand(std::string(bin ? bin : ".") + "/restaurant " + arguments);
}

// These runs have no content server: they start from a saved configuration, as a run that had
// one before does. Without any, a run ends at once with status 1.
TEST(RestaurantExecutable, RunsTheBootSceneHeadless) {
    TempFolder data;
    ASSERT_NO_FATAL_FAILURE(support::WriteConfig(data.Path()));
    auto r = RunGame("--frames 30 --seed 7 --data " + data.Path().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Boot scene loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "settings.json"));
}

TEST(RestaurantExecutable, BadArgumentsAndMissingContentFail) {
    // Status 2 stands for a refused command line and 1 for a run that could not go on. As 1 has
    // several causes, the second half checks the message too.
    EXPECT_EQ(RunGame("--frames nope").exitCode, 2);
    TempFolder data;
    auto r = RunGame("--frames 1 --content /nonexistent-content --data " + data.Path().string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("boot scene could not be loaded"), std::string::npos) << r.output;
}

TEST(RestaurantExecutable, PlaysAnInputScriptAndRefusesABadOne) {
    TempFolder data;
    ASSERT_NO_FATAL_FAILURE(support::WriteConfig(data.Path()));
    const auto script = data / "input.json";
    // Actions are due by frame or by time in seconds, and the log numbers them from 0. At 30
    // frames the run lasts about 0.5 s, so those at 0.1 and 0.2 still fall inside it.
    ASSERT_TRUE(engine::FileIO::WriteText(script, R"({"actions": [
        {"frame": 2, "do": "pause", "paused": true},
        {"frame": 3, "do": "pause", "paused": false},
        {"at": 0.1, "do": "focus", "focused": true},
        {"at": 0.2, "do": "tap", "node": "UIMain/UIGame/BtnUpgrade"}
    ]})"));
    auto r = RunGame("--frames 30 --data " + data.Path().string() + " --input " + script.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Frame 2 at 60 frames a second is 2/60, printed as 0.033 s.
    EXPECT_NE(r.output.find("Input script: actions[0] pause (t 0.033 s, frame 2)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Input script: actions[3] tap \"UIMain/UIGame/BtnUpgrade\""), std::string::npos);
    // A tap on a path with no active object is logged and the run goes on, hence the exit status 0
    // above.
    EXPECT_NE(r.output.find("InputDriver.Tap \"UIMain/UIGame/BtnUpgrade\": no active object at that path"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Stopped after 30 frames"), std::string::npos);

    // The point has one number where two are needed. The script is checked as a whole before play,
    // so the run ends although the action is due only at 1 s.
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

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// A run that could save nothing used to play to the end and exit 0.
void ExpectRefusedDataFolder(const std::filesystem::path& data) {
    const auto r = RunGame("--frames 30 --data " + data.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(Count(r.output, "data folder " + data.string()), 1) << r.output;
    EXPECT_EQ(Count(r.output, "[Error]"), 1) << "one clear line\n" << r.output;
    EXPECT_EQ(r.output.find("Boot scene loaded"), std::string::npos) << "nothing ran";
}

TEST(RestaurantExecutable, ADataFolderThatIsAFileOrBelowOneStopsTheRun) {
    TempFolder scratch;
    const auto file = scratch / "a-file";
    ASSERT_TRUE(engine::FileIO::WriteText(file, "not a folder"));
    // The first path is a file itself, the second would need a folder inside that file.
    for (const auto& data : {file, file / "saves"}) {
        SCOPED_TRACE(data.string());
        ExpectRefusedDataFolder(data);
    }
    EXPECT_EQ(engine::FileIO::ReadText(file).value, "not a folder");
}

// A folder that is there but takes no files, for root too (CI runs as root, whom permission bits
// don't stop): the process's own folder under /proc.
TEST(RestaurantExecutable, ADataFolderThatTakesNoFilesStopsTheRun) {
    ASSERT_TRUE(std::filesystem::is_directory("/proc/self"));
    ExpectRefusedDataFolder("/proc/self");
}

TEST(RestaurantExecutable, ADataFolderWithoutWritePermissionStopsTheRun) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: permission bits don't stop root from writing";
    TempFolder scratch;
    const auto locked = scratch / "locked";
    std::filesystem::create_directories(locked);
    // Read and enter, but no write, for the owner.
    chmod(locked.c_str(), 0500);
    ExpectRefusedDataFolder(locked);
    // The checks in ExpectRefusedDataFolder don't end the test, so the permissions are restored
    // even after one fails.
    chmod(locked.c_str(), 0700);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST(RestaurantExecutable, AProbedDataFolderIsMadeAndLeftClean) {
    TempFolder scratch;
    // Two levels are missing, so the run has to make the parent as well.
    const auto data = scratch / "new" / "data";
    const auto r = RunGame("--frames 1 --data " + data.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(data));
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".write-probe"), std::string::npos) << entry.path();
}

TEST(RestaurantExecutable, ALogFileThatCannotBeOpenedStopsTheRun) {
    TempFolder data;
    ASSERT_TRUE(engine::FileIO::WriteText(data / "a-file", "x"));
    // One log path lies below a plain file, the other is a folder.
    for (const auto& log : {data / "a-file" / "run.log", data.Path()}) {
        const auto r = RunGame("--frames 30 --data " + data.Path().string() + " --log " + log.string());
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(Count(r.output, "can't open log file " + log.string()), 1) << r.output;
        EXPECT_EQ(r.output.find("Boot scene loaded"), std::string::npos) << r.output;
    }
}

TEST(RestaurantExecutable, ALogFileKeepsEveryRun) {
    TempFolder data;
    const auto log = data / "run.log";
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(RunGame("--frames 2 --data " + data.Path().string() + " --log " + log.string()).exitCode, 0);
    const auto text = engine::FileIO::ReadText(log);
    ASSERT_TRUE(text.IsOk()) << text.error;
    // Two hits show that the second run appended; had it truncated the log, there would be one.
    EXPECT_EQ(Count(text.value, "Stopped after 2 frames"), 2) << text.value;
}

// An empty value used to mean "the default" without a word.
TEST(RestaurantExecutable, EmptyOptionValuesAreRefused) {
    TempFolder data;
    for (const char* option : {"--data \"\"", "--data=", "--content \"\"", "--content=", "--server \"\"",
                               "--server=", "--log \"\"", "--input \"\""}) {
        SCOPED_TRACE(option);
        // Cuts at the first space or equals sign, so both spellings of an empty --data give
        // "--data", the name the message must contain.
        const std::string name = std::string(option).substr(0, std::string(option).find_first_of(" ="));
        // --data last, so that a refused empty one can't fall back to the user's real folder.
        const bool isData = name == "--data";
        const auto r =
            RunGame(std::string("--frames 1 ") + (isData ? "" : "--data " + data.Path().string() + " ") + option);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("restaurant: " + name + " needs a value, not an empty one"), std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("Boot scene loaded"), std::string::npos);
    }
}

// scripts/run --help used to build everything and start the server first.
TEST(RestaurantExecutable, TheRunScriptPrintsHelpWithoutBuilding) {
    const char* source = std::getenv("RESTAURANT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    TempFolder elsewhere;
    // Started from another folder, so the script can't rely on the current one, and with --help
    // after another argument, so looking at the first alone is not enough.
    const auto r = RunGameCommand("cd " + elsewhere.Path().string() + " && " + source + "/scripts/run 5 --help");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Usage: scripts/run"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("content server on"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ninja"), std::string::npos) << "nothing built\n" << r.output;
}

TEST(RestaurantExecutable, HelpNamesEveryOption) {
    auto r = RunGame("--help");
    EXPECT_EQ(r.exitCode, 0);
    // Besides option names, the list holds phrases from the explanations, so a help text with bare
    // names fails.
    for (const char* o :
         {"--content", "--data", "--seconds", "--frames", "--seed", "--realtime", "--log", "--input", "--server",
          "https, or", "loopback", "wins over --seconds", "appended", "SIGTERM", "Exit status"})
        EXPECT_NE(r.output.find(o), std::string::npos) << o;
}

// Two runs on one data folder would overwrite each other's temporary files: the second stops.
TEST(RestaurantExecutable, ASecondRunOnTheSameDataFolderExitsWithOneLine) {
    TempFolder data;
    // So that the first run, which has no content server, goes on until it is stopped.
    ASSERT_NO_FATAL_FAILURE(support::WriteConfig(data.Path()));
    const std::string exe = std::string(std::getenv("RESTAURANT_BINARY_DIR") ? std::getenv("RESTAURANT_BINARY_DIR")
                                                                              : ".") + "/restaurant";
    const std::string folder = data.Path().string();
    // A direct fork and exec, without a shell between, makes this the game's own process id, which
    // the signal below needs.
    const pid_t first = fork();
    if (first == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Real time keeps the run alive for up to 20 seconds, long enough for the second one to
        // meet it.
        execl(exe.c_str(), exe.c_str(), "--realtime", "--seconds", "20", "--data", folder.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the exec failed. _exit leaves without running the exit handlers and
        // stream flushes copied from the test process.
        _exit(127);
    }
    // Must end the test on a failed fork: kill with -1 would signal every process the user may
    // signal.
    ASSERT_GT(first, 0);
    // Wait until the first run holds the folder.
    bool held = false;
    // Up to 200 tries 20 ms apart, so about 4 seconds of waiting.
    for (int i = 0; i < 200 && !held; ++i) {
        // Opened without O_CREAT: until the first run has made the lock file this fails, and the
        // loop waits on.
        const int fd = ::open((data / ".lock").c_str(), O_RDWR);
        if (fd >= 0) {
            // Failing to get the lock without blocking means the first run has it. Success means
            // the test now holds it, so it is released at once, or the first run could find its
            // folder taken.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (!held) ::flock(fd, LOCK_UN);
            ::close(fd);
        }
        if (!held) ::usleep(20000);
    }
    // Not an ASSERT, so that the first run is still stopped and reaped below.
    EXPECT_TRUE(held);
    const auto second = RunGame("--frames 5 --data " + folder);
    ::kill(first, SIGTERM);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_EQ(second.exitCode, 1) << second.output;
    // Compares the whole output, so any further line from the second run fails the test.
    EXPECT_EQ(second.output, "restaurant: the data folder " + folder + " is in use by another run\n");
    // Once the first run is gone the folder is free again.
    EXPECT_EQ(RunGame("--frames 5 --data " + folder).exitCode, 0);
}

}  // namespace
