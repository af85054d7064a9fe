/*
 * Checks loading by path from a content root that is a real folder on disk. Each test writes its
 * files into a temporary folder, then asks PackagedAssets, AssetBundle or AssetRegistry for them
 * and inspects the result, the error text or the log. Files must be written before the first
 * lookup that needs them, because the sprite manifest is kept after one read until Reset().
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/AssetBundle.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PackagedAssets.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/system/FileIO.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// The packaged files as a real folder, read without a file reader.
class Packaged : public EngineFixture {
protected:
    // The base SetUp runs first because engine_ is used right after it. Pointing the content root
    // at the temporary folder makes every relative path in the tests resolve there.
    void SetUp() override {
        EngineFixture::SetUp();
        ContentLoader::Of(*engine_).SetContentRoot(folder_.Path().string());
    }
    // A failed ASSERT here returns only from Write; the calling test is marked failed but keeps
    // running.
    void Write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(FileIO::WriteText(folder_ / path, text));
    }

    TempFolder folder_;
};

TEST_F(Packaged, TemplatesTextsAndBundleFilesLoadByPath) {
    Write("prefabs/Box.json", R"({"root": {"name": "Box"}})");
    Write("Lang/MultiLanguage.txt", "1\tHello\tHallo\n");
    // A bundle template may instance a packaged one; the folder is read while the bundle loads.
    Write("ui/shop.ab", R"({"templates": {"prefabs/Crate.json": {"root": {"name": "Crate",
                              "children": [{"instance": "prefabs/Box.json"}]}}}})");

    SceneObject* box = PackagedAssets::Load<SceneObject>("prefabs/Box.json");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "Box");
    EXPECT_EQ(PackagedAssets::Load<std::string>("Lang/MultiLanguage.txt"), "1\tHello\tHallo\n");
    EXPECT_EQ(PackagedAssets::Load<std::string>("Lang/None.txt"), std::nullopt);
    EXPECT_TRUE(Logged(LogType::Warning, "PackagedAssets: Lang/None.txt: no file"));
    // A path that climbs out of the root gives the same empty result as a missing file.
    EXPECT_EQ(PackagedAssets::Load<std::string>("../outside.txt"), std::nullopt);

    // The bundle's name is the normalized path, so "ui/./shop.ab" is known as "ui/shop.ab".
    AssetBundle* bundle = AssetBundle::LoadFromFile("ui/./shop.ab");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->name(), "ui/shop.ab");
    SceneObject* crate = bundle->LoadAsset<SceneObject>("prefabs/Crate.json");
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate->FindChild("Box"), nullptr);
    EXPECT_FALSE(ContentLoader::Of(*engine_).fileReader()) << "the bundle's reader is gone after the load";

    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromFile("../shop.ab", &error), nullptr);
    EXPECT_NE(error.find("leaves the content root"), std::string::npos) << error;
    EXPECT_EQ(AssetBundle::LoadFromFile("ui/missing.ab", &error), nullptr);
    // rfind with position 0 matches only at the start, so this is a prefix test. As error still
    // held the previous message, it also shows that a new failure replaces the old text.
    EXPECT_EQ(error.rfind("ui/missing.ab: no file", 0), 0u) << error;
}

TEST_F(Packaged, TheSpriteManifestIsReadOnceAndABadOneIsNotUsed) {
    // The sprite entry is well formed, but the extra "templates" key rejects the whole file, so
    // even "logo" is not found.
    Write("sprites.json", R"({"sprites": [{"name": "logo", "size": [10, 20]}], "templates": {}})");
    EXPECT_EQ(PackagedAssets::Load<Sprite>("logo"), nullptr);
    EXPECT_EQ(PackagedAssets::Load<SpriteAtlas>("boot"), nullptr);
    EXPECT_EQ(CountLogs(LogType::Error), 1) << "one error, not one per lookup";
    EXPECT_TRUE(Logged(LogType::Error, "sprites.json: templates: this file holds only \"sprites\" and \"atlases\""));

    // Correcting the file on disk changes nothing by itself: the failed read is remembered too,
    // until Reset() makes the next lookup read again.
    Write("sprites.json", R"({"sprites": [{"name": "logo", "size": [10, 20]}],
                              "atlases": [{"tag": "boot", "sprites": ["logo"]}]})");
    EXPECT_EQ(PackagedAssets::Load<Sprite>("logo"), nullptr) << "read once";
    PackagedAssets::Of(*engine_).Reset();
    auto logo = PackagedAssets::Load<Sprite>("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), glm::ivec2(10, 20));
    // The atlas hands out the same Sprite object as the direct lookup, not an equal copy.
    EXPECT_EQ(AssetRegistry::Of(*engine_).FindAtlas("boot")->GetSprite("logo"), logo);
}

TEST_F(Packaged, NoManifestIsNoSprites) {
    // A missing manifest is a normal state: the lookup finds nothing and logs neither error nor
    // warning, unlike a malformed one.
    EXPECT_EQ(AssetRegistry::Of(*engine_).FindSprite("logo"), nullptr);
    EXPECT_EQ(CountLogs(LogType::Error) + CountLogs(LogType::Warning), 0);
}

}  // namespace
