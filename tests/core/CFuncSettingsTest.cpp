/*
 * Checks CFunc's wrappers for stored settings, application folders and random numbers against the
 * engine classes behind them. Those classes hold process-wide state, so the fixture points the
 * settings store at a temporary folder and TearDown clears the settings and path overrides, while
 * the random test reseeds before each sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CFunc.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Random.h"
#include "engine/system/StoredSettings.h"
#include "support/TempFolder.h"

namespace {

class CFuncSettings : public ::testing::Test {
protected:
    void SetUp() override { engine::StoredSettings::UseFolder(folder.Path()); }
    // The overrides are cleared while the folder member still exists; it is destroyed only with
    // the fixture, after TearDown.
    void TearDown() override {
        engine::StoredSettings::UseFolder({});
        engine::AppPaths::SetDataFolder({});
        engine::AppPaths::SetPackagedFolder({});
    }
    TempFolder folder;
};

TEST_F(CFuncSettings, StoredSettingsReadEmptyWhenMissing) {
    EXPECT_EQ(CFunc::PPGetString("lan_sys"), "");
    EXPECT_EQ(CFunc::PPGetInt("NewPlayer"), 0);
    CFunc::PPSetString("lan_sys", "en_android");
    CFunc::PPSetInt("NewPlayer", 1);
    EXPECT_EQ(CFunc::PPGetString("lan_sys"), "en_android");
    EXPECT_EQ(CFunc::PPGetInt("NewPlayer"), 1);
    // The store is typed: an int read as text is missing text.
    EXPECT_EQ(CFunc::PPGetString("NewPlayer"), "");
    ASSERT_TRUE(engine::StoredSettings::Save());
    // Selecting the folder again after Save checks that the value survives a change of store.
    engine::StoredSettings::UseFolder(folder.Path());
    EXPECT_EQ(CFunc::PPGetInt("NewPlayer"), 1);
}

TEST_F(CFuncSettings, LocalPathsFollowTheAppFolders) {
    engine::AppPaths::SetDataFolder(folder / "data");
    engine::AppPaths::SetPackagedFolder(folder / "packaged");
    EXPECT_EQ(CFunc::GetLocalPath(), "file://" + (folder / "data").string());
    EXPECT_EQ(CFunc::ReplaceFileStart(CFunc::GetLocalPath()), (folder / "data").string());
    EXPECT_EQ(CFunc::GetLocalAssetsPath(), (folder / "packaged").string());
}

TEST(CFuncRandom, DrawsFromTheSeededGeneratorInRange) {
    engine::Random::InitState(5);
    std::vector<int> first;
    for (int i = 0; i < 30; ++i) first.push_back(CFunc::myRandom(10, 99));
    engine::Random::InitState(5);
    std::vector<int> again;
    // randomn and myRandom share one generator: with the same seed, both must give the same 30
    // values.
    for (int i = 0; i < 30; ++i) again.push_back(CFunc::randomn.Next(10, 99));
    EXPECT_EQ(first, again);
    for (int v : first) EXPECT_TRUE(v >= 10 && v < 99);
    // The upper bound is excluded, so an empty range returns its lower bound.
    EXPECT_EQ(CFunc::myRandom(4, 4), 4);
    EXPECT_EQ(CFunc::tick(), CFunc::tick());
    EXPECT_GT(CFunc::tick(), 0);
}

}  // namespace
