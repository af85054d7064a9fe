/*
 * Runs the game's own table reader, GPLocalizeMgr, and the loading around it. Most tests set the
 * device language, hand a table to InitData and look texts up by key, with warnings checked
 * through the fixture's log. Others let XMLRoot fetch the packaged table and wait until gameRoot's
 * initUIResCalls shows that start-up went on, with the table or without it. One test passes sound,
 * item and font bundles to XMLRoot's callbacks and checks which dictionary or field each one
 * fills.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/system/Application.h"
#include "engine/ui/Text.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/GPLocalizedText.h"
#include "startup/WWWRequest.h"
#include "startup/WWWRoot.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "tests/startup/LoaderFixture.h"

namespace {

// Each row carries one trait: 1002 reverses its placeholders in Chinese, 1003 has a written-out
// line break, 1004 mixes literal braces with a padded value, and 1005 ends in a carriage return.
// The blank last line must not become an entry.
const char* kTable =
    "key\tEnglish (US)\tChineseSimplified\n"
    "1001\tHello\t你好\n"
    "1002\tEarn {0} coins in {1} s\t{1}秒赚{0}\n"
    "1003\tFirst line\\nsecond line\t第一行\\n第二行\n"
    "1004\tBraces {{{0}}} and {0,4}|\t括号\n"
    "1005\tToo few {0} {1}\t少\r\n"
    "\n";

// Gives each test a root object with one manager on it, prepared while the device language is
// English. Tests for other languages set the language first and then add a further manager to the
// same root.
class LocalizationTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        engine::Application::SetSystemLanguage("English");
        root_ = engine::SceneObject::Create("Root");
        mgr_ = root_->AddComponent<GPLocalizeMgr>();
        mgr_->OnInit();
    }
    void TearDown() override {
        // The device language is set through a static call and would otherwise carry over into the
        // next test.
        engine::Application::ResetToDefaults();
        LoaderFixture::TearDown();
    }
    engine::SceneObject* root_ = nullptr;
    GPLocalizeMgr* mgr_ = nullptr;
};

TEST_F(LocalizationTest, LooksUpTextsAndFillsPlaceholders) {
    mgr_->InitData(kTable);
    EXPECT_TRUE(mgr_->isReady);
    EXPECT_EQ(mgr_->localizedText().size(), 5u);
    EXPECT_EQ(mgr_->GetLocalizedValue(1001), "Hello");
    // The float is written in its short form, "1.5", without trailing zeros.
    EXPECT_EQ(mgr_->GetLocalizedValue(1002, 5, 1.5f), "Earn 5 coins in 1.5 s");
    EXPECT_EQ(mgr_->GetLocalizedValue(1003), "First line\nsecond line");
    // "{{" and "}}" become single braces around the value, and {0,4} pads "x" on the left to four
    // characters.
    EXPECT_EQ(mgr_->GetLocalizedValue(1004, "x"), "Braces {x} and    x|");
    // A missing key is "", also with values, and says nothing.
    EXPECT_EQ(mgr_->GetLocalizedValue(42), "");
    EXPECT_EQ(mgr_->GetLocalizedValue(42, 5), "");
    // Has to come before the lookup of 1005, which does log a warning.
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
    // A placeholder without a value stays as written (the line's CR is gone).
    EXPECT_EQ(mgr_->GetLocalizedValue(1005, 7), "Too few 7 {1}");
    EXPECT_TRUE(Logged(engine::LogType::Warning, "placeholder without a value"));
}

TEST_F(LocalizationTest, TheColumnFollowsTheDeviceLanguage) {
    engine::Application::SetSystemLanguage("ChineseSimplified");
    auto* zh = root_->AddComponent<GPLocalizeMgr>();
    zh->InitData(kTable);
    // Values go by number, not by position in the text: {1} comes first here and takes the 3, {0}
    // takes the 5.
    EXPECT_EQ(zh->GetLocalizedValue(1002, 5, 3), "3秒赚5");
    EXPECT_EQ(zh->systemLanguage(), "ChineseSimplified");

    // No column for the language: the first language column.
    engine::Application::SetSystemLanguage("Thai");
    auto* th = root_->AddComponent<GPLocalizeMgr>();
    th->InitData(kTable);
    EXPECT_EQ(th->GetLocalizedValue(1001), "Hello");
    EXPECT_EQ(th->CurFont(), th->otherFont);
}

TEST_F(LocalizationTest, AHeaderCellIsChosenByItsLanguagePrefix) {
    // The English column is not the first one, so only the prefix match can find it.
    const char* table = "key\tChineseSimplified\tEnglish (US)\tThai\n1001\t你好\tHello\tสวัสดี\n";
    struct Case {
        const char* language;
        const char* text;
    };
    // The device's name has to be the beginning of the cell, so "Eng" finds "English (US)" and
    // "Chinese" finds "ChineseSimplified". "French" matches nothing and gets the first language
    // column, which is Chinese in this table.
    const Case cases[] = {{"English", "Hello"}, {"Thai", "สวัสดี"}, {"ChineseSimplified", "你好"},
                          {"Chinese", "你好"}, {"French", "你好"}, {"Eng", "Hello"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        engine::Application::SetSystemLanguage(c.language);
        auto* mgr = root_->AddComponent<GPLocalizeMgr>();
        mgr->InitData(table);
        EXPECT_EQ(mgr->GetLocalizedValue(1001), c.text);
    }
    // The cell must start with the name, not merely hold it.
    engine::Application::SetSystemLanguage("US");
    auto* us = root_->AddComponent<GPLocalizeMgr>();
    us->InitData(table);
    // "US" occurs inside "English (US)" but not at its start, so the lookup falls back to the
    // first language column.
    EXPECT_EQ(us->GetLocalizedValue(1001), "你好");
}

TEST_F(LocalizationTest, SoundItemAndFontBundlesFillTheirDictionaries) {
    WritePackaged("bundles/sounds.ab", R"({"templates": {
        "sounds/click.json": {"root": {"name": "click"}},
        "sounds/ui/coin.drop.json": {"root": {"name": "coin"}}}})");
    // Fetches a packaged file through a file request and attaches a bundle built from its text,
    // which gives the callbacks a finished download. It uses EXPECT because ASSERT cannot be used
    // in a lambda that returns a value.
    auto download = [&](const char* relative, const char* name) {
        auto www = WWWRequest::Send(std::string(WWWRequest::kFilePrefix) + PackagedFile(relative).string());
        EXPECT_TRUE(RunUntil([&] { return www->isDone(); }));
        EXPECT_TRUE(www->isSuccess()) << www->error();
        www->SetAssetBundle(engine::AssetBundle::LoadFromMemory(www->text(), name));
        return www;
    };
    auto* xml = root_->AddComponent<XMLRoot>();
    const auto sounds = download("bundles/sounds.ab", "soundcomm");
    ASSERT_NE(sounds->assetBundle(), nullptr);
    xml->callbackLoadBase(sounds, std::string("soundcomm"));
    ASSERT_EQ(xml->soundsPerfabDict.size(), 2u);
    // The key is the file name without its folders and its last extension, so
    // "sounds/ui/coin.drop.json" becomes "coin.drop". The object's own name comes from the
    // template's root and may differ.
    ASSERT_TRUE(xml->soundsPerfabDict.contains("click") && xml->soundsPerfabDict.contains("coin.drop"));
    EXPECT_EQ(xml->soundsPerfabDict.at("click")->name(), "click");
    EXPECT_EQ(xml->soundsPerfabDict.at("coin.drop")->name(), "coin");

    // Item templates by file name, a later bundle replacing an earlier one's.
    WritePackaged("bundles/items1.ab", R"({"templates": {"items/Lamp.json": {"root": {"name": "old"}}}})");
    WritePackaged("bundles/items2.ab", R"({"templates": {"other/Lamp.json": {"root": {"name": "new"}}}})");
    xml->LoadItemPrefabCallBack(download("bundles/items1.ab", "items1"));
    xml->LoadItemPrefabCallBack(download("bundles/items2.ab", "items2"));
    // Both bundles hold a Lamp.json in different folders. The folder is not part of the key, so
    // the two share one entry.
    ASSERT_EQ(xml->prefabDict.size(), 1u);
    EXPECT_EQ(xml->prefabDict.at("Lamp")->name(), "new");

    WritePackaged("bundles/font.ab", R"({"templates": {}})");
    const auto font = download("bundles/font.ab", "font");
    xml->callbackLoadBase(font, std::string("font"));
    EXPECT_EQ(xml->fontBundle.Get(), font->assetBundle());

    // A download without a bundle is an error log and changes nothing.
    xml->dictSoundInit(WWWRequest::Failed("file:///nowhere", "gone"));
    EXPECT_EQ(xml->soundsPerfabDict.size(), 2u);
    EXPECT_TRUE(Logged(engine::LogType::Error, "XMLRoot: no bundle for the sounds"));
}

TEST_F(LocalizationTest, ShortRowsAndRepeatedKeysAreReported) {
    // The rows have two cells under a header of three, and the English text is still read. The
    // first text of a repeated key stays, and the row whose key is "x" ends up under key 0 with a
    // warning.
    mgr_->InitData("key\tEnglish\tChineseSimplified\n7\tseven\n7\tagain\nx\tzero\n");
    EXPECT_EQ(mgr_->GetLocalizedValue(7), "seven");
    EXPECT_EQ(mgr_->GetLocalizedValue(0), "zero");
    EXPECT_TRUE(Logged(engine::LogType::Warning, "key 7 repeated"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "has no number key: x"));
}

TEST_F(LocalizationTest, TheBaseResourcesLoadTheTableThenHandOver) {
    WritePackaged("Lang/MultiLanguage.txt", kTable);
    auto* text = engine::SceneObject::Create("Label")->AddComponent<engine::Text>();
    text->SetText("editor text");
    auto* label = text->gameObject()->AddComponent<GPLocalizedText>();
    label->_key = 1001;

    auto* boot = root_->AddComponent<gameRoot>();
    boot->bootStart = false;
    root_->AddComponent<WWWRoot>()->OnInit();
    auto* xml = root_->AddComponent<XMLRoot>();
    xml->OnInit();
    // No frame has run since OnInit, so the table is still waiting in the list and loading has not
    // begun.
    EXPECT_TRUE(xml->loadxmling == false && xml->loadList.size() == 1u);
    ASSERT_TRUE(RunUntil([&] { return boot->initUIResCalls > 0; }));
    EXPECT_TRUE(mgr_->isReady);
    EXPECT_TRUE(xml->loadList.empty());
    EXPECT_EQ(mgr_->GetLocalizedValue(1001), "Hello");
    // A few more frames show that the hand-over happens once and is not repeated.
    engine_->RunFrames(5);
    EXPECT_EQ(boot->initUIResCalls, 1);

    label->SetText(1003);
    EXPECT_EQ(text->text(), "First line\nsecond line");
}

TEST_F(LocalizationTest, AMissingTableIsLoggedAndTheStartGoesOn) {
    auto* boot = root_->AddComponent<gameRoot>();
    boot->bootStart = false;
    root_->AddComponent<WWWRoot>()->OnInit();
    root_->AddComponent<XMLRoot>()->OnInit();
    // No table was packaged, so the download fails, yet the same hand-over has to come. Lookups
    // then return "" as for any missing key.
    ASSERT_TRUE(RunUntil([&] { return boot->initUIResCalls > 0; }));
    EXPECT_TRUE(Logged(engine::LogType::Error, "URL下载失败了lang"));
    EXPECT_FALSE(mgr_->isReady);
    EXPECT_EQ(mgr_->GetLocalizedValue(1001), "");
}

TEST_F(LocalizationTest, TheBundledTableLoadsCleanlyInBothLanguages) {
    const char* source = std::getenv("RESTAURANT_SOURCE_DIR");
    // Skips without the source directory, whereas the table checks in LocalisationTableTest.cpp
    // fail in that case.
    if (!source) GTEST_SKIP() << "RESTAURANT_SOURCE_DIR is not set";
    const auto file = engine::FileIO::ReadText(std::filesystem::path(source) / "content/Lang/MultiLanguage.txt");
    ASSERT_TRUE(file.IsOk()) << file.error;
    mgr_->InitData(file.value);
    EXPECT_GT(mgr_->localizedText().size(), 50u);
    EXPECT_EQ(mgr_->GetLocalizedValue(5151, 3), "You have used all 3 attempts.");
    engine::Application::SetSystemLanguage("ChineseSimplified");
    auto* zh = root_->AddComponent<GPLocalizeMgr>();
    zh->InitData(file.value);
    EXPECT_EQ(zh->GetLocalizedValue(5151, 3), "3次认证机会已全部用完。");
    // Covers both loads and both lookups, so neither language may cause a single warning.
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
}

// A width is at most a screen's columns: an extreme one is left as written, with a warning,
// instead of overflowing or asking for gigabytes of spaces.
TEST_F(LocalizationTest, ExtremePlaceholderWidthsAreRefused) {
    // The first width has no positive counterpart in a 32-bit int, and the last does not fit into
    // one at all. The two between are valid ints but far too wide.
    for (const char* text : {"{0,-2147483648}", "{0,2000000000}", "{0,-2000000000}", "{0,99999999999}"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(GPLocalizeMgr::Format(text, {"v"}), text);
    }
    // A negative width pads on the right: "v" and three spaces make four characters.
    EXPECT_EQ(GPLocalizeMgr::Format("[{0,-4}]", {"v"}), "[v   ]");
    // A width of 1000 is still honoured; the two brackets make it 1002.
    EXPECT_EQ(GPLocalizeMgr::Format("[{0,1000}]", {"v"}).size(), 1002u);
}

}  // namespace
