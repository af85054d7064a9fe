/*
 * Drives scene bundle loads and atlas lookups through a running engine, then checks what was
 * logged, cached and added to the scene list. Each test plants its content as a cached file, a
 * packaged file or a served body, and that choice decides which source has to answer. The load
 * calls only start the work; RunUntil steps frames until the callbacks have counted themselves.
 * Those counters are locals captured by reference, so the loads must be over before a test body
 * returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/system/FileIO.h"
#include "startup/AtlasLoader.h"
#include "startup/LoadGameAB.h"
#include "startup/LoadRoot.h"
#include "startup/WWWRoot.h"
#include "startup/XMLRoot.h"
#include "tests/startup/LoaderFixture.h"

namespace {

// The smallest bundle that builds: one scene with one object named after it. SceneBundle("scene1")
// gives {"scenes": {"scene1": {"objects": [{"name": "scene1_Floor"}]}}}, so finding scene1_Floor
// proves which bundle was built. The name is pasted in unescaped; a quote in it would break the
// JSON.
std::string SceneBundle(const std::string& scene) {
    return R"({"scenes": {")" + scene + R"(": {"objects": [{"name": ")" + scene + R"(_Floor"}]}}})";
}

class LoadGameABTest : public LoaderFixture {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        root_ = engine::SceneObject::Create("Root");
        // OnInit is not called in this fixture, so the component is registered as the instance by
        // hand.
        LoadRoot::SetInst(root_->AddComponent<LoadRoot>());
    }
    // The closure captures nothing and looks the loader up when it runs.
    LoadRoot::SuccessCallback Callback() {
        return [](const std::string& path, const std::any& par) { LoadGameAB::Instance()->LoadCallBack(path, par); };
    }
    engine::SceneObject* root_ = nullptr;
};

TEST_F(LoadGameABTest, TheBundlesSceneIsAddedAndTheStoredFollowUpRuns) {
    WritePackaged("res/verres/scene1.ab", SceneBundle("scene1"));
    WritePackaged("res/verres/scene2.ab", SceneBundle("scene2"));
    LoadGameAB* loader = LoadGameAB::Instance();
    int followUps = 0;
    loader->LoadAB("scene1", "scene1.ab", Callback(), [&] { ++followUps; });
    // No follow-up of its own: the first one is kept.
    loader->LoadAB("scene2", "scene2.ab", Callback(), nullptr);
    // Both conditions are needed: the follow-up came with the first load and may run before the
    // second scene is in.
    ASSERT_TRUE(RunUntil([&] { return followUps > 0 && engine_->scenes().GetSceneByName("scene2"); }));
    // Extra frames give a second, unwanted call the chance to happen; without them the count of 1
    // would prove little.
    engine_->RunFrames(5);
    EXPECT_EQ(followUps, 1);
    EXPECT_TRUE(engine::SceneObject::Find("scene1_Floor"));
    EXPECT_TRUE(engine::SceneObject::Find("scene2_Floor"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "AB场景本地实例化：scene2"));
    // The null follow-up of the second load must not leave an entry behind either.
    EXPECT_EQ(loader->PendingFollowUps(), 0u);
    // Both bundles were unloaded once their scenes were in; the downloads are in the cache.
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    // The test wrote this bundle to the packaged folder only, so finding it in the data folder
    // proves the copy.
    EXPECT_EQ(ReadData("res/verres/scene1.ab"), SceneBundle("scene1"));
}

TEST_F(LoadGameABTest, ADamagedCachedBundleIsFetchedAgain) {
    // Cut off after the scene's key, so this text does not even parse. The server is not started
    // here; the whole copy can only come from the packaged folder.
    WriteData("res/verres/scene3.ab", R"({"scenes": {"scene3": )");
    WritePackaged("res/verres/scene3.ab", SceneBundle("scene3"));
    int followUps = 0;
    LoadGameAB::Instance()->LoadAB("scene3", "scene3.ab", Callback(), [&] { ++followUps; });
    ASSERT_TRUE(RunUntil([&] { return followUps > 0; }));
    EXPECT_TRUE(Logged(engine::LogType::Error, "res/verres/scene3.ab is bad"));
    EXPECT_EQ(ReadData("res/verres/scene3.ab"), SceneBundle("scene3"));
}

// A cached bundle that parses but does not build would break every later start: it is deleted
// and the next source asked once, so a good one takes its place.
TEST_F(LoadGameABTest, ACachedBundleThatDoesNotBuildIsDeletedAndTheNextSourceAsked) {
    const struct {
        const char* name;
        std::string scene;
        std::string bundle;
    } cases[] = {
        {"a template the content lacks", "scene11",
         R"({"scenes": {"scene11": {"objects": [{"instance": "prefabs/NotInstalled.json"}]}}})"},
        {"an empty scene", "scene12", R"({"scenes": {"scene12": {"objects": []}}})"},
        {"no such scene", "scene13", SceneBundle("scene4")},
    };
    // Server threads increment these while the test thread reads them, hence atomics. Index i
    // belongs to cases[i].
    std::atomic<int> hits[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        WriteData("res/verres/" + cases[i].scene + ".ab", cases[i].bundle);
        // No packaged copy is written, so once the cached one is deleted the server is the source
        // left that has the bundle.
        Serve("res/verres/" + cases[i].scene + ".ab", SceneBundle(cases[i].scene), &hits[i]);
    }
    StartServer();
    // A second loop, because every handler has to be registered before the server starts.
    for (int i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        int followUps = 0, failed = 0;
        // Cleared for each case, so the log check below cannot match an earlier case's message.
        logs_.clear();
        LoadGameAB::Instance()->LoadAB(
            c.scene, c.scene + ".ab", Callback(), [&] { ++followUps; }, [&] { ++failed; });
        // Either outcome ends the wait, so a wrong failure shows at once and not after the full
        // timeout.
        ASSERT_TRUE(RunUntil([&] { return followUps + failed > 0; }));
        EXPECT_EQ(followUps, 1);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(hits[i].load(), 1);
        EXPECT_TRUE(Logged(engine::LogType::Error, "the bundle of " + c.scene + " does not build"));
        EXPECT_TRUE(engine::SceneObject::Find(c.scene + "_Floor"));
        EXPECT_EQ(ReadData("res/verres/" + c.scene + ".ab"), SceneBundle(c.scene)) << "the good one is cached now";
    }
}

// A server that gives a bundle that does not build: not kept, and not asked again in a loop.
TEST_F(LoadGameABTest, ADownloadedBundleThatDoesNotBuildIsNotKept) {
    std::atomic<int> hits = 0;
    Serve("res/verres/scene7.ab", R"({"scenes": {"scene7": {"objects": []}}})", &hits);
    StartServer();
    int done = 0, failed = 0;
    LoadGameAB::Instance()->LoadAB(
        "scene7", "scene7.ab", Callback(), [&] { ++done; }, [&] { ++failed; });
    ASSERT_TRUE(RunUntil([&] { return failed > 0; }));
    // A retry loop would need more frames to show itself as a second hit or a second failure call.
    engine_->RunFrames(10);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(hits.load(), 1);
    EXPECT_FALSE(engine::FileIO::Exists(DataFile("res/verres/scene7.ab")));
    EXPECT_EQ(engine_->scenes().GetSceneByName("scene7"), nullptr);
}

// A restaurant's bundle fetched ahead while the player walks in, and the door asked twice: one
// download, the scene added once, every caller called back once.
TEST_F(LoadGameABTest, OneLoadPerSceneAndEveryCallerCalledBackOnce) {
    std::atomic<int> hits = 0;
    Serve("res/verres/scene5.ab", SceneBundle("scene5"), &hits);
    StartServer();
    LoadGameAB* loader = LoadGameAB::Instance();
    int ahead = 0, first = 0, second = 0, failed = 0;
    // The early fetch names the full resource path while LoadAB gets the scene and file name; both
    // must arrive at res/verres/scene5.ab to share the download.
    loader->AsyncLoadAB("res/verres/scene5.ab", LoadType::AssetBundle,
                        [&](const std::string&, const std::any&) { ++ahead; });
    loader->LoadAB("scene5", "scene5.ab", Callback(), [&] { ++first; }, [&] { ++failed; });
    loader->LoadAB("scene5", "scene5.ab", Callback(), [&] { ++second; }, [&] { ++failed; });
    // Checked before a frame is stepped: the scene counts as loading from the LoadAB call on.
    EXPECT_TRUE(loader->IsLoading("scene5"));
    ASSERT_TRUE(RunUntil([&] { return first > 0 && second > 0 && ahead > 0; }));
    engine_->RunFrames(5);
    EXPECT_EQ(ahead, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(hits.load(), 1);
    // A lookup by name could not reveal a duplicate, so the scenes are counted one by one.
    int scenes = 0;
    for (int i = 0; i < engine_->scenes().sceneCount(); ++i)
        if (engine_->scenes().GetSceneAt(i)->name() == "scene5") ++scenes;
    EXPECT_EQ(scenes, 1);
    EXPECT_FALSE(loader->IsLoading("scene5"));
    EXPECT_EQ(loader->PendingFollowUps(), 0u);
}

// A bundle that no source has: every caller hears of it once, and a later load asks again.
TEST_F(LoadGameABTest, ABundleNoSourceHasCallsEveryFailureOnce) {
    // With no cached or packaged copy and nothing listening at the server's address, each source
    // fails.
    PointAtDeadServer();
    LoadGameAB* loader = LoadGameAB::Instance();
    int done = 0, failed = 0;
    loader->LoadAB("scene6", "scene6.ab", Callback(), [&] { ++done; }, [&] { ++failed; });
    loader->LoadAB("scene6", "scene6.ab", Callback(), [&] { ++done; }, [&] { ++failed; });
    // The wait accepts more than two calls; the exact count is checked after some further frames,
    // so a repeated call is caught.
    ASSERT_TRUE(RunUntil([&] { return failed >= 2; }));
    engine_->RunFrames(5);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(loader->IsLoading("scene6"));
    EXPECT_EQ(engine_->scenes().GetSceneByName("scene6"), nullptr);
}

TEST_F(LoadGameABTest, AtlasesComeFromTheQueuesHeldBundles) {
    WritePackaged("ui/hud.sa", R"({"sprites": [{"name": "coin", "size": [64, 64], "atlas": "hud"}],
                                  "atlases": [{"tag": "hud", "sprites": ["coin"]}]})");
    auto* queue = root_->AddComponent<WWWRoot>();
    queue->OnInit();
    root_->AddComponent<XMLRoot>()->OnInit();
    auto* atlases = root_->AddComponent<AtlasLoader>();
    std::shared_ptr<const engine::SpriteAtlas> got;
    int calls = 0;
    // Calls are counted apart from the result, so a call with a null atlas would be noticed too.
    auto take = [&](std::shared_ptr<const engine::SpriteAtlas> atlas) {
        ++calls;
        got = std::move(atlas);
    };

    atlases->RequestAtlas("hud", take);
    // The early request is dropped, not stored: after the bundle loads and the tag is requested
    // again, the count is 1, where a kept request would have made it 2.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Logged(engine::LogType::Error, "hud - Atlas is not ready ."));

    bool loaded = false;
    queue->Load("ui/hud.sa", [&](const WWWRequestPtr&, const std::any&) { loaded = true; }, {}, false);
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    atlases->RequestAtlas("hud", take);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->GetSprite("coin"));
    // A successful lookup also leaves the tag in XMLRoot's dictionary.
    EXPECT_TRUE(XMLRoot::inst()->atlasDict.contains("hud"));

    // Hot-update tags never reach the queue; nothing has loaded them.
    atlases->RequestAtlas("ilruntime_main_hud", take);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Logged(engine::LogType::Error, "ilruntime_main_hud - Atlas is not ready ."));
}

}  // namespace
