/*
 * Pins how FileIO reads, writes, moves and removes files, each test working inside its own
 * TempFolder so that none sees another's files. Results are judged from two sides: what a call
 * reports (status, value, error text) and what lies on disk afterwards, read back through FileIO
 * itself. ReadBytes is the raw view, since ReadText drops a byte order mark and would hide one.
 * The atomic-write tests use AtomicTempPath, the name of the temporary file, to block that file,
 * leave a stale one there or check that it is gone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/system/FileIO.h"
#include "support/TempFolder.h"

namespace {

using engine::FileIO;
using engine::FileStatus;

// Goes through ReadBytes because ReadText strips a leading mark and so could not prove that
// WriteText added none. The read status is not looked at: a failed read can show only as a text
// mismatch in the caller.
std::string RawBytes(const std::filesystem::path& path) {
    auto read = FileIO::ReadBytes(path);
    return std::string(read.value.begin(), read.value.end());
}

TEST(FileIO, TextRoundTripCreatesFoldersAndWritesNoBom) {
    TempFolder tmp;
    const auto path = tmp / "a" / "b" / "note.txt";
    // Neither "a" nor "a/b" exists yet, so the write has to create both levels before it can open
    // the file.
    ASSERT_TRUE(FileIO::WriteText(path, "caf\xC3\xA9\nline two"));
    EXPECT_EQ(RawBytes(path), "caf\xC3\xA9\nline two");  // exactly what was given: no BOM in front
    ASSERT_TRUE(FileIO::WriteText(path, "short"));       // replaces, not appends or overlays
    auto read = FileIO::ReadText(path);
    ASSERT_TRUE(read.IsOk());
    EXPECT_EQ(read.value, "short");
    EXPECT_TRUE(read.error.empty());
}

TEST(FileIO, BytesRoundTripKeepsZeros) {
    TempFolder tmp;
    // The zeros at the start, in the middle and at the end would cut the data short if it were
    // ever handled as a C string. EF BB BF is the UTF-8 byte order mark, here plain data that must
    // come back untouched.
    const std::vector<std::uint8_t> bytes{0, 1, 0, 255, 0xEF, 0xBB, 0xBF, 0};
    ASSERT_TRUE(FileIO::WriteBytes(tmp / "blob.bin", bytes));
    auto read = FileIO::ReadBytes(tmp / "blob.bin");
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value, bytes);
    // Empty content is valid content: the file shrinks from eight bytes to none, and reading it is
    // a success with an empty value, not an error.
    ASSERT_TRUE(FileIO::WriteBytesAtomic(tmp / "blob.bin", std::vector<std::uint8_t>{}));
    read = FileIO::ReadBytes(tmp / "blob.bin");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read.value.empty());
}

TEST(FileIO, ReadTextHandlesByteOrderMarks) {
    struct Case {
        const char* name;
        std::string raw;
        std::string text;
    };
    // UTF-16 text holds zero bytes, at which a string built from a plain literal would stop, so
    // those cases pass their length (10, 6, 5). Splitting a literal before "A" or "B" keeps the
    // hex escape from taking the letter as another digit. In the first UTF-16 case 3D D8 00 DE is
    // the pair D83D DE00, which is U+1F600, in UTF-8 F0 9F 98 80.
    const std::vector<Case> cases{
        {"none", "plain", "plain"},
        {"utf8 bom", "\xEF\xBB\xBFkey\tvalue", "key\tvalue"},
        {"utf8 bom only", "\xEF\xBB\xBF", ""},
        {"bom not at start is content", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"utf8 bom once only", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {"utf16le", std::string("\xFF\xFE" "A\0\xE9\0\x3D\xD8\x00\xDE", 10), "A\xC3\xA9\xF0\x9F\x98\x80"},
        {"utf16be", std::string("\xFE\xFF\0A\0\xE9", 6), "A\xC3\xA9"},
        {"utf16le lone surrogate", std::string("\xFF\xFE\x3D\xD8" "B\0", 6), "\xEF\xBF\xBD" "B"},
        {"utf16le odd byte", std::string("\xFF\xFE" "A\0X", 5), "A\xEF\xBF\xBD"},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = tmp / "t.txt";
        // WriteText can lay down even the UTF-16 cases because it writes the bytes as given,
        // without converting them.
        ASSERT_TRUE(FileIO::WriteText(path, c.raw));
        auto read = FileIO::ReadText(path);
        ASSERT_TRUE(read.IsOk());
        EXPECT_EQ(read.value, c.text);
    }
}

// The save store replaces a missing file with fresh data but must never do so with one that is
// there and could not be read.
TEST(FileIO, ReadsTellMissingFromUnreadable) {
    TempFolder tmp;
    ASSERT_TRUE(FileIO::WriteText(tmp / "file", "x"));
    ASSERT_TRUE(FileIO::CreateDirectories(tmp / "folder"));
    // Nothing ever opens the other end of this pipe. An ordinary blocking open for reading would
    // wait for a writer and hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);  // must not block the read

    struct Case {
        const char* path;
        FileStatus status;
    };
    // For "file/below-a-file" the parent is a regular file, so the system reports "not a
    // directory" rather than "no such file". It still counts as Missing, since nothing can exist
    // at that path.
    for (const Case& c : {Case{"nothing", FileStatus::Missing}, Case{"file/below-a-file", FileStatus::Missing},
                          Case{"folder", FileStatus::Unreadable}, Case{"fifo", FileStatus::Unreadable}}) {
        SCOPED_TRACE(c.path);
        auto text = FileIO::ReadText(tmp / c.path);
        auto bytes = FileIO::ReadBytes(tmp / c.path);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(bytes.status, c.status);
        EXPECT_FALSE(text);
        EXPECT_FALSE(text.error.empty());
        EXPECT_TRUE(text.value.empty());
    }
}

TEST(FileIO, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    TempFolder tmp;
    const auto path = tmp / "deep" / "save.dat";
    // The first text is the longer one, so any tail left behind by the second write would show in
    // the comparison.
    ASSERT_TRUE(FileIO::WriteTextAtomic(path, "old content that is longer"));
    ASSERT_TRUE(FileIO::WriteTextAtomic(path, "new"));
    EXPECT_EQ(FileIO::ReadText(path).value, "new");
    EXPECT_FALSE(FileIO::Exists(FileIO::AtomicTempPath(path)));
}

TEST(FileIO, FailedAtomicWriteKeepsOldContent) {
    TempFolder tmp;
    const auto path = tmp / "save.dat";
    ASSERT_TRUE(FileIO::WriteText(path, "old"));
    // A folder where the temporary file has to go: creating it fails, as on a full or broken disk.
    ASSERT_TRUE(FileIO::CreateDirectories(FileIO::AtomicTempPath(path)));
    std::string error;
    EXPECT_FALSE(FileIO::WriteTextAtomic(path, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(FileIO::ReadText(path).value, "old");

    // The rename failing (a folder is the target) also reports failure and cleans up.
    const auto folder = tmp / "taken";
    ASSERT_TRUE(FileIO::CreateDirectories(folder));
    // Unlike the case above, the temporary file can be created here, so it is the failing rename
    // that has to remove it again.
    EXPECT_FALSE(FileIO::WriteTextAtomic(folder, "new"));
    EXPECT_FALSE(FileIO::Exists(FileIO::AtomicTempPath(folder)));
}

TEST(FileIO, AtomicWriteReplacesStaleTemporaryButNotWhatASymlinkPointsAt) {
    TempFolder tmp;
    const auto path = tmp / "save.dat";
    ASSERT_TRUE(FileIO::WriteText(FileIO::AtomicTempPath(path), "left by a crash"));
    ASSERT_TRUE(FileIO::WriteTextAtomic(path, "fresh"));
    EXPECT_EQ(FileIO::ReadText(path).value, "fresh");

    const auto victim = tmp / "victim.txt";
    ASSERT_TRUE(FileIO::WriteText(victim, "keep me"));
    std::filesystem::create_symlink(victim, FileIO::AtomicTempPath(path));
    ASSERT_TRUE(FileIO::WriteTextAtomic(path, "again"));
    EXPECT_EQ(FileIO::ReadText(path).value, "again");
    // This is the check that catches writing through the link. In that case the rename would put
    // the link itself at `path`, and reading `path` would follow it to "again" just the same.
    EXPECT_EQ(FileIO::ReadText(victim).value, "keep me");
}

TEST(FileIO, PlainWriteIntoAFolderFails) {
    TempFolder tmp;
    ASSERT_TRUE(FileIO::CreateDirectories(tmp / "dir"));
    std::string error;
    EXPECT_FALSE(FileIO::WriteText(tmp / "dir", "x", &error));
    EXPECT_FALSE(error.empty());
    // A file in the way of a parent folder.
    ASSERT_TRUE(FileIO::WriteText(tmp / "plain", "x"));
    EXPECT_FALSE(FileIO::WriteText(tmp / "plain" / "child.txt", "x"));
    EXPECT_FALSE(FileIO::CreateDirectories(tmp / "plain" / "sub"));
}

TEST(FileIO, ExistsRemoveAndMove) {
    TempFolder tmp;
    const auto a = tmp / "a.txt";
    const auto b = tmp / "b.txt";
    EXPECT_FALSE(FileIO::Exists(a));
    EXPECT_TRUE(FileIO::Remove(a));  // nothing there is success: the path is clear
    ASSERT_TRUE(FileIO::WriteText(a, "A"));
    ASSERT_TRUE(FileIO::WriteText(b, "B"));
    EXPECT_TRUE(FileIO::Exists(a));
    EXPECT_TRUE(FileIO::IsFile(a));
    EXPECT_FALSE(FileIO::IsFile(tmp.Path()));

    EXPECT_FALSE(FileIO::Move(a, b));  // never replaces
    EXPECT_EQ(FileIO::ReadText(b).value, "B");
    const auto c = tmp / "c.txt";
    ASSERT_TRUE(FileIO::Move(a, c));
    EXPECT_FALSE(FileIO::Exists(a));
    EXPECT_EQ(FileIO::ReadText(c).value, "A");

    ASSERT_TRUE(FileIO::CreateDirectories(tmp / "full"));
    ASSERT_TRUE(FileIO::WriteText(tmp / "full" / "x", "x"));
    EXPECT_FALSE(FileIO::Remove(tmp / "full"));  // not recursive
    EXPECT_TRUE(FileIO::Remove(c));
    EXPECT_FALSE(FileIO::Exists(c));
}

}  // namespace
