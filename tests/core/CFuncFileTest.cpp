/*
 * Runs CFunc's path and file helpers, the file ones against real files in a temporary folder that
 * is made and removed for each test. Raw and PutRaw go around CFunc, so what it writes or reads is
 * compared with the actual bytes on disk. Failures are provoked with a file where a folder is
 * needed, or a folder where a file is needed, and LogCapture then checks which outcomes are
 * reported. A missing file is a normal, silent result, unlike one that exists but cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "core/CFunc.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;

class CFuncFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cfunc-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so root_ must be taken from pattern after this
        // call. A failure here is fatal and keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(root_, ec);
    }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
    static std::string Raw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void PutRaw(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are flushed before
        // the test reads them. It creates no folders.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
};

TEST(CFuncPaths, ReplaceFileStart) {
    EXPECT_EQ(CFunc::ReplaceFileStart("file:///data/x.dat"), "/data/x.dat");
    EXPECT_EQ(CFunc::ReplaceFileStart("/data/file://x"), "/data/file://x");
    EXPECT_EQ(CFunc::ReplaceFileStart("file://a/file://b"), "a/b");
    EXPECT_EQ(CFunc::ReplaceFileStart(""), "");
}

TEST(CFuncPaths, DirectoryAndExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* extension;
    };
    const Case cases[] = {
        {"a\\b\\c.txt", "a/b", ".txt"}, {"file:///d/e.dat", "/d", ".dat"}, {"c.txt", "", ".txt"},
        {"/c", "/", ""},                {"a.b/c", "a.b", ""},             {"x.tar.gz", "", ".gz"},
        {"name.", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CFunc::GetFileDirectory(c.path), c.folder);
        EXPECT_EQ(CFunc::FileGetExtension(c.path), c.extension);
    }
}

TEST_F(CFuncFiles, WriterMakesFoldersAndReplacesTheFile) {
    const std::string path = Path("gamedb/deep/db_user.dat");
    ASSERT_TRUE(CFunc::StreamWriter("file://" + path, std::string_view("first")));
    EXPECT_EQ(Raw(path), "first");
    ASSERT_TRUE(CFunc::StreamWriter(path, std::string_view("没有钱")));
    EXPECT_EQ(Raw(path), "没有钱");  // UTF-8, no byte-order mark
    // The data goes through a sibling ".tmp" file, which must be gone once the write has
    // succeeded.
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_TRUE(CFunc::FileExists(path));
    EXPECT_FALSE(CFunc::FileExists(Path("gamedb")));  // a folder is not a file
}

TEST_F(CFuncFiles, FailedWriteIsReportedAsAnError) {
    PutRaw(Path("blocker"), "x");
    LogCapture log;
    const std::string path = Path("blocker/db_user.dat");  // its folder is a file
    EXPECT_FALSE(CFunc::StreamWriter(path, std::string_view("data")));
    ASSERT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(log.Count(LogType::Log), 0);
    // rfind with position 0 is a prefix test: the message must start with the path, while the
    // system's error text after it is left open. The ASSERT above guards the index.
    EXPECT_EQ(log.entries[0].text.rfind("文件写入失败:" + path + " Error:", 0), 0u) << log.entries[0].text;
}

TEST_F(CFuncFiles, FailedWriteLeavesTheOldFileWhole) {
    const std::string path = Path("db_user.dat");
    ASSERT_TRUE(CFunc::StreamWriter(path, std::string_view("old save")));
    // Blocking the ".tmp" name makes the write fail before the real file is touched, which is why
    // the old save survives.
    fs::create_directory(path + ".tmp");  // the temporary file cannot be made
    LogCapture log;
    const std::vector<std::uint8_t> data{'n', 'e', 'w'};
    EXPECT_FALSE(CFunc::StreamWriter(path, data));
    EXPECT_EQ(Raw(path), "old save");
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(CFuncFiles, ReaderTellsMissingFromUnreadable) {
    LogCapture log;
    const auto missing = CFunc::StreamReader(Path("none.dat"));
    EXPECT_TRUE(missing.missing());
    EXPECT_EQ(missing.data, "");
    // A missing parent folder counts as missing too, not as a read error.
    EXPECT_TRUE(CFunc::StreamReader(Path("none/deeper.dat")).missing());
    EXPECT_TRUE(log.entries.empty());  // a first start is not an error

    fs::create_directory(Path("db_user.dat"));  // there, but not readable as a file
    const auto unreadable = CFunc::StreamReader(Path("db_user.dat"));
    EXPECT_TRUE(unreadable.failed());
    EXPECT_FALSE(unreadable.missing());
    EXPECT_FALSE(unreadable.error.empty());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(CFunc::StreamReaderBytes(Path("db_user.dat")).failed());
}

TEST_F(CFuncFiles, ReaderDecodesText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // The byte-order mark picks the decoding and is dropped from the text. The UTF-16 rows give
    // their length of 6 because a plain C string would end at the zero byte. In the broken row C3
    // has no continuation byte, so it is replaced, the "(" after it is kept, and FF is replaced as
    // well.
    const Case cases[] = {
        {"plain", "abc", "abc"},
        {"empty file", "", ""},
        {"utf-8 mark dropped", "\xEF\xBB\xBF" "钱", "钱"},
        {"utf-16 little endian", std::string("\xFF\xFE" "a\0\xB1\x94", 6), "a钱"},
        {"utf-16 big endian", std::string("\xFE\xFF\0a\x94\xB1", 6), "a钱"},
        {"broken utf-8", "a\xC3(\xFF", "a\xEF\xBF\xBD(\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutRaw(Path("t.txt"), c.bytes);
        const auto read = CFunc::StreamReader(Path("t.txt"));
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.data, c.text);
    }
}

TEST_F(CFuncFiles, BytesGoThroughUnchanged) {
    // All 256 values include bytes that the text reader would replace or treat as a mark, so the
    // bytes reader must do no decoding.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(CFunc::StreamWriter(Path("cache/res/a.se"), all));
    const auto read = CFunc::StreamReaderBytes("file://" + Path("cache/res/a.se"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.data, all);
}

TEST_F(CFuncFiles, CopyAndDelete) {
    EXPECT_FALSE(CFunc::FileCopy(Path("none"), Path("copy")));
    ASSERT_TRUE(CFunc::StreamWriter(Path("src.txt"), std::string_view("payload")));
    ASSERT_TRUE(CFunc::FileCopy(Path("src.txt"), Path("new/folder/copy.txt")));
    EXPECT_EQ(Raw(Path("new/folder/copy.txt")), "payload");

    PutRaw(Path("blocker"), "x");
    LogCapture log;
    EXPECT_FALSE(CFunc::FileCopy(Path("src.txt"), Path("blocker/copy.txt")));  // no longer reported as done
    EXPECT_EQ(log.Count(LogType::Error), 1);

    EXPECT_TRUE(CFunc::FileDelete(Path("src.txt")));
    EXPECT_FALSE(fs::exists(Path("src.txt")));
    // Deleting a file that is already gone counts as success, so callers need not check first.
    EXPECT_TRUE(CFunc::FileDelete(Path("src.txt")));
    EXPECT_FALSE(CFunc::FileDelete(Path("new")));  // folders are not deleted
    EXPECT_TRUE(fs::exists(Path("new")));
}

}  // namespace
