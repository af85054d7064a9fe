// The built game started on a data folder holding hostile files: deeply nested or huge saves, a
// cached package that unpacks to megabytes of "[", an oversized cached package, input scripts
// with numbers the parser cannot hold. Each start must stay small and quick, log why, and go on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <lzma.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/configJson.h"
#include "data/tbl_db.h"
#include "engine/system/FileIO.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"
#include "support/ContentServerProcess.h"
#include "support/MeasuredRun.h"
#include "support/SaveFolderFiles.h"
#include "support/SavedRecords.h"
#include "support/TempFolder.h"

namespace {

using support::WriteConfig;
using support::WriteSave;

using support::BinaryDir;
using support::kMaxCpuSeconds;
using support::kMaxRssKb;
using support::RunMeasured;
using support::WriteSave;

// Nested(3) is "[[[": the brackets are never closed, so the depth limit has to stop the reader
// long before the end of the text. A parser that recursed once per bracket could run out of stack.
std::string Nested(std::size_t levels) { return std::string(levels, '['); }

// The package wrapper made directly with liblzma (LZMA1 properties, the 64-bit length, a raw
// stream), since the game's own packer refuses to make what its reader would refuse.
std::vector<std::uint8_t> PackageWithCards(const std::string& cards) {
    // The checks in this function are EXPECT because the fatal ASSERT forms need a function that
    // returns void. A failed build is therefore recorded and an empty package returned.
    auto container = JsonPackage::Build(1, {{"Cards2", cards}});
    EXPECT_TRUE(container);
    if (!container) return {};
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure, hence EXPECT_FALSE.
    EXPECT_FALSE(lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT));
    options.ext_flags = 0;
    lzma_filter header{LZMA_FILTER_LZMA1, &options};
    // For 40 MiB of content this leaves 640 KiB plus 64 KiB after the header, far more than one
    // repeated character needs when packed.
    std::vector<std::uint8_t> out(LZMA4::kHeaderSize + container->size() / 64 + 65536);
    EXPECT_EQ(lzma_properties_encode(&header, out.data()), LZMA_OK);
    const std::uint64_t length = container->size();
    // The properties take bytes 0 to 4 and the length follows in bytes 5 to 12, lowest byte first:
    // a length of 300 is stored as 0x2C, 0x01 and six zeros.
    for (int i = 0; i < 8; ++i) out[5 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    // LZMA1EXT with ext_flags at 0 writes no end marker, so the length in the header is what tells
    // a decoder where the data stops.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_raw_encoder(&s, filters), LZMA_OK);
    s.next_in = container->data();
    s.avail_in = container->size();
    s.next_out = out.data() + LZMA4::kHeaderSize;
    s.avail_out = out.size() - LZMA4::kHeaderSize;
    // All input goes in with a single call, so anything but LZMA_STREAM_END, such as LZMA_OK for a
    // full output buffer, means the package is incomplete.
    const lzma_ret ret = lzma_code(&s, LZMA_FINISH);
    EXPECT_EQ(ret, LZMA_STREAM_END);
    out.resize(LZMA4::kHeaderSize + s.total_out);
    lzma_end(&s);
    return out;
}

// One row of the table below: prepare fills an empty data folder, then the game is started on it
// and its output searched for the logged text.
struct HostileCase {
    const char* name;
    std::function<void(const std::filesystem::path& data)> prepare;
    const char* logged;       // the clear line the start must log
    bool startGoesOn = true;  // the game runs to the end of the run
};

TEST(HostileInputRun, EachHostileFileIsRefusedQuicklyInLittleMemoryAndTheGameGoesOn) {
    const std::vector<HostileCase> cases{
        {"a save with one member nested 65,000 deep",
         [](const auto& data) {
             WriteConfig(data);
             // The text begins as an ordinary save object, so the nesting is met only once the
             // parser is inside a member.
             WriteSave(data, "user", R"({"uid": "x", "pwd": )" + Nested(65000) + "}");
         },
         "nested deeper than 64 levels"},
        {"player state nested 65,000 deep",
         [](const auto& data) {
             WriteConfig(data);
             WriteSave(data, "userdata", R"({"moneyDic": )" + Nested(65000) + "}");
         },
         "nested deeper than 64 levels"},
        {"a 256 MiB save",
         [](const auto& data) {
             WriteConfig(data);
             ASSERT_TRUE(engine::FileIO::CreateDirectories(data / "gamedb"));
             const auto path = data / "gamedb/db_user.dat";
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, off_t{256} << 20), 0);  // sparse: quick to make
             ::close(fd);
         },
         "larger than the limit"},
        {"a cached package whose card table is 40 MiB of [",
         [](const auto& data) {
             WriteConfig(data);
             const auto bytes = PackageWithCards(Nested(std::size_t{40} << 20));
             // Shows that the file itself is small, so this case tests what happens on unpacking
             // and not the file-size limit that the 300 MiB case meets.
             ASSERT_LT(bytes.size(), 64u * 1024u);
             ASSERT_TRUE(engine::FileIO::WriteBytes(data / "res/pkg/1/pkg.data", bytes));
         },
         "is bad"},
        {"a 300 MiB cached package",
         [](const auto& data) {
             WriteConfig(data);
             ASSERT_TRUE(engine::FileIO::CreateDirectories(data / "res/pkg/1"));
             const auto path = data / "res/pkg/1/pkg.data";
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             ASSERT_GE(fd, 0);
             // Sparse like the save above: the file reports 300 MiB but takes hardly any disk
             // space.
             ASSERT_EQ(::ftruncate(fd, off_t{300} << 20), 0);
             ::close(fd);
         },
         "larger than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        // An ASSERT inside prepare leaves only that lambda, so this wrapper is needed to end the
        // test when the files could not be made.
        ASSERT_NO_FATAL_FAILURE(c.prepare(data.Path()));
        // No server answers: the saved configuration and the cache are all there is.
        const auto r = RunMeasured(data / "out.txt", {"--seconds", "4", "--data", data.Path().string(), "--server",
                                                       "http://127.0.0.1:9"});
        // A crash, such as a stack overflow, shows up as a signal, while an orderly failure shows
        // up in the exit code, so both are checked.
        EXPECT_EQ(r.signal, 0) << r.output.substr(0, 4000);
        EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 4000);
        EXPECT_TRUE(r.Has(c.logged)) << r.output.substr(0, 4000);
        EXPECT_TRUE(r.Has("Stopped after")) << r.output.substr(0, 4000);
        // A start that read or unpacked everything before refusing could still log the right line;
        // the memory and CPU limits are what catch it.
        EXPECT_LT(r.maxRssKb, kMaxRssKb) << "peak resident size";
        EXPECT_LT(r.cpuSeconds, kMaxCpuSeconds) << "CPU time";
    }
}

// Unlike a bad save or package, a bad input script must end the program: exit code 1, with the
// script's path and the parser's reason in the output.
TEST(HostileInputRun, InputScriptsWithHugeNumbersOrDeepNestingAreRejectedWithTheReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // 1e400 is beyond the largest double, about 1.8e308, and a 400-digit integer is far beyond the
    // 20 digits of a 64-bit one, so neither can be held.
    const std::vector<Case> cases{
        {"1e400", R"({"actions": [{"at": 1e400, "do": "pause", "paused": true}]})", "number overflow"},
        {"a 400-digit integer", R"({"actions": [{"frame": )" + std::string(400, '9') + "}]}", "number overflow"},
        {"65,000 levels", R"({"actions": )" + Nested(65000) + "}", "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data;
        const auto script = data / "input.json";
        ASSERT_TRUE(engine::FileIO::WriteText(script, c.text));
        const auto r = RunMeasured(data / "out.txt", {"--frames", "5", "--data", data.Path().string(), "--input",
                                                       script.string()});
        EXPECT_EQ(r.signal, 0) << r.output;
        EXPECT_EQ(r.exitCode, 1) << r.output;
        // The text stops before the byte offset, which differs from case to case.
        EXPECT_TRUE(r.Has("Input script rejected: " + script.string() + ": not valid JSON: at byte ")) << r.output;
        EXPECT_TRUE(r.Has(c.reason)) << r.output;
        EXPECT_LT(r.maxRssKb, kMaxRssKb) << "peak resident size";
    }
}

}  // namespace
