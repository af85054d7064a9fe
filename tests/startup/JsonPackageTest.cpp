/*
 * Exercises a container that stores named JSON texts: an int32 version, an int32 count, a pair of
 * lengths per entry, then each name followed by its text. Good containers come from Build and
 * damaged ones are laid out by hand; GetJsonFromPkg reads both. Other tests cover the version
 * list, which ApplyVerJsons fills from a "verjsons" entry and ShouldUseEntry consults, so the
 * order of entries decides what gets filtered. The last test writes bytes to disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/FileIO.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using PkgVerList = JsonPackage::PkgVerList;

// Appends v low byte first, whatever the byte order of the host. Through the unsigned cast -1 goes
// out as FF FF FF FF, which the rows with a negative count or length depend on.
void PutInt32(Bytes& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

using Lengths = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A container written by hand, so that its lengths can lie.
Bytes RawContainer(std::int32_t version, std::int32_t count, const Lengths& lengths, std::string_view body) {
    Bytes out;
    PutInt32(out, version);
    // The count is passed apart from the lengths, so the head can claim 1000 entries while a
    // single pair follows.
    PutInt32(out, count);
    for (auto [n, t] : lengths) {
        PutInt32(out, n);
        PutInt32(out, t);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A failed Build is recorded with its error text and yields an empty container. EXPECT is needed
// here because ASSERT only works in functions that return void.
Bytes MustBuild(int version, const std::vector<JsonPackage::Entry>& entries) {
    std::string error;
    auto out = JsonPackage::Build(version, entries, &error);
    EXPECT_TRUE(out.has_value()) << error;
    return out.value_or(Bytes{});
}

class JsonPackageTest : public GameFixture {};

TEST_F(JsonPackageTest, ContainerRoundTripKeepsOrderAndTexts) {
    const std::vector<JsonPackage::Entry> entries{
        {"verjsons", R"({"ver":1,"datas":[{"ver":3,"resurl":"Cards2.json"}]})"},
        {"Cards2_3", R"([{"sceneName":"scene1","cardData":[{"id":"1","name":"桌子"}]}])"},
        {"Station_1", "[]"},
        {"空", ""},
    };
    const Bytes container = MustBuild(7, entries);
    // Head, lengths, then names and texts with nothing between them.
    std::size_t expected = 8 + 8 * entries.size();
    // Lengths are counted in UTF-8 bytes, not characters, so the name "空" adds 3. Head and lengths
    // of the four entries come to 8 + 32 = 40 bytes.
    for (const auto& [n, t] : entries) expected += n.size() + t.size();
    EXPECT_EQ(container.size(), expected);

    auto info = JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t>(container));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->pkgver, 7);
    EXPECT_EQ(info->size, 4);
    ASSERT_EQ(info->list.size(), entries.size());
    // The list keeps the stored order and data is keyed by name, so order is checked by index and
    // content by key.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(info->list[i], entries[i].first);
        EXPECT_EQ(info->data.at(entries[i].first), entries[i].second);
    }

    // Through the wrapper, as the package file is downloaded.
    auto packed = LZMA4::Compress(std::span<const std::uint8_t>(container));
    ASSERT_TRUE(packed.has_value());
    auto read = JsonPackage::ReadPackage(std::span<const std::uint8_t>(*packed));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->list, info->list);
    EXPECT_EQ(read->data, info->data);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(JsonPackageTest, EmptyContainerHasNoEntries) {
    // Without entries the container is just the 8-byte head, the shortest input that is accepted;
    // the 7-byte one in the next test is refused.
    auto info = JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t>(MustBuild(1, {})));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->pkgver, 1);
    EXPECT_EQ(info->size, 0);
    EXPECT_TRUE(info->list.empty());
    EXPECT_TRUE(info->data.empty());
}

TEST_F(JsonPackageTest, RefusesDamagedContainers) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* fragment;
    };
    // A count of 1000 needs 8000 bytes of lengths, but only 10 bytes follow the head. Sums must be
    // wider than 32 bits: two lengths of 0x7FFFFFFF plus 1 and 1 make exactly 2^32, which would
    // wrap to 0 and seem to fit. In "abc" entry 0 takes "ab", which leaves "c" as the name of
    // entry 1 and nothing for its text; entries are numbered from 0. The byte C3 opens a two-byte
    // UTF-8 sequence that 28 cannot continue.
    const std::vector<Case> cases{
        {"shorter than the head", Bytes{1, 0, 0, 0, 1, 0, 0}, "shorter"},
        {"negative count", RawContainer(1, -1, {}, ""), "negative entry count"},
        {"count too large for the bytes", RawContainer(1, 1000, {{1, 1}}, "ab"), "1000 entries"},
        {"count of 2^31-1", RawContainer(1, 0x7FFFFFFF, {}, ""), "entries need"},
        {"negative name length", RawContainer(1, 1, {{-1, 2}}, "ab"), "negative length"},
        {"negative text length", RawContainer(1, 1, {{1, -2}}, "ab"), "negative length"},
        {"text past the end", RawContainer(1, 1, {{1, 5}}, "ab"), "runs past the end"},
        {"second entry past the end", RawContainer(1, 2, {{1, 1}, {1, 1}}, "abc"), "entry 1"},
        {"lengths that overflow 32 bits together", RawContainer(1, 2, {{0x7FFFFFFF, 0x7FFFFFFF}, {1, 1}}, "ab"),
         "runs past the end"},
        {"repeated name", RawContainer(1, 2, {{1, 2}, {1, 2}}, "a[]a{}"), "occurs twice"},
        {"name not UTF-8", RawContainer(1, 1, {{2, 2}}, "\xC3\x28[]"), "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto info = JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t>(c.bytes), &error);
        EXPECT_FALSE(info.has_value());
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "error was: " << error;
        // The text handed back through error is the one looked up in the log, so the two messages
        // have to agree.
        EXPECT_TRUE(Logged(engine::LogType::Error, error));
    }
}

TEST_F(JsonPackageTest, BytesAfterTheLastEntryAreIgnoredWithAWarning) {
    // The entry uses 1 + 2 of the 6 body bytes, which leaves the 3 bytes "xyz" for the warning.
    // The container is a temporary that is gone after this statement, so the texts read below must
    // not be views into it.
    auto info = JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t>(RawContainer(2, 1, {{1, 2}}, "a[]xyz")));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->data.at("a"), "[]");
    EXPECT_TRUE(Logged(engine::LogType::Warning, "3 bytes after the last entry"));
}

TEST_F(JsonPackageTest, BuildRefusesARepeatedName) {
    std::string error;
    // Texts are looked up by name, so with a repeated name one of them could not be reached. The
    // writer refuses it just as the reader does, and the error has to name the entry.
    EXPECT_FALSE(JsonPackage::Build(1, {{"Cards2_3", "[]"}, {"Cards2_3", "{}"}}, &error).has_value());
    EXPECT_NE(error.find("Cards2_3"), std::string::npos);
}

TEST_F(JsonPackageTest, ReadPackageReportsADamagedWrapper) {
    std::string error;
    // Three bytes are too few for the 13-byte LZMA head. The message of the decompressor must come
    // through unchanged, not be replaced by one about the container.
    EXPECT_FALSE(JsonPackage::ReadPackage(std::span<const std::uint8_t>(Bytes{1, 2, 3}), &error).has_value());
    EXPECT_EQ(error, "Input stream is not valid");
}

TEST_F(JsonPackageTest, EntryFilterFollowsTheListedVersions) {
    const PkgVerList list{{"Cards2", 3}, {"Station", 1}};
    struct Case {
        const char* name;
        bool used;
    };
    // The name is split at '_': the first part is looked up in the list, the second must be a
    // number equal to the listed version. The match is exact, so with 3 listed the newer Cards2_4
    // is dropped like the older Cards2_2. A listed base without a usable number is dropped as
    // well.
    const std::vector<Case> cases{
        {"verjsons", true},
        {"verjsons_9", true},        // the version list itself is never filtered
        {"Cards2_3", true},
        {"Cards2_2", false},
        {"Cards2_4", false},
        {"Cards2", false},           // listed base, no suffix
        {"Cards2_", false},          // empty suffix
        {"Cards2_x", false},         // not a number
        {"Station_x", false},        // skipped, not an error
        {"Cards2_3_old", true},      // the suffix is the second part only
        {"Cards2_03", true},         // the number, not the text, is compared
        {"FoodLevel_1", true},       // base not listed
        {"FoodLevel", true},
        {"cards2_2", true},          // names are case-sensitive
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonPackage::ShouldUseEntry(c.name, list), c.used);
    }
    // An empty list filters nothing, which is the state before a version list has been applied.
    EXPECT_TRUE(JsonPackage::ShouldUseEntry("Cards2_2", PkgVerList{}));
}

TEST_F(JsonPackageTest, VersionListKeepsTheHighestVersionPerBase) {
    struct Case {
        const char* name;
        PkgVerList before;
        const char* text;
        PkgVerList after;
    };
    // The text is merged into the list in before, and a base keeps the larger version: 2 then 3
    // and 3 then 2 both end at 3, and a listed 5 survives an incoming 3. A text without datas
    // succeeds and changes nothing.
    const std::vector<Case> cases{
        {"two versions of one file", {},
         R"({"ver":1,"datas":[{"ver":2,"resurl":"Cards2.json"},{"ver":3,"resurl":"Cards2.json"}]})", {{"Cards2", 3}}},
        {"higher first", {}, R"({"datas":[{"ver":3,"resurl":"Cards2.json"},{"ver":2,"resurl":"Cards2.json"}]})",
         {{"Cards2", 3}}},
        {"never lowered", {{"Cards2", 5}}, R"({"datas":[{"ver":3,"resurl":"Cards2.json"}]})", {{"Cards2", 5}}},
        {"raised", {{"Cards2", 1}}, R"({"datas":[{"ver":3,"resurl":"Cards2.json"}]})", {{"Cards2", 3}}},
        {"key ends at the first dot", {}, R"({"datas":[{"ver":4,"resurl":"Food.Level.json"}]})", {{"Food", 4}}},
        {"no dot", {}, R"({"datas":[{"ver":4,"resurl":"Station"}]})", {{"Station", 4}}},
        {"version as text", {}, R"({"datas":[{"ver":"6","resurl":"Target2.json"}]})", {{"Target2", 6}}},
        {"no datas", {{"A", 1}}, R"({"ver":1})", {{"A", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PkgVerList list = c.before;
        std::string error;
        EXPECT_TRUE(JsonPackage::ApplyVerJsons(c.text, list, &error)) << error;
        EXPECT_EQ(list, c.after);
    }
}

TEST_F(JsonPackageTest, BadVersionListLeavesTheListAlone) {
    // The fifth text matters most: row A is good and row B fails on 1.5, so a list updated row by
    // row would already hold A. Nothing may reach the caller's list until all rows have passed.
    for (const char* text : {"{", "[]", R"({"datas":{}})", R"({"datas":[{"ver":"x","resurl":"A.json"}]})",
                             R"({"datas":[{"ver":1,"resurl":"A.json"},{"ver":1.5,"resurl":"B.json"}]})",
                             R"({"datas":[{"ver":1,"resurl":7}]})"}) {
        SCOPED_TRACE(text);
        PkgVerList list{{"Cards2", 3}};
        std::string error;
        EXPECT_FALSE(JsonPackage::ApplyVerJsons(text, list, &error));
        EXPECT_FALSE(error.empty());
        // The extra parentheses stop the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(list, (PkgVerList{{"Cards2", 3}}));
    }
}

// The walk the package loader does: entries in stored order, the version list applied when
// its entry comes, so entries stored before it are not filtered by it.
TEST_F(JsonPackageTest, VersionListFiltersOnlyTheEntriesAfterIt) {
    const Bytes container = MustBuild(1, {
        {"Cards2_2", "[]"},
        {"verjsons", R"({"ver":1,"datas":[{"ver":3,"resurl":"Cards2.json"},{"ver":1,"resurl":"Station.json"}]})"},
        {"Cards2_3", "[]"},
        {"Cards2_4", "[]"},
        {"Station_x", "[]"},
        {"Station_1", "[]"},
        {"FoodLevel", "[]"},
    });
    auto info = JsonPackage::GetJsonFromPkg(std::span<const std::uint8_t>(container));
    ASSERT_TRUE(info.has_value());
    // Starts empty, so Cards2_2 gets through. The verjsons entry then sets Cards2 to 3 and Station
    // to 1, which drops Cards2_4 and Station_x, while FoodLevel passes because it is not listed.
    PkgVerList list;
    std::vector<std::string> used;
    for (const auto& name : info->list) {
        if (!JsonPackage::ShouldUseEntry(name, list)) continue;
        // Comparing the base instead of the full name lets a suffixed version list count as one
        // too.
        if (JsonPackage::EntryBase(name) == "verjsons") {
            ASSERT_TRUE(JsonPackage::ApplyVerJsons(info->data[name], list));
        }
        used.push_back(name);
    }
    EXPECT_EQ(used, (std::vector<std::string>{"Cards2_2", "verjsons", "Cards2_3", "Station_1", "FoodLevel"}));
}

TEST_F(JsonPackageTest, StreamWriterWritesAtomicallyAndLogsFailures) {
    TempFolder tmp;
    const Bytes data{1, 2, 3, 0, 4};
    // The folders cache and res are not created here, so StreamWriter has to make the missing
    // parents.
    const std::string path = (tmp / "cache" / "res" / "pkg.data").string();
    EXPECT_TRUE(JsonPackage::StreamWriter(path, data));
    EXPECT_EQ(engine::FileIO::ReadBytes(path).value, data);

    ASSERT_TRUE(engine::FileIO::WriteText(tmp / "file", "x"));
    const std::string blocked = (tmp / "file" / "pkg.data").string();  // parent is a file
    EXPECT_FALSE(JsonPackage::StreamWriter(blocked, data));
    EXPECT_TRUE(Logged(engine::LogType::Error, "文件写入失败:" + blocked + " Error:"));
    // The call gives back nothing to check, so the unchanged file content is the evidence.
    JsonPackage::ReadGameJsonToPkg(path);  // does nothing
    EXPECT_EQ(engine::FileIO::ReadBytes(path).value, data);
}

}  // namespace
