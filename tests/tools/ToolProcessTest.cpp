// The built tools run as their own processes, as the build and the run scripts use them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/system/FileIO.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Looks the folder up on each call. With the variable unset, Tool("pkgbuilder") gives
// "./pkgbuilder", so the tests then have to run from the folder that holds the tools.
fs::path Tool(const char* name) {
    const char* dir = std::getenv("RESTAURANT_BINARY_DIR");
    return fs::path(dir ? dir : ".") / name;
}

// A child process with its stdout and stderr on one pipe.
class Child {
public:
    explicit Child(std::vector<std::string> args) {
        // The pointers lead into the strings of args, which is a by-value parameter and so lives
        // until the constructor ends. The closing null is what tells execv where the list stops.
        std::vector<char*> argv;  // built before fork: the child only calls exec
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        // Both streams go to the pipe, so error text reaches the same output as normal text. If
        // exec fails, _exit leaves with 127 without running the exit handlers or flushing the
        // buffers inherited from the test process.
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent's write end is closed before this. While it stayed open, read could never
        // report the end of output, even after the child had gone.
        out_ = fds[0];
    }
    // A failed ASSERT leaves a test early, so a child still running is killed and reaped here.
    // Once Wait has reaped it, the system may reuse its id, hence the check of exited_.
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // A copy would close the same descriptor and kill the same process a second time.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Output until a line holding the text, or nothing after the timeout.
    std::optional<std::string> ReadUntil(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto found = output_.find(text);
            // The text alone is not enough: a read may end inside the port number, after "80" of
            // "8080". The newline behind it proves the line is complete. All output so far is
            // returned, not just that line.
            if (found != std::string::npos && output_.find('\n', found) != std::string::npos) return output_;
            // A slow start (sanitizers) is no reason to stop waiting; the end of output is.
            if (ReadSome(100) < 0) break;
        }
        return std::nullopt;
    }
    // Exit code, or nothing if it has not exited in time.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // The pipe is emptied while waiting, since a child that fills it would block on its
            // next write and never exit.
            ReadSome(10);
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // The child may have written just before it exited, so what is left is read until
                // the pipe ends or stays quiet for 10 ms.
                while (ReadSome(10) > 0) {
                }
                // A death by signal is reported as shells do it: SIGTERM, 15, gives 143, which
                // cannot pass for a clean 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return std::nullopt;
    }
    void Signal(int sig) { ::kill(pid_, sig); }
    const std::string& output() const { return output_; }

private:
    // 1: read something; 0: nothing within the time; -1: the output has ended.
    int ReadSome(int ms) {
        // The end of the pipe wakes poll too. The read then returns 0, which becomes -1 below.
        pollfd p{out_, POLLIN, 0};
        const int ready = ::poll(&p, 1, ms);
        if (ready == 0) return 0;
        // An interrupted poll counts as nothing read, so the callers' loops go on until their own
        // deadline.
        if (ready < 0) return errno == EINTR ? 0 : -1;
        char buffer[4096];
        const auto n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return -1;
        output_.append(buffer, static_cast<std::size_t>(n));
        return 1;
    }

    // The destructor acts on positive ids only, because kill with -1 would signal every process it
    // may reach.
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
};

// A tool still running after 30 seconds gives -1, which no exit code can equal, and is killed when
// child goes out of scope.
int RunTool(std::vector<std::string> args, std::string* output = nullptr) {
    Child child(std::move(args));
    auto code = child.Wait(std::chrono::seconds(30));
    if (output) *output = child.output();
    return code.value_or(-1);
}

TEST(PkgBuilder, BuildsAPackageTheGameReads) {
    TempFolder tmp;
    ASSERT_TRUE(engine::FileIO::WriteText(tmp / "tables" / "Station_1.json", R"([{"sceneName":"scene1"}])"));
    ASSERT_TRUE(engine::FileIO::WriteText(tmp / "tables" / "Cards2_3.json", "\xEF\xBB\xBF[]"));  // BOM dropped
    ASSERT_TRUE(engine::FileIO::WriteText(tmp / "tables" / "verjsons.json",
                                          R"({"ver":1,"datas":[{"ver":3,"resurl":"Cards2.json"}]})"));
    ASSERT_TRUE(engine::FileIO::WriteText(tmp / "tables" / "notes.txt", "not an entry"));
    // The test creates none of these folders, so the tool has to make them itself.
    const fs::path out = tmp / "server" / "res" / "pkg" / "4" / "pkg.data";
    std::string log;
    ASSERT_EQ(RunTool({Tool("pkgbuilder").string(), "--version", "4", "--out", out.string(), (tmp / "tables").string()},
                      &log),
              0)
        << log;

    auto bytes = engine::FileIO::ReadBytes(out);
    ASSERT_TRUE(bytes);
    auto info = JsonPackage::ReadPackage(std::span<const std::uint8_t>(bytes.value));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->pkgver, 4);
    // The version list first, then by name.
    EXPECT_EQ(info->list, (std::vector<std::string>{"verjsons", "Cards2_3", "Station_1"}));
    EXPECT_EQ(info->data["Cards2_3"], "[]");
    EXPECT_EQ(info->data["Station_1"], R"([{"sceneName":"scene1"}])");
}

TEST(PkgBuilder, ABadFileFailsTheBuildAndKeepsTheOldPackage) {
    TempFolder tmp;
    const fs::path out = tmp / "pkg.data";
    ASSERT_TRUE(engine::FileIO::WriteText(out, "old"));
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases{
        {"not JSON", "Cards2_3.json", "[{\"id\":", "Cards2_3.json: not valid JSON"},
        {"version list of the wrong shape", "verjsons.json", R"({"datas":{"ver":1}})",
         "verjsons.json: not a version list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the bad file of one out of the next. The valid
        // Station_1.json beside it shows that one bad file is enough to fail the build.
        TempFolder tables;
        ASSERT_TRUE(engine::FileIO::WriteText(tables / "Station_1.json", "[]"));
        ASSERT_TRUE(engine::FileIO::WriteText(tables / c.file, c.text));
        std::string log;
        EXPECT_EQ(RunTool({Tool("pkgbuilder").string(), "--version", "1", "--out", out.string(),
                           tables.Path().string()},
                          &log),
                  1);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(engine::FileIO::ReadText(out).value, "old");
    }
    std::string log;
    // Without --version the command line itself is wrong: exit code 2 and the usage text, as
    // against 1 for bad content.
    EXPECT_EQ(RunTool({Tool("pkgbuilder").string(), "--out", out.string(), tmp.Path().string()}, &log), 2);
    EXPECT_NE(log.find("usage"), std::string::npos);
}

TEST(ContentServerTool, PrintsItsPortServesAndStopsOnSignals) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        TempFolder root;
        ASSERT_TRUE(engine::FileIO::WriteText(root / "en_android" / "game.json", R"({"state":"suc"})"));
        // Beside the served folder, not in it: a root named "x" gets "x.port". It is therefore
        // removed by hand at the end of the loop.
        const fs::path portFile = root.Path().parent_path() / (root.Path().filename().string() + ".port");
        // Port 0 lets the system pick a free port, so the number has to be read back from the
        // output.
        Child server({Tool("content_server").string(), "--root", root.Path().string(), "--port", "0", "--port-file",
                      portFile.string()});
        auto out = server.ReadUntil("listening on 127.0.0.1:", std::chrono::seconds(10));
        ASSERT_TRUE(out.has_value()) << server.output();
        const auto at = out->find("listening on 127.0.0.1:");
        // 23 is the length of the text searched for, so the number starts there. stoi stops at the
        // first character that is not a digit.
        const int port = std::stoi(out->substr(at + 23));
        ASSERT_GT(port, 0);
        EXPECT_EQ(engine::FileIO::ReadText(portFile).value, std::to_string(port) + "\n");

        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        auto res = client.Get("/en_android/game.json?t=");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, R"({"state":"suc"})");
        EXPECT_TRUE(res->has_header("Date"));

        server.Signal(sig);
        // An empty result does not equal 0 either, so a server that ignores the signal fails here
        // as well as one killed by it.
        EXPECT_EQ(server.Wait(std::chrono::seconds(10)), 0) << server.output();
        std::error_code ec;
        fs::remove(portFile, ec);
    }
}

TEST(ContentServerTool, RefusesARemoteHost) {
    TempFolder root;
    std::string log;
    // A server that started anyway would run into RunTool's time limit and give -1 instead of 1.
    EXPECT_EQ(RunTool({Tool("content_server").string(), "--root", root.Path().string(), "--host", "0.0.0.0"}, &log), 1);
    EXPECT_NE(log.find("not a loopback address"), std::string::npos) << log;
}

}  // namespace
