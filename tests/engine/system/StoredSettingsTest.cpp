/*
 * Checks StoredSettings, a static key-value store kept in settings.json, through its whole life:
 * the first use loads the file, setters and deletions change memory, and Save writes everything
 * back. A restart is imitated by calling UseFolder again, which drops the memory so that the next
 * access reads the disk. The fixture points the store at a temporary folder and collects logged
 * errors, so tests can tell a quiet success from a reported failure. Files that cannot be used
 * must be moved aside, not overwritten.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "engine/system/StoredSettings.h"
#include "support/TempFolder.h"

namespace {

using engine::FileIO;
using engine::StoredSettings;

// The store is static and outlives each test, so the fixture has to redirect it before a test and
// again after it.
class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoredSettings::UseFolder(tmp.Path());
        listener = engine::Log::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be removed before the fixture is
        // destroyed.
        engine::Log::Unsubscribe(listener);
        StoredSettings::UseFolder(tmp.Path() / "unused");  // never fall back to the real data folder
    }

    // A later run of the app: memory gone, the file read anew.
    static void Restart(const std::filesystem::path& folder) { StoredSettings::UseFolder(folder); }
    std::filesystem::path File() const { return tmp / "settings.json"; }

    TempFolder tmp;
    int listener = 0;
    // Error-level messages only, in the order logged. Tests compare its size to prove that a
    // failure is reported once, and clear it between cases.
    std::vector<std::string> errors;
};

TEST_F(StoredSettingsTest, ValuesSurviveSaveAndRestartBitExact) {
    // Values that a careless text format loses: the sign of -0, the smallest denormal, and
    // infinity, which JSON has no number for. 16777217 is 2^24 + 1, which a float cannot hold, so
    // the literal itself already rounds to 16777216.
    const std::vector<float> floats{0.1f,
                                    -0.0f,
                                    1.0f / 3.0f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::infinity(),
                                    16777217.0f};
    for (std::size_t i = 0; i < floats.size(); ++i) StoredSettings::SetFloat("f" + std::to_string(i), floats[i]);
    // Kept out of the list because a NaN is checked with isnan and not by its bits.
    StoredSettings::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    StoredSettings::SetInt("min", std::numeric_limits<int>::min());
    StoredSettings::SetInt("max", std::numeric_limits<int>::max());
    const std::string tricky = "quote\" backslash\\ newline\n tab\t \xE6\xB2\xA1\xE6\x9C\x89\xE9\x92\xB1";
    StoredSettings::SetString("text", tricky);
    StoredSettings::SetString("empty", "");
    StoredSettings::SetString("", "empty key");
    ASSERT_TRUE(StoredSettings::Save());

    Restart(tmp.Path());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared as bits because -0.0f == 0.0f would hide a lost sign. The default 99 is not
        // among the stored values, so a missing key cannot pass for a match.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(StoredSettings::GetFloat("f" + std::to_string(i), 99.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]));
    }
    EXPECT_TRUE(std::isnan(StoredSettings::GetFloat("nan")));
    EXPECT_EQ(StoredSettings::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(StoredSettings::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(StoredSettings::GetString("text"), tricky);
    EXPECT_TRUE(StoredSettings::HasKey("empty"));
    EXPECT_EQ(StoredSettings::GetString("empty", "default"), "");
    EXPECT_EQ(StoredSettings::GetString(""), "empty key");
    EXPECT_TRUE(errors.empty());
    // Shortest text, so the file stays readable.
    EXPECT_NE(FileIO::ReadText(File()).value.find("\"0.1\""), std::string::npos);
}

TEST_F(StoredSettingsTest, ReadingAnotherTypeGivesTheDefault) {
    StoredSettings::SetInt("NewPlayer", 1);
    StoredSettings::SetFloat("volume", 0.5f);
    StoredSettings::SetString("lan_sys", "en_android");

    // Types are strict: the stored int 1 is not converted to 1.0f, so the caller's default comes
    // back.
    EXPECT_EQ(StoredSettings::GetFloat("NewPlayer"), 0.0f);
    EXPECT_EQ(StoredSettings::GetFloat("NewPlayer", 7.0f), 7.0f);
    EXPECT_EQ(StoredSettings::GetString("NewPlayer", "d"), "d");
    EXPECT_EQ(StoredSettings::GetInt("volume"), 0);
    EXPECT_EQ(StoredSettings::GetInt("lan_sys", -1), -1);
    // Reading with the wrong type leaves the entry in place.
    EXPECT_TRUE(StoredSettings::HasKey("NewPlayer"));
    EXPECT_EQ(StoredSettings::GetInt("absent"), 0);
    EXPECT_EQ(StoredSettings::GetInt("absent", 5), 5);
    EXPECT_EQ(StoredSettings::GetString("absent"), "");

    // Setting with another type replaces the type too, and that is what gets saved.
    StoredSettings::SetFloat("NewPlayer", 2.5f);
    ASSERT_TRUE(StoredSettings::Save());
    Restart(tmp.Path());
    // The default shows that the int entry is gone and does not linger beside the new float under
    // the same key.
    EXPECT_EQ(StoredSettings::GetInt("NewPlayer", -1), -1);
    EXPECT_EQ(StoredSettings::GetFloat("NewPlayer"), 2.5f);
    EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.5f);
    EXPECT_EQ(StoredSettings::GetString("lan_sys"), "en_android");
}

TEST_F(StoredSettingsTest, DeletionsReachTheFileOnlyOnSave) {
    StoredSettings::SetInt("a", 1);
    StoredSettings::SetInt("b", 2);
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::DeleteKey("a");
    // Deleting an absent key does nothing; the Save below still succeeds.
    StoredSettings::DeleteKey("never there");
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::DeleteAll();
    EXPECT_FALSE(StoredSettings::HasKey("b"));

    Restart(tmp.Path());  // DeleteAll was not saved
    EXPECT_FALSE(StoredSettings::HasKey("a"));
    EXPECT_EQ(StoredSettings::GetInt("b"), 2);
    StoredSettings::DeleteAll();
    ASSERT_TRUE(StoredSettings::Save());
    Restart(tmp.Path());
    EXPECT_FALSE(StoredSettings::HasKey("b"));
}

// A Save before anyone called Load must not replace what the last run stored.
TEST_F(StoredSettingsTest, FirstUseLoadsSoSaveKeepsEarlierKeys) {
    StoredSettings::SetString("CN_LoginTime", "2024-05-01 10:00:00");
    ASSERT_TRUE(StoredSettings::Save());
    Restart(tmp.Path());
    // This is the first access after the restart. It has to load the file before it adds the key,
    // or the Save below would write a store holding this key alone.
    StoredSettings::SetInt("ChefFirstFood", 1);
    ASSERT_TRUE(StoredSettings::Save());
    Restart(tmp.Path());
    EXPECT_EQ(StoredSettings::GetString("CN_LoginTime"), "2024-05-01 10:00:00");
    EXPECT_EQ(StoredSettings::GetInt("ChefFirstFood"), 1);
}

TEST_F(StoredSettingsTest, MissingFileIsAnEmptyStoreWithoutError) {
    // A missing file is the normal state of a first run, so Load reports success, unlike with a
    // file that is present but cannot be used.
    EXPECT_TRUE(StoredSettings::Load());
    EXPECT_FALSE(StoredSettings::HasKey("NewPlayer"));
    EXPECT_FALSE(FileIO::Exists(File()));  // nothing written until Save
    EXPECT_TRUE(errors.empty());
}

TEST_F(StoredSettingsTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
    // Most of these are valid JSON and fail on the store's own rules: the top level is an object,
    // and each entry is an object with a known type and a fitting value. 2147483648 is one more
    // than the largest int. "1.5x" begins with a valid number, so the parser has to insist on
    // using up the whole text.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"not json", "{\"a\": {\"type\": \"int\", \"val"},
        {"empty file", ""},
        {"not an object", "[1, 2]"},
        {"bare value", "{\"a\": 1}"},
        {"unknown type", "{\"a\": {\"type\": \"bool\", \"value\": true}}"},
        {"int out of range", "{\"a\": {\"type\": \"int\", \"value\": 2147483648}}"},
        {"int as text", "{\"a\": {\"type\": \"int\", \"value\": \"1\"}}"},
        {"float text junk", "{\"a\": {\"type\": \"float\", \"value\": \"1.5x\"}}"},
        {"string as number", "{\"a\": {\"type\": \"string\", \"value\": 3}}"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // A folder per case keeps the name settings.json.corrupt free; in a shared one the later
        // copies would get numbered names.
        TempFolder folder;
        Restart(folder.Path());
        ASSERT_TRUE(FileIO::WriteText(folder / "settings.json", content));
        errors.clear();
        EXPECT_FALSE(StoredSettings::Load());
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(StoredSettings::HasKey("a"));
        EXPECT_FALSE(FileIO::Exists(folder / "settings.json"));
        auto aside = FileIO::ReadText(folder / "settings.json.corrupt");
        ASSERT_TRUE(aside.IsOk());
        EXPECT_EQ(aside.value, content);
        // After the bad file is out of the way the store must work as usual, up to saving and
        // reading back.
        StoredSettings::SetInt("a", 3);
        EXPECT_TRUE(StoredSettings::Save());
        Restart(folder.Path());
        EXPECT_EQ(StoredSettings::GetInt("a"), 3);
    }
    // The last case's folder is already deleted, so the store is pointed back at the fixture's
    // own.
    Restart(tmp.Path());
}

TEST_F(StoredSettingsTest, EarlierCorruptCopiesAreNeverOverwritten) {
    ASSERT_TRUE(FileIO::WriteText(File(), "first bad"));
    EXPECT_FALSE(StoredSettings::Load());
    ASSERT_TRUE(FileIO::WriteText(File(), "second bad"));
    // Load goes to the disk again even though the store was already in use, so it meets the second
    // bad file. The plain aside name is taken by then, which leads to the 2 in the next one.
    EXPECT_FALSE(StoredSettings::Load());
    EXPECT_EQ(FileIO::ReadText(tmp / "settings.json.corrupt").value, "first bad");
    EXPECT_EQ(FileIO::ReadText(tmp / "settings.json.2.corrupt").value, "second bad");
}

TEST_F(StoredSettingsTest, UnreadableFileIsMovedAsideToo) {
    ASSERT_TRUE(FileIO::CreateDirectories(File()));  // a folder where the file should be
    // The file inside shows that the folder is moved as a whole, not deleted or emptied to make
    // room for the next Save.
    ASSERT_TRUE(FileIO::WriteText(File() / "inside", "kept"));
    EXPECT_FALSE(StoredSettings::Load());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(FileIO::ReadText(tmp / "settings.json.corrupt" / "inside").value, "kept");
    StoredSettings::SetInt("a", 1);
    EXPECT_TRUE(StoredSettings::Save());
}

TEST_F(StoredSettingsTest, FailedSaveLogsAndKeepsTheOldFile) {
    StoredSettings::SetInt("a", 1);
    ASSERT_TRUE(StoredSettings::Save());
    const auto before = FileIO::ReadText(File()).value;
    // Blocks the temporary file that an atomic write needs, so Save fails before it can touch the
    // real file.
    ASSERT_TRUE(FileIO::CreateDirectories(FileIO::AtomicTempPath(File())));
    StoredSettings::SetInt("a", 2);
    EXPECT_FALSE(StoredSettings::Save());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(FileIO::ReadText(File()).value, before);
    EXPECT_EQ(StoredSettings::GetInt("a"), 2);  // still in memory for a later try
}

TEST_F(StoredSettingsTest, FollowsTheDataFolderUnlessToldOtherwise) {
    // The data folder is shared by the whole process, so its old value is put back at the end.
    const auto savedData = engine::AppPaths::DataFolder();
    engine::AppPaths::SetDataFolder(tmp / "data");
    // Without a folder of its own the store takes its place from AppPaths.
    StoredSettings::UseFolder({});
    EXPECT_EQ(StoredSettings::FilePath(), tmp / "data" / "settings.json");
    StoredSettings::SetInt("k", 4);
    ASSERT_TRUE(StoredSettings::Save());
    EXPECT_TRUE(FileIO::IsFile(tmp / "data" / "settings.json"));

    engine::AppPaths::SetDataFolder(tmp / "other");
    // The data folder is looked up again at each use. The store notices the change without another
    // UseFolder call and drops the values of the former folder.
    EXPECT_FALSE(StoredSettings::HasKey("k"));  // the other folder's file, which does not exist
    engine::AppPaths::SetDataFolder(tmp / "data");
    EXPECT_EQ(StoredSettings::GetInt("k"), 4);
    engine::AppPaths::SetDataFolder(savedData);
}

}  // namespace
