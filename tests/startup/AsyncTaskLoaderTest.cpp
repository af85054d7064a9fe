/*
 * Runs one AsyncTaskLoader against files written into a temporary game setup and checks what it
 * returns, caches, logs and reports when a load fails. SetUp builds a root object with a fresh
 * loader and registers it through SetInst before each test body. The loads are asynchronous, so a
 * test starts its operations, pumps RunUntil until they report done, and only then reads results.
 * The bundle lookups start no load: they answer from what DictAdd has put into the loader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RawImage.h"
#include "startup/AsyncTaskLoader.h"
#include "startup/XMLRoot.h"
#include "tests/startup/LoaderFixture.h"

namespace {

class AsyncTaskLoaderTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        root_ = engine::SceneObject::Create("Root");
        loader_ = root_->AddComponent<AsyncTaskLoader>();
        AsyncTaskLoader::SetInst(loader_);
    }
    engine::SceneObject* root_ = nullptr;
    AsyncTaskLoader* loader_ = nullptr;
};

TEST_F(AsyncTaskLoaderTest, AtlasLookupsFindNothingWhileNoLoaderRan) {
    // The module is the word between "ilruntime_" and the next underscore, wherever the prefix
    // stands in the name. Without that closing underscore, or without the prefix, the answer is
    // nullopt.
    EXPECT_EQ(AsyncTaskLoader::ModuleOf("ilruntime_main_icons"), "main");
    EXPECT_EQ(AsyncTaskLoader::ModuleOf("x_ilruntime_hall2_y"), "hall2");
    EXPECT_EQ(AsyncTaskLoader::ModuleOf("ilruntime_main"), std::nullopt);
    EXPECT_EQ(AsyncTaskLoader::ModuleOf("common_point"), std::nullopt);
    auto* xml = root_->AddComponent<XMLRoot>();
    xml->hotvers["main"] = 1;
    XMLRoot::inst();
    EXPECT_EQ(loader_->GetSpriteAtlas("ilruntime_main_icons"), nullptr);
    EXPECT_EQ(loader_->GetSpriteAtlas("common_point"), nullptr);
}

TEST_F(AsyncTaskLoaderTest, TemplatesAndAtlasesComeFromACachedBundle) {
    WritePackaged("hot/items.ab", R"({"templates": {"items/Lamp.json": {"root": {"name": "Lamp"}},
                                                    "items/Desk.json": {"root": {"name": "Desk"}}},
        "sprites": [{"name": "gem", "size": [32, 32]}], "atlases": [{"tag": "hud", "sprites": ["gem"]}]})");
    WritePackaged("hot/broken.ab", "not a bundle");
    // Fetches a packaged file through a file request and stores the finished request under its
    // relative path. The lookups below use that same path as their key.
    auto cache = [&](const char* relative) {
        auto www = WWWRequest::Send(std::string(WWWRequest::kFilePrefix) + PackagedFile(relative).string());
        EXPECT_TRUE(RunUntil([&] { return www->isDone(); }));
        loader_->DictAdd(relative, www);
    };
    EXPECT_EQ(loader_->perfabGet("hot/items.ab", "items/Lamp.json").Get(), nullptr) << "not cached";
    EXPECT_EQ(loader_->atlasGet("hot/items.ab", "hud"), nullptr);
    cache("hot/items.ab");
    cache("hot/broken.ab");

    engine::SceneObject* lamp = loader_->perfabGet("hot/items.ab", "items/Lamp.json").Get();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->name(), "Lamp");
    engine::SceneObject* first = loader_->perfabGet("hot/items.ab", "").Get();
    ASSERT_NE(first, nullptr) << "the first asset, asked again after the bundle was unloaded";
    EXPECT_EQ(loader_->perfabGet("hot/items.ab", "items/Sofa.json").Get(), nullptr);

    auto atlas = loader_->atlasGet("hot/items.ab", "hud");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(loader_->atlasGet("hot/items.ab", "hud"), atlas) << "the bundle stays loaded and is found again";

    EXPECT_EQ(loader_->perfabGet("hot/broken.ab", "").Get(), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "AsyncTaskLoader: the cached hot/broken.ab is no bundle"));
}

TEST_F(AsyncTaskLoaderTest, TextsFromThePackagedFilesAreServedOldestFirstAndCached) {
    WritePackaged("cfg/a.txt", "alpha");
    std::vector<std::string> served;
    auto record = [&](const std::string& text, const std::any& param) {
        // The pointer form of any_cast yields null on a type mismatch, so the parameter must be
        // passed as std::string, not as a literal.
        served.push_back(*std::any_cast<std::string>(&param) + ":" + text);
    };
    auto first = loader_->txtLoader("cfg/a.txt", record, std::string("1"), {});
    auto second = loader_->txtLoader("cfg/a.txt", record, std::string("2"), {});
    ASSERT_TRUE(RunUntil([&] { return first->isDone() && second->isDone(); }));
    EXPECT_TRUE(first->result() && second->result());
    EXPECT_EQ(served, (std::vector<std::string>{"1:alpha", "2:alpha"}));
    // Serving a packaged text also leaves a copy in the data folder.
    EXPECT_EQ(ReadData("cfg/a.txt"), "alpha");
}

TEST_F(AsyncTaskLoaderTest, FailuresAndRefusedPaths) {
    PointAtDeadServer();
    std::vector<std::string> failed;
    auto op = loader_->perfabLoader("hot/x.ab", {}, {}, [&](const std::string& path) { failed.push_back(path); });
    auto refused = loader_->soundLoader("../x.mp3", {}, {}, [&](const std::string& path) { failed.push_back(path); });
    // A path with ".." is refused inside the call, before anything is pumped. That is why its
    // failure comes first in the list below, although it was requested second.
    EXPECT_TRUE(refused->isDone() && !refused->result());
    ASSERT_TRUE(RunUntil([&] { return op->isDone(); }));
    EXPECT_FALSE(op->result());
    EXPECT_EQ(failed, (std::vector<std::string>{"../x.mp3", "hot/x.ab"}));
    // Two requests failed, but the error list holds one entry.
    EXPECT_EQ(loader_->_abLoadErrList.size(), 1u);
    EXPECT_TRUE(Logged(engine::LogType::Log, "perfabLoader===cdnloaderr===ConnectionError==="));
}

TEST_F(AsyncTaskLoaderTest, TheNewestPictureRequestOwnsTheTarget) {
    WritePackaged("p/old.png", "o");
    WritePackaged("p/new.png", "n");
    auto* picture = engine::SceneObject::Create("Pic")->AddComponent<engine::RawImage>();
    // Both requests start before any pumping, so the older one is still pending when the newer one
    // claims the picture. The older then finishes without a result and its picture is dropped.
    auto older = loader_->pictureLoader("p/old.png", picture, {});
    auto newer = loader_->pictureLoader("p/new.png", picture, {});
    ASSERT_TRUE(RunUntil([&] { return older->isDone() && newer->isDone(); }));
    EXPECT_FALSE(older->result());
    EXPECT_TRUE(newer->result());
    EXPECT_TRUE(Logged(engine::LogType::Log, "地址不同2,丢弃了"));
    EXPECT_TRUE(picture->texture().ends_with("p/new.png"));
}

}  // namespace
