#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CChangeStr.h"
#include "data/tbl_db.h"
#include "data/tbl_user.h"
#include "engine/system/FileIO.h"
#include "support/DataFixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    auto read = engine::FileIO::ReadBytes(path);
    EXPECT_TRUE(read.IsOk()) << path;
    return read.value;
}

void WriteRaw(const fs::path& path, std::string_view bytes) { ASSERT_TRUE(engine::FileIO::WriteText(path, bytes)); }

class SaveFiles : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        tbl_db::CreateDBForder();
    }
    std::string File(std::string_view type) const { return tbl_db::FilePath(type); }
};

TEST(Scrambler, EveryByteComesBackForEveryKey) {
    for (int k = 0; k < 256; ++k) {
        for (int b = 0; b < 256; ++b) {
            const auto key = static_cast<std::uint8_t>(k);
            const auto byte = static_cast<std::uint8_t>(b);
            ASSERT_EQ(CChangeStr::jied(CChangeStr::jiad(byte, key), key), byte) << k << " " << b;
        }
    }
    // The text forms: Chinese text is scrambled from its UTF-8 bytes and comes back unchanged.
    const std::string text = "{\"name\":\"当前场景为空\",\"n\":1}";
    const std::string scrambled = CChangeStr::jja(text, tbl_db::kSaveKey);
    EXPECT_EQ(scrambled.size(), text.size());
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(CChangeStr::jje(scrambled, tbl_db::kSaveKey), text);
    EXPECT_EQ(CChangeStr::jja("", tbl_db::kSaveKey), "");
}

TEST_F(SaveFiles, AFileIsTheScrambledTextWithHighBytesAsTwoUtf8Bytes) {
    const std::string text = "{\"uid\":\"x\",\"城\":\"\\u0001\"}";
    ASSERT_TRUE(tbl_db::save(text, "t"));
    EXPECT_EQ(File("t"), (SaveFolder() / "db_t.dat").string());

    const std::string scrambled = CChangeStr::jja(text, tbl_db::kSaveKey);
    std::vector<std::uint8_t> expected;
    for (char c : scrambled) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            expected.push_back(b);
        } else {
            expected.push_back(static_cast<std::uint8_t>(0xC0 | (b >> 6)));
            expected.push_back(static_cast<std::uint8_t>(0x80 | (b & 0x3F)));
        }
    }
    EXPECT_EQ(FileBytes(File("t")), expected);
    EXPECT_EQ(tbl_db::read("t"), text);

    // Written again and read back: byte for byte the same file.
    const auto first = FileBytes(File("t"));
    ASSERT_TRUE(tbl_db::save(tbl_db::read("t"), "t"));
    EXPECT_EQ(FileBytes(File("t")), first);
}

TEST_F(SaveFiles, TheEmptyTextIsAnEmptyFileAndAMissingFileIsAFirstStart) {
    ASSERT_TRUE(tbl_db::save("", "empty"));
    EXPECT_TRUE(FileBytes(File("empty")).empty());
    EXPECT_EQ(tbl_db::read("empty"), "");

    EXPECT_TRUE(tbl_db::Load("none", nullptr).missing());
    EXPECT_EQ(tbl_db::read("none"), "");
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(SaveFiles, AnUndecodableFileIsMovedAsideWithItsBytesKept) {
    // Bytes no save file can hold: a character above U+00FF.
    const std::string garbage = "\xE2\x82\xAC not ours";
    WriteRaw(File("user"), garbage);

    const SaveLoad loaded = tbl_db::Load("user", nullptr);
    EXPECT_TRUE(loaded.failed());
    EXPECT_TRUE(Logged(engine::LogType::Error, "存档文件失败db_user.dat"));
    EXPECT_FALSE(fs::exists(File("user")));
    const fs::path aside = File("user") + ".corrupt";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(engine::FileIO::ReadText(aside).value, garbage);

    // A second bad file does not replace the first one set aside.
    WriteRaw(File("user"), garbage + "2");
    EXPECT_TRUE(tbl_db::Load("user", nullptr).failed());
    EXPECT_TRUE(fs::exists(File("user") + ".2.corrupt"));
    EXPECT_EQ(engine::FileIO::ReadText(aside).value, garbage);
}

TEST_F(SaveFiles, TheLastGoodCopyStandsInForAnUnusableFile) {
    ASSERT_TRUE(tbl_db::save("{\"n\":1}", "user"));
    ASSERT_TRUE(tbl_db::save("{\"n\":2}", "user"));
    EXPECT_EQ(tbl_db::read("user"), "{\"n\":2}");

    // The file decodes but the caller rejects it (a record that does not parse, say).
    const auto rejectTwo = [](const std::string& text, std::string& error) {
        if (text == "{\"n\":2}") {
            error = "rejected";
            return false;
        }
        return true;
    };
    const SaveLoad loaded = tbl_db::Load("user", rejectTwo);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.fromLastGood);
    EXPECT_EQ(loaded.text, "{\"n\":1}");
    EXPECT_TRUE(fs::exists(File("user") + ".corrupt"));

    // The next save writes the file again and keeps the good copy.
    ASSERT_TRUE(tbl_db::save("{\"n\":3}", "user"));
    EXPECT_EQ(tbl_db::read("user"), "{\"n\":3}");
    EXPECT_TRUE(tbl_db::Load("user", [](const std::string& text, std::string&) { return text == "{\"n\":3}"; }).ok());
}

// The last good copy is the replaced file under a second name; once the new file is in place
// the two are separate files, so damage to one never reaches the other.
// The login record holds the account's password: the save folder and every save file are the
// owner's alone whatever the umask, and a file an older build left readable still reads.
TEST_F(SaveFiles, TheSaveFolderAndItsFilesAreTheOwnersAlone) {
    const auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    const mode_t old = ::umask(0);
    fs::remove_all(SaveFolder());
    tbl_db::CreateDBForder();
    EXPECT_EQ(mode(SaveFolder()), 0700u);
    ASSERT_TRUE(tbl_db::save(R"({"uid": "a"})", "user"));
    ASSERT_TRUE(tbl_db::save(R"({"uid": "b"})", "user"));
    EXPECT_EQ(mode(File("user")), 0600u);
    EXPECT_EQ(mode(tbl_db::LastGoodPath("user")), 0600u);
    // A folder the save makes again is private too.
    fs::remove_all(SaveFolder());
    ASSERT_TRUE(tbl_db::save(R"({"uid": "c"})", "user"));
    EXPECT_EQ(mode(SaveFolder()), 0700u);
    EXPECT_EQ(mode(File("user")), 0600u);

    // An older build's 0644 file is read, and the next save replaces it with a private one.
    ASSERT_EQ(::chmod(File("user").c_str(), 0644), 0);
    EXPECT_EQ(tbl_db::read("user"), R"({"uid": "c"})");
    ASSERT_TRUE(tbl_db::save(R"({"uid": "d"})", "user"));
    EXPECT_EQ(mode(File("user")), 0600u);
    ::umask(old);

    // The data folder, when the game makes it.
    ::umask(0);
    const fs::path fresh = SaveFolder().parent_path() / "fresh" / "data";
    std::string why;
    EXPECT_TRUE(engine::FileIO::CreatePrivateDirectories(fresh, &why)) << why;
    EXPECT_EQ(mode(fresh), 0700u);
    EXPECT_EQ(mode(fresh.parent_path()), 0700u);
    ::umask(old);
    ASSERT_EQ(::chmod(SaveFolder().parent_path().c_str(), 0755), 0);
    EXPECT_TRUE(engine::FileIO::CreatePrivateDirectories(SaveFolder().parent_path(), &why));
    EXPECT_EQ(mode(SaveFolder().parent_path()), 0755u) << "a folder that is there keeps its mode";
}

TEST_F(SaveFiles, TheLastGoodCopyIsTheReplacedFileAndStaysSeparate) {
    ASSERT_TRUE(tbl_db::save("{\"n\":1}", "user"));
    EXPECT_FALSE(fs::exists(tbl_db::LastGoodPath("user")));
    const auto first = FileBytes(File("user"));
    ASSERT_TRUE(tbl_db::save("{\"n\":2}", "user"));
    EXPECT_EQ(FileBytes(tbl_db::LastGoodPath("user")), first);
    EXPECT_FALSE(fs::equivalent(File("user"), tbl_db::LastGoodPath("user")));
    EXPECT_FALSE(fs::exists(tbl_db::LastGoodPath("user") + ".tmp"));

    // Saving the same bytes again keeps the older copy.
    ASSERT_TRUE(tbl_db::save("{\"n\":2}", "user"));
    EXPECT_EQ(FileBytes(tbl_db::LastGoodPath("user")), first);

    // A stale temporary name from a crash is taken over.
    ASSERT_TRUE(engine::FileIO::WriteText(tbl_db::LastGoodPath("user") + ".tmp", "stale"));
    ASSERT_TRUE(tbl_db::save("{\"n\":3}", "user"));
    EXPECT_EQ(tbl_db::read("user"), "{\"n\":3}");
    EXPECT_FALSE(fs::exists(tbl_db::LastGoodPath("user") + ".tmp"));
    const SaveLoad previous = tbl_db::Load("user", [](const std::string& text, std::string& error) {
        error = "rejected";
        return text != "{\"n\":3}";
    });
    ASSERT_TRUE(previous.ok());
    EXPECT_TRUE(previous.fromLastGood);
    EXPECT_EQ(previous.text, "{\"n\":2}");
}

TEST_F(SaveFiles, AnUnusableFileIsNotCopiedOverTheLastGoodOne) {
    ASSERT_TRUE(tbl_db::save("{\"n\":1}", "user"));
    ASSERT_TRUE(tbl_db::save("{\"n\":2}", "user"));
    // Damaged on disk after it was written: the next save must not keep it as the good copy.
    WriteRaw(File("user"), "\xE2\x82\xAC");
    ASSERT_TRUE(tbl_db::save("{\"n\":3}", "user"));
    WriteRaw(File("user"), "\xE2\x82\xAC");
    const SaveLoad loaded = tbl_db::Load("user", nullptr);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.fromLastGood);
    EXPECT_EQ(loaded.text, "{\"n\":1}");
}

TEST_F(SaveFiles, WhenAnUnusableFileCannotBeMovedAsideSavingItsTypeIsRefused) {
    WriteRaw(File("user"), "\xE2\x82\xAC");
    WriteRaw(File("user") + ".corrupt", "old");
    for (int n = 2; n <= 100; ++n) WriteRaw(File("user") + "." + std::to_string(n) + ".corrupt", "old");

    EXPECT_TRUE(tbl_db::Load("user", nullptr).failed());
    EXPECT_TRUE(tbl_db::IsSavingRefused("user"));
    EXPECT_FALSE(tbl_db::save("{\"fresh\":1}", "user"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "存档文件保存失败=========db_user.dat"));
    EXPECT_EQ(engine::FileIO::ReadText(File("user")).value, "\xE2\x82\xAC");
    // Other types still save.
    EXPECT_TRUE(tbl_db::save("{}", "userdata"));
}

TEST_F(SaveFiles, AFailedWriteIsReportedAndLeavesTheOldFile) {
    ASSERT_TRUE(tbl_db::save("{\"n\":1}", "user"));
    // The temporary file cannot be made: a folder stands in its place.
    ASSERT_TRUE(engine::FileIO::CreateDirectories(File("user") + ".tmp/x"));
    EXPECT_FALSE(tbl_db::save("{\"n\":2}", "user"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "文件写入失败:"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "存档文件保存失败=========db_user.dat"));
    EXPECT_EQ(tbl_db::read("user"), "{\"n\":1}");
}

// What a crash or the player's file manager leaves in the way is dealt with when the write meets
// it: a stale temporary (file or link) is replaced, a removed save folder is made again.
TEST_F(SaveFiles, LeftoversInTheWayDoNotStopASave) {
    struct Case {
        const char* what;
        std::function<void()> leave;
    };
    const std::vector<Case> cases = {
        {"a stale temporary file", [&] { WriteRaw(File("user") + ".tmp", "stale"); }},
        {"a link at the temporary name",
         [&] { fs::create_symlink(SaveFolder() / "elsewhere", File("user") + ".tmp"); }},
        {"the save folder removed", [&] { fs::remove_all(fs::path(File("user")).parent_path()); }},
    };
    int generation = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave();
        const std::string text = "{\"n\":" + std::to_string(++generation) + "}";
        const tbl_db::SaveItem items[] = {{"user", text}, {"userdata", text}};
        EXPECT_EQ(tbl_db::save(items), (std::vector<bool>{true, true}));
        EXPECT_EQ(tbl_db::read("user"), text);
        EXPECT_EQ(tbl_db::read("userdata"), text);
        EXPECT_FALSE(fs::exists(fs::symlink_status(File("user") + ".tmp")));
        EXPECT_FALSE(fs::exists(SaveFolder() / "elsewhere"));
    }
    struct stat info {};
    ASSERT_EQ(::stat(fs::path(File("user")).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder made again is the owner's alone";
}

// In a batch each file is atomic on its own: one that fails at any step leaves its old file
// (and last good copy) as they were, the others are written whole.
TEST_F(SaveFiles, AFailureBetweenTheFilesOfABatchLeavesEachOldOrNew) {
    const auto saveBoth = [](std::string_view user, std::string_view state) {
        const tbl_db::SaveItem items[] = {{"user", user}, {"userdata", state}};
        return tbl_db::save(items);
    };
    ASSERT_EQ(saveBoth("{\"n\":1}", "{\"m\":1}"), (std::vector<bool>{true, true}));
    ASSERT_EQ(saveBoth("{\"n\":2}", "{\"m\":2}"), (std::vector<bool>{true, true}));
    EXPECT_EQ(tbl_db::read("user"), "{\"n\":2}");
    EXPECT_EQ(tbl_db::read("userdata"), "{\"m\":2}");

    struct Case {
        const char* what;
        std::string blocked;  // made a folder holding a file, so that this step fails
        std::vector<bool> result;
    };
    const std::vector<Case> cases = {
        {"the first file's temporary cannot be made", File("user") + ".tmp", {false, true}},
        {"the second file's temporary cannot be made", File("userdata") + ".tmp", {true, false}},
    };
    int generation = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::FileIO::CreateDirectories(c.blocked + "/x"));
        const std::string userBefore = tbl_db::read("user"), stateBefore = tbl_db::read("userdata");
        ++generation;
        const std::string user = "{\"n\":" + std::to_string(generation) + "}";
        const std::string state = "{\"m\":" + std::to_string(generation) + "}";
        EXPECT_EQ(saveBoth(user, state), c.result);
        EXPECT_EQ(tbl_db::read("user"), c.result[0] ? user : userBefore);
        EXPECT_EQ(tbl_db::read("userdata"), c.result[1] ? state : stateBefore);
        fs::remove_all(c.blocked);
    }

    // A file that cannot be renamed into place (a folder stands there): the other is written.
    ASSERT_TRUE(fs::remove(File("user")));
    ASSERT_TRUE(engine::FileIO::CreateDirectories(File("user") + "/x"));
    EXPECT_EQ(saveBoth("{\"n\":9}", "{\"m\":9}"), (std::vector<bool>{false, true}));
    EXPECT_FALSE(fs::exists(File("user") + ".tmp"));
    EXPECT_EQ(tbl_db::read("userdata"), "{\"m\":9}");
    const SaveLoad previous = tbl_db::Load("userdata", [](const std::string& text, std::string& error) {
        error = "rejected";
        return text != "{\"m\":9}";
    });
    ASSERT_TRUE(previous.ok());
    EXPECT_EQ(previous.text, "{\"m\":3}") << "the last good copy is the replaced file, the last one written";

    // One type twice in a batch: the first is written, the repeat refused.
    const tbl_db::SaveItem twice[] = {{"userdata", "{\"a\":1}"}, {"userdata", "{\"a\":2}"}};
    EXPECT_EQ(tbl_db::save(twice), (std::vector<bool>{true, false}));
    EXPECT_EQ(tbl_db::read("userdata"), "{\"a\":1}");
}

TEST_F(SaveFiles, FilesUnscrambledWhenScramblingIsOff) {
    tbl_db::needjiami() = false;
    ASSERT_TRUE(tbl_db::save("{\"城\":1}", "plain"));
    EXPECT_EQ(engine::FileIO::ReadText(File("plain")).value, "{\"城\":1}");
    EXPECT_EQ(tbl_db::read("plain"), "{\"城\":1}");
}

// A save nested past what any record needs, or larger than any real save, is unreadable: moved
// aside with a short reason, and the last good copy used.
TEST_F(SaveFiles, ADeepOrHugeSaveIsMovedAsideAndTheLastGoodCopyUsed) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"65,000 levels",
         [] {
             ASSERT_TRUE(tbl_db::needjiami());
             std::string deep = R"({"uid": "a", "pwd": )" + std::string(65000, '[') + "}";
             // Written as the game writes, after the good copy: the good one becomes the last good.
             ASSERT_TRUE(tbl_db::save(deep, "user"));
         },
         "nested deeper than 64 levels"},
        {"over the size cap",
         [this] {
             ASSERT_TRUE(tbl_db::save(R"({"uid": "b"})", "user"));  // the good one is now the last good
             WriteRaw(File("user"), std::string(tbl_db::kMaxSaveBytes + 1, 'x'));
         },
         "larger than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tbl_db::dbSavePath());
        tbl_db::CreateDBForder();
        logs_.clear();
        ASSERT_TRUE(tbl_db::save(R"({"uid": "good"})", "user"));
        c.spoil();
        std::string error;
        std::shared_ptr<tbl_user> user;
        const SaveLoad loaded = tbl_db::Load(tbl_user::type, [&](const std::string& text, std::string& why) {
            user = tbl_user::FromText(text, &why);
            error = why;
            return user != nullptr;
        });
        ASSERT_TRUE(loaded.ok());
        EXPECT_TRUE(loaded.fromLastGood);
        EXPECT_TRUE(fs::exists(File("user") + ".corrupt"));
        EXPECT_TRUE(Logged(engine::LogType::Error, c.reason));
        for (const auto& line : logs_) EXPECT_LT(line.text.size(), 400u) << "no value dumped whole";
    }
}

// A value of the wrong kind is named by its member path and kind, never printed whole.
TEST(RecordErrors, NameTheMemberAndTheKindOfValue) {
    std::string error;
    EXPECT_FALSE(tbl_user::FromText(R"({"cid": [[[[1, 2, 3]]]]})", &error));
    EXPECT_EQ(error, "cid: expected an integer");
    EXPECT_FALSE(tbl_user::FromText(R"({"uid": [)" + [] {
                                        std::string s;
                                        for (int i = 0; i < 5000; ++i) s += "1,";
                                        return s;
                                    }() + "1]}", &error));
    EXPECT_EQ(error, "uid: expected a text, got a list");
    EXPECT_FALSE(tbl_user::FromText(R"({"logintimes": ")" + std::string(10000, 'y') + R"("})", &error));
    EXPECT_LT(error.size(), 200u) << error;
    EXPECT_NE(error.find("logintimes: expected an integer"), std::string::npos) << error;
}

}  // namespace
