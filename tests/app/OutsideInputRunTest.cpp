// The built game against outside input that once broke it for good or without bound: a served
// scene bundle that parses but does not build, a saved number beyond the float range, a bundle
// of a hundred and fifty thousand instances, files of hundreds of megabytes, a node name of
// megabytes, a thousand focus losses, and who may read the save files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/FileIO.h"
#include "support/ContentServerProcess.h"
#include "support/MeasuredRun.h"
#include "support/SaveFolderFiles.h"
#include "support/SavedRecords.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using support::BinaryDir;
using support::ContentServerProcess;
using support::ContentTree;
using support::ContentTreeBuilt;
using support::kMaxCpuSeconds;
using support::kMaxRssKb;
using support::MeasuredRun;
using support::ReadSave;
using support::RunMeasured;
using support::WriteSave;

const std::string kSceneBundle = "en_android/res/verres/2/scene/scene1.se";
// Logged once the first restaurant's scene is in, from the bundle.
const std::string kRestaurantLoaded = "AB场景本地实例化：scene1";


// A copy of the built content tree whose first restaurant's bundle is `bundle`.
void CopyTreeWithBundle(const fs::path& to, const std::string& bundle) {
    fs::copy(ContentTree(), to, fs::copy_options::recursive);
    ASSERT_TRUE(engine::FileIO::WriteText(to / kSceneBundle, bundle));
}

std::vector<std::string> Arguments(const fs::path& data, int port, const std::string& seconds = "12") {
    return {"--seconds", seconds, "--data", data.string(), "--server", "http://127.0.0.1:" + std::to_string(port)};
}

// A sparse file of that many bytes: quick to make, huge to read.
void Sparse(const fs::path& path, std::uintmax_t bytes) {
    ASSERT_TRUE(engine::FileIO::WriteText(path, "{"));
    fs::resize_file(path, bytes);
}

std::string Head(const MeasuredRun& r) { return r.output.substr(0, 6000); }

class OutsideInputRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ContentTreeBuilt()) GTEST_SKIP() << "the content-server tree is not built";
    }
    TempFolder folder_;
};

// A server and its client versions apart: the bundle parses but names a template the installed
// content lacks. Nothing of it is kept, and the next start against a good server loads the
// restaurant; a bad copy an older build cached is deleted and fetched again.
TEST_F(OutsideInputRun, ABadSceneBundleServedOnceDoesNotBreakTheNextStart) {
    const fs::path bad = folder_ / "bad-tree";
    ASSERT_NO_FATAL_FAILURE(CopyTreeWithBundle(
        bad, R"({"scenes": {"scene1": {"objects": [{"instance": "prefabs/FromANewerServer.json"}]}}})"));
    const fs::path data = folder_ / "data";
    {
        ContentServerProcess server;
        const int port = server.Start(bad.string());
        ASSERT_GT(port, 0);
        const auto first = RunMeasured(folder_ / "first.txt", Arguments(data, port));
        EXPECT_EQ(first.exitCode, 0) << Head(first);
        EXPECT_FALSE(first.Has(kRestaurantLoaded)) << Head(first);
        EXPECT_TRUE(first.Has("the bundle of scene1 does not build")) << Head(first);
        EXPECT_FALSE(fs::exists(data / "res/verres/2/scene/scene1.se")) << "the bad bundle is not cached";
    }
    ContentServerProcess good;
    const int port = good.Start(ContentTree());
    ASSERT_GT(port, 0);
    const auto second = RunMeasured(folder_ / "second.txt", Arguments(data, port));
    EXPECT_EQ(second.exitCode, 0) << Head(second);
    EXPECT_TRUE(second.Has(kRestaurantLoaded)) << Head(second);

    // The copy an older build kept in the download cache: deleted, and the good one fetched.
    std::string bundle = engine::FileIO::ReadText(bad / kSceneBundle).value;
    ASSERT_TRUE(engine::FileIO::WriteText(data / "res/verres/2/scene/scene1.se", bundle));
    const auto third = RunMeasured(folder_ / "third.txt", Arguments(data, port));
    EXPECT_EQ(third.exitCode, 0) << Head(third);
    EXPECT_TRUE(third.Has("the bundle of scene1 does not build")) << Head(third);
    EXPECT_TRUE(third.Has(kRestaurantLoaded)) << Head(third);
    EXPECT_EQ(engine::FileIO::ReadText(data / "res/verres/2/scene/scene1.se").value,
              engine::FileIO::ReadText(fs::path(ContentTree()) / kSceneBundle).value);
}

// moneyb 1e39 would load as infinity and refuse every save for good: the file is a bad save,
// moved aside, the last good copy used, and the run saves again.
TEST_F(OutsideInputRun, AFloatBeyondTheFloatRangeInASaveStartsFromTheLastGoodCopy) {
    ContentServerProcess server;
    const int port = server.Start(ContentTree());
    ASSERT_GT(port, 0);
    const fs::path data = folder_ / "data";
    const auto first = RunMeasured(folder_ / "first.txt", Arguments(data, port));
    ASSERT_EQ(first.exitCode, 0) << Head(first);
    std::string state = ReadSave(data, "userdata");
    const auto at = state.find("\"moneyb\":");
    ASSERT_NE(at, std::string::npos) << state;
    state.replace(at, state.find(',', at) - at, "\"moneyb\":1e39");
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, "userdata", state));  // the good file becomes the last good copy

    const auto second = RunMeasured(folder_ / "second.txt", Arguments(data, port));
    EXPECT_EQ(second.exitCode, 0) << Head(second);
    EXPECT_TRUE(second.Has("moneyb: expected a number within the float range")) << Head(second);
    EXPECT_TRUE(second.Has("使用上次的存档")) << Head(second);
    EXPECT_FALSE(second.Has("save refused")) << Head(second);
    EXPECT_TRUE(second.Has("saveData: login record saved, player state saved")) << Head(second);
    EXPECT_TRUE(fs::exists(data / "gamedb/db_userdata.dat.corrupt"));
    const std::string saved = ReadSave(data, "userdata");
    EXPECT_EQ(saved.find("1e+39"), std::string::npos);
    EXPECT_NE(saved.find("\"moneyb\":"), std::string::npos) << saved;
}

// 150,000 instances of the waiter in a 5 MB bundle built 2.4 million objects; a thousand of them
// in 36 kB still build 27,000 components. Each bundle is refused, naming the file, in little memory.
TEST_F(OutsideInputRun, BundlesThatWouldBuildTooMuchAreRefusedInLittleMemory) {
    const auto waiters = [](int n) {
        std::string bundle = R"({"scenes": {"scene1": {"objects": [)";
        for (int i = 0; i < n; ++i) bundle += std::string(i ? "," : "") + R"({"instance":"prefabs/Waiter.json"})";
        return bundle + "]}}}";
    };
    const struct {
        const char* name;
        int instances;
        const char* logged;
    } cases[] = {
        {"150,000 instances", 150'000,
         "res/verres/2/scene/scene1.se is bad (bundle: not valid JSON: more than 65536 values)"},
        {"1,000 instances", 1'000,
         "res/verres/2/scene/scene1.se: scenes.scene1: objects[740]: the file builds more than "
         "20000 components"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tree = folder_ / (std::string("tree-") + std::to_string(c.instances));
        ASSERT_NO_FATAL_FAILURE(CopyTreeWithBundle(tree, waiters(c.instances)));
        ContentServerProcess server;
        const int port = server.Start(tree.string());
        ASSERT_GT(port, 0);
        const auto r = RunMeasured(folder_ / "out.txt", Arguments(folder_ / "data", port, "6"));
        EXPECT_EQ(r.signal, 0) << Head(r);
        EXPECT_EQ(r.exitCode, 0) << Head(r);
        EXPECT_TRUE(r.Has(c.logged)) << Head(r);
        EXPECT_FALSE(r.Has(kRestaurantLoaded));
        EXPECT_FALSE(fs::exists(folder_ / "data/res/verres/2/scene/scene1.se")) << "not kept";
        EXPECT_LT(r.maxRssKb, kMaxRssKb) << "peak resident size";
        EXPECT_LT(r.cpuSeconds, kMaxCpuSeconds) << "CPU time";
    }
}

// Input scripts, the stored settings and packaged content files are refused by their size
// before they are read.
TEST_F(OutsideInputRun, FilesOfThreeHundredMegabytesAreRefusedInLittleMemory) {
    constexpr std::uintmax_t k300MB = std::uintmax_t{300} << 20;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* logged;
        int exitCode;
    };
    const fs::path data = folder_ / "data";
    ASSERT_NO_FATAL_FAILURE(Sparse(folder_ / "input.json", k300MB));
    ASSERT_TRUE(engine::FileIO::CreateDirectories(data));
    // A saved configuration: the server below answers nothing, and a run with no configuration
    // at all stops at once.
    ASSERT_NO_FATAL_FAILURE(support::WriteConfig(data));
    ASSERT_NO_FATAL_FAILURE(Sparse(data / "settings.json", k300MB));
    ASSERT_TRUE(engine::FileIO::CreateDirectories(folder_ / "content/scenes"));
    ASSERT_NO_FATAL_FAILURE(Sparse(folder_ / "content/scenes/Boot.json", k300MB));
    const std::vector<Case> cases{
        {"an input script",
         {"--frames", "5", "--input", (folder_ / "input.json").string()},
         "larger than the limit of 16777216 bytes",
         1},
        {"the stored settings", {"--seconds", "4"}, "larger than the limit of 1048576 bytes", 0},
        {"a packaged content file",
         {"--frames", "5", "--content", (folder_ / "content").string()},
         "larger than the limit of 8388608 bytes",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--data", data.string(), "--server", "http://127.0.0.1:9"});
        const auto r = RunMeasured(folder_ / "out.txt", arguments);
        EXPECT_EQ(r.signal, 0) << Head(r);
        EXPECT_EQ(r.exitCode, c.exitCode) << Head(r);
        EXPECT_TRUE(r.Has(c.logged)) << Head(r);
        EXPECT_LT(r.maxRssKb, kMaxRssKb) << "peak resident size";
    }
    EXPECT_TRUE(fs::exists(data / "settings.json.corrupt")) << "kept aside, never deleted";
}

// A tap on a node name of 8 MB: every log line stays short, the name cut with its length.
TEST_F(OutsideInputRun, AHugeNodeNameGivesLogLinesOfBoundedLength) {
    const std::string name(8'000'000, 'n');
    ASSERT_TRUE(engine::FileIO::WriteText(folder_ / "input.json",
                                          R"({"actions": [{"frame": 2, "do": "tap", "node": ")" + name + "\"}]}"));
    const auto r = RunMeasured(folder_ / "out.txt", {"--frames", "5", "--data", (folder_ / "data").string(), "--input",
                                                     (folder_ / "input.json").string()});
    EXPECT_EQ(r.exitCode, 0) << Head(r);
    EXPECT_TRUE(r.Has("... (8000000 bytes)")) << Head(r);
    EXPECT_LT(r.output.size(), 200'000u);
    std::istringstream lines(r.output);
    std::size_t longest = 0;
    for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 1000u);
}

// A thousand focus losses with nothing changed write nothing: each save finds its files holding
// the records already.
TEST_F(OutsideInputRun, AThousandFocusTogglesWithNothingChangedWriteNothing) {
    std::string actions;
    for (int i = 0; i < 1000; ++i)
        actions += std::string(i ? "," : "") + R"({"frame": 700, "do": "focus", "focused": false},)" +
                   R"({"frame": 700, "do": "focus", "focused": true})";
    ASSERT_TRUE(engine::FileIO::WriteText(folder_ / "input.json", R"({"actions": [)" + actions + "]}"));
    ContentServerProcess server;
    const int port = server.Start(ContentTree());
    ASSERT_GT(port, 0);
    auto arguments = Arguments(folder_ / "data", port);
    arguments.insert(arguments.end(), {"--input", (folder_ / "input.json").string()});
    const auto r = RunMeasured(folder_ / "out.txt", arguments);
    ASSERT_EQ(r.exitCode, 0) << Head(r);
    ASSERT_TRUE(r.Has("auto-save at 10.0")) << "the toggles come after the first auto-save";
    // The 1,000 toggles and the quit: at most the first finds something changed since the auto-save.
    EXPECT_EQ(r.Count("OnApplicationFocus"), 1001) << Head(r);
    EXPECT_GE(r.Count("player state saved; files written 0"), 999);
    EXPECT_EQ(r.Count("not saved"), 0);
}

// The data folder and the save files are the owner's alone, whatever the umask.
TEST_F(OutsideInputRun, TheDataFolderAndItsSaveFilesAreTheOwnersAlone) {
    ContentServerProcess server;
    const int port = server.Start(ContentTree());
    ASSERT_GT(port, 0);
    const fs::path data = folder_ / "new" / "data";
    const mode_t old = ::umask(0);
    const auto r = RunMeasured(folder_ / "out.txt", Arguments(data, port));
    ::umask(old);
    ASSERT_EQ(r.exitCode, 0) << Head(r);
    const auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(data / "gamedb"), 0700u);
    for (const char* file : {"db_user.dat", "db_userdata.dat", "db_en_android.dat"})
        EXPECT_EQ(mode(data / "gamedb" / file), 0600u) << file;
}

}  // namespace
