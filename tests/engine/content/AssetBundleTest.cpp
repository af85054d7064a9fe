/*
 * Tests for bundles given as JSON text: loading them at once or through a request, finding their
 * scenes, templates, sprites, atlases and typed assets, and unloading them. The fixture swaps the
 * loader's file reader for an in-memory map, so a test creates a packaged file by assigning to
 * files_ before something asks for it. Component hooks add to file-level counters, which SetUp
 * clears because they outlive a test. Requests make progress in engine_->Step(), so tests step the
 * engine before they check a result. Failed loads are checked through the returned error, the log
 * and what the registry still finds.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleCreateRequest.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PackagedAssets.h"
#include "engine/frame/Routine.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Kept outside the component because the loader creates the instances from JSON, and the counts
// are read after some of them are gone.
int awakes = 0;
int destroys = 0;

// Counts wake-ups and destructions, so a test can tell that a scene's object woke once while a
// template did not wake.
class BundleMover : public Component {
public:
    float speed = 0.0f;
    void Awake() override { ++awakes; }
    void OnDestroy() override { ++destroys; }
};

// Loads a scene bundle the way the game's scene loader does: bundle, additive scene, unload the
// bundle keeping what came out of it.
class BundleSceneLoader : public Component {
public:
    // One entry per stage with the frame it was reached in, such as "bundle@1", so the test can
    // check order and timing together.
    std::vector<std::string> steps;
    // A handle reads as false once the bundle is unloaded, which the test uses to see that the
    // routine got to its last line.
    Handle<AssetBundle> bundle;
    // The strings are taken by value because by-value parameters live in the coroutine's frame.
    // The caller passes literals that become temporaries; a reference to one would dangle after
    // the first suspension, and sceneName is still needed then.
    Routine Load(std::string bytes, std::string bundleName, std::string sceneName) {
        auto request = AssetBundle::LoadFromMemoryAsync(std::move(bytes), std::move(bundleName));
        steps.push_back("asked@" + std::to_string(Time::frameCount()));
        // The body runs up to here inside StartRoutine, which is why the test sees "asked@0"
        // before a step, and goes on when the request is done.
        co_await request;
        bundle = request->assetBundle();
        steps.push_back("bundle@" + std::to_string(Time::frameCount()));
        // A failed load gives no bundle, so the routine ends here instead of asking for a scene
        // that the bundle should have supplied. The "bundle@" entry is written before this check,
        // so it marks the end of the request and not its success.
        if (!bundle) co_return;
        AsyncOperationPtr op = Engine::Get()->scenes().LoadSceneAsync(sceneName, LoadSceneMode::Additive);
        co_await op;
        steps.push_back("scene@" + std::to_string(Time::frameCount()));
        // This has to wait for the scene load, which takes its content from the bundle. Passing
        // false keeps what was loaded: the test still finds the scene's objects afterwards.
        request->assetBundle()->Unload(false);
    }
};

// A typed asset kind of the tests' own.
struct TestCurve {
    std::vector<float> keys;
};

// Runs during static initialisation, so the names are known before a test loads JSON that uses
// them. The && chain stops at the first registration that fails.
const bool registered =
    TypeRegistry::Register<BundleMover>("BundleMover").Field("speed", &BundleMover::speed).Done() &&
    TypeRegistry::Register<BundleSceneLoader>("BundleSceneLoader").Done() &&
    AssetRegistry::RegisterKind<TestCurve>("TestCurve", [](const nlohmann::json& entry, std::string& error) {
        // The parser refuses an entry by setting error and returning null. Its text starts with
        // ".keys" because the load puts the place in front, giving "bad1.ab: assets[1].keys: ...".
        auto keys = entry.find("keys");
        if (keys == entry.end() || !keys->is_array()) {
            error = ".keys: expected an array of numbers";
            return std::shared_ptr<TestCurve>();
        }
        auto curve = std::make_shared<TestCurve>();
        // The exception is left to the caller: the load turns it into "the TestCurve parser
        // failed", which the bad2.ab case provokes with a string among the keys.
        for (auto& k : *keys) curve->keys.push_back(k.get<float>());  // throws on a non-number
        return curve;
    });

// One BundleMover on the root and none on Door, so loading this scene should add exactly one to
// awakes. The root has the same name as the scene, which gives the object path "scene1/Door".
const char* kSceneBundle = R"({"scenes": {"scene1": {"objects": [
  {"name": "scene1", "components": [{"type": "BundleMover", "fields": {"speed": 3}}],
   "children": [{"name": "Door"}]}]}}})";

// Guest instances Hat, which is listed after it, so the load has to resolve a template that it has
// not reached yet.
const char* kTemplateBundle = R"({"templates": {
  "prefabs/Guest.json": {"root": {"name": "Guest",
      "components": [{"type": "BundleMover", "fields": {"speed": 1.5}}],
      "children": [{"instance": "prefabs/Hat.json"}]}},
  "prefabs/Hat.json": {"root": {"name": "Hat"}}
}})";

// The raw pointers lead into engine_, so a test that replaces the engine must not use loader_,
// registry_ or library() afterwards.
class Bundles : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        awakes = destroys = 0;
        loader_ = &ContentLoader::Of(*engine_);
        // The lambda holds the fixture and looks in files_ when it is called, so files added after
        // SetUp are found too. It reports a missing path through error and false, as a real reader
        // would.
        loader_->SetFileReader([this](const std::string& path, std::string& text, std::string& error) {
            auto it = files_.find(path);
            if (it == files_.end()) {
                error = "no file";
                return false;
            }
            text = it->second;
            return true;
        });
        // Taken here, so the registry is in the engine before a test's first load. The last test
        // builds a fresh engine to get the other order.
        registry_ = &AssetRegistry::Of(*engine_);
    }

    TemplateLibrary& library() { return loader_->templates(); }

    // Keys are the paths the loader asks for, so the scene "scene1" must be stored as
    // "scenes/scene1.json".
    std::map<std::string, std::string> files_;
    ContentLoader* loader_ = nullptr;
    AssetRegistry* registry_ = nullptr;
};

// Follows one bundle through its frames: asked for in frame 0, loaded in frame 1, its scene in and
// the bundle unloaded in frame 2. Unloading the scene afterwards must take its objects with it.
TEST_F(Bundles, ASceneBundleLoadsAdditivelyFromARoutineAndItsSceneUnloads) {
    Scene* first = engine_->scenes().GetActiveScene();
    auto* host = SceneObject::Create("Loader")->AddComponent<BundleSceneLoader>();
    host->StartRoutine(host->Load(kSceneBundle, "scene/scene1.se", "scene1"));
    EXPECT_EQ(host->steps, (std::vector<std::string>{"asked@0"}));
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()) << "the bundle comes at the next frame start";

    engine_->Step();
    // ASSERT and not EXPECT, because the next line reads steps[1], which is out of range if the
    // routine has not come that far.
    ASSERT_EQ(host->steps.size(), 2u);
    EXPECT_EQ(host->steps[1], "bundle@1");
    ASSERT_TRUE(host->bundle);
    EXPECT_TRUE(host->bundle->isStreamedSceneAssetBundle());
    // The key "scene1" in the bundle is listed as "scenes/scene1.json", the same path form that
    // packaged scenes have.
    EXPECT_EQ(host->bundle->GetAllScenePaths(), (std::vector<std::string>{"scenes/scene1.json"}));
    EXPECT_TRUE(host->bundle->GetAllAssetNames().empty());
    Handle<AssetBundle> bundle = host->bundle;

    engine_->Step();
    ASSERT_EQ(host->steps.size(), 3u);
    EXPECT_EQ(host->steps[2], "scene@2");
    EXPECT_FALSE(bundle) << "unloaded once its scene is in";
    Scene* scene1 = engine_->scenes().GetSceneByName("scene1");
    ASSERT_NE(scene1, nullptr);
    EXPECT_EQ(engine_->scenes().sceneCount(), 2);
    EXPECT_EQ(engine_->scenes().GetActiveScene(), first) << "additive loads leave the active scene";
    // Handles and not raw pointers, since they are tested again after the scene is unloaded, when
    // a raw pointer would dangle.
    Handle<SceneObject> root = SceneObject::Find("scene1");
    Handle<SceneObject> door = SceneObject::Find("scene1/Door");
    ASSERT_TRUE(root);
    ASSERT_TRUE(door);
    Handle<BundleMover> mover = root->GetComponent<BundleMover>();
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->speed, 3.0f);
    EXPECT_EQ(awakes, 1);

    // The objects go during the step below. After it the handles read false and the single
    // BundleMover has had its OnDestroy, so destroys is 1.
    auto unload = engine_->scenes().UnloadSceneAsync(scene1);
    engine_->Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(root);
    EXPECT_FALSE(door);
    EXPECT_FALSE(mover);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(engine_->scenes().sceneCount(), 1);
    EXPECT_EQ(CountLogs(LogType::Error), 0);
}

TEST_F(Bundles, BundleScenesComeFirstThenTheSourceInstalledBefore) {
    // The packaged source goes in first, since the bundles' source falls back to whatever was
    // installed before it. With the order changed, "scene0" below would be a test of something
    // else.
    ContentLoader::InstallSceneSource(*engine_);
    // Both sources hold a "scene1" but with different root names, so the object found tells which
    // source answered: "scene1" for the bundle, "Packaged1" for the file.
    files_["scenes/scene1.json"] = R"({"objects": [{"name": "Packaged1"}]})";
    files_["scenes/scene0.json"] = R"({"objects": [{"name": "Street"}]})";
    AssetBundle* bundle = AssetBundle::LoadFromMemory(kSceneBundle, "scene/scene1.se");
    ASSERT_NE(bundle, nullptr);
    AssetRegistry::InstallSceneSource(*engine_);  // a second install changes nothing

    ASSERT_NE(engine_->scenes().LoadScene("scene1", LoadSceneMode::Additive), nullptr);
    EXPECT_NE(SceneObject::Find("scene1"), nullptr);
    EXPECT_EQ(SceneObject::Find("Packaged1"), nullptr);
    ASSERT_NE(engine_->scenes().LoadScene("scene0", LoadSceneMode::Additive), nullptr) << "falls back";
    EXPECT_NE(SceneObject::Find("Street"), nullptr);

    // Scene content is checked when the scene loads; the error names the bundle and the member.
    ASSERT_NE(AssetBundle::LoadFromMemory(R"({"scenes": {"bad": {"objects": [
        {"name": "B", "components": [{"type": "BundleMover", "fields": {"speed": "fast"}}]}]}}})",
                                          "scene/bad.se"),
              nullptr);
    // Counted after the bundle has loaded and before its scene is tried, so an equal count
    // afterwards shows that the failed scene was not left half-built.
    const int scenes = engine_->scenes().sceneCount();
    EXPECT_EQ(engine_->scenes().LoadScene("bad", LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "scene/bad.se: scenes.bad: objects[0].components[0].fields.speed"));
    EXPECT_EQ(engine_->scenes().sceneCount(), scenes);

    // Gone with its bundle: the packaged scene of that name is used again.
    bundle->Unload(true);
    Scene* again = engine_->scenes().LoadScene("scene1", LoadSceneMode::Additive);
    ASSERT_NE(again, nullptr);
    // Looks at the returned scene and not for an object by name, because a scene called "scene1"
    // was already loaded from the bundle above.
    EXPECT_EQ(again->GetRootGameObjects()[0]->name(), "Packaged1");
}

// A bundle's templates join the library that packaged files use as well: the count rises by two,
// and Get, Instantiate and a scene's "instance" then find them by path without naming the bundle.
TEST_F(Bundles, TemplatesOfABundleInstantiateByPath) {
    files_["scenes/Shop.json"] = R"({"objects": [{"instance": "prefabs/Guest.json", "name": "Visitor"}]})";
    const int before = library().count();
    AssetBundle* bundle = AssetBundle::LoadFromMemory(kTemplateBundle, "prefabs.ab");
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());
    EXPECT_EQ(library().count(), before + 2);
    EXPECT_TRUE(bundle->Contains("prefabs/Guest.json"));
    // Paths are normalised before they are compared, so "prefabs/./Hat.json" meets the entry
    // "prefabs/Hat.json".
    EXPECT_TRUE(bundle->Contains("prefabs/./Hat.json"));
    EXPECT_FALSE(bundle->Contains("prefabs/Cat.json"));
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"prefabs/Guest.json", "prefabs/Hat.json"}));

    SceneObject* guest = bundle->LoadAsset<SceneObject>("prefabs/Guest.json");
    ASSERT_NE(guest, nullptr);
    // The same pointer from both sides: bundle and library share one template object and do not
    // hold a copy each.
    EXPECT_EQ(library().Find("prefabs/Guest.json"), guest);
    SceneObject* copy = SceneObject::Instantiate(library().Get("prefabs/Guest.json"));
    ASSERT_NE(copy, nullptr);
    // Instantiate marks its copies with "(Clone)", whereas an instance in a scene file takes the
    // name written there, as "Visitor" does below.
    EXPECT_EQ(copy->name(), "Guest(Clone)");
    ASSERT_NE(copy->GetComponent<BundleMover>(), nullptr);
    EXPECT_EQ(copy->GetComponent<BundleMover>()->speed, 1.5f);
    EXPECT_NE(copy->FindChild("Hat"), nullptr) << "a template may instance a later one of its bundle";
    EXPECT_EQ(awakes, 1) << "the template itself never wakes";

    // Packaged content finds the bundle's templates by path too.
    ContentLoader::InstallSceneSource(*engine_);
    ASSERT_NE(engine_->scenes().LoadScene("Shop", LoadSceneMode::Additive), nullptr);
    // Hat arrives indirectly: the scene instances Guest, and Guest's own template contains the
    // instance of Hat.
    EXPECT_NE(SceneObject::Find("Visitor/Hat"), nullptr);
}

// The name "coin" exists three times, with widths 64, 99 and 8. The registry answers with 64 from
// the bundle loaded first, PackagedAssets with 8 from sprites.json, and the 99 of the second
// bundle stays hidden behind the first.
TEST_F(Bundles, SpritesAndAtlasesAreFoundByNameAcrossBundlesThenPackaged) {
    // Written before the first lookup, so the test does not depend on when the packaged list is
    // read.
    files_["sprites.json"] = R"({"sprites": [{"name": "logo", "size": [256, 128]}, {"name": "coin", "size": [8, 8]}],
                                 "atlases": [{"tag": "boot", "sprites": ["logo"]}]})";
    // A sprite can get its atlas from either side: "hud" lists "coin", which does not name it,
    // while "gem" names "hud" itself and "loose" has neither. The height 48.0 checks that a whole
    // number written with a decimal point counts as whole pixels.
    ASSERT_NE(AssetBundle::LoadFromMemory(R"({
        "sprites": [{"name": "coin", "size": [64, 64]}, {"name": "gem", "size": [32, 48.0], "atlas": "hud"},
                    {"name": "loose", "size": [1, 2]}],
        "atlases": [{"tag": "hud", "sprites": ["coin", "gem"]}]})",
                                          "ui/hud.sa"),
              nullptr);
    ASSERT_NE(AssetBundle::LoadFromMemory(R"({"sprites": [{"name": "coin", "size": [99, 99]}]})", "ui/other.sa"),
              nullptr);

    auto coin = registry_->FindSprite("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->size(), glm::ivec2(64, 64)) << "the first loaded bundle wins, then packaged files";
    EXPECT_EQ(coin->atlasTag(), "hud") << "an atlas tags the sprites it lists";
    auto gem = registry_->FindSprite("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->width(), 32);
    EXPECT_EQ(gem->height(), 48);
    EXPECT_EQ(registry_->FindSprite("loose")->atlasTag(), "");

    auto hud = registry_->FindAtlas("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->spriteCount(), 2);
    // Pointers are compared here, so the atlas has to hand out the very sprite that the registry
    // found and not an equal copy.
    EXPECT_EQ(hud->GetSprite("gem"), gem);
    EXPECT_EQ(hud->GetSprite("loose"), nullptr);
    // Index 0 is "ui/hud.sa", as the list keeps the order in which bundles were loaded.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles()[0]->LoadAsset<SpriteAtlas>("hud"), hud);

    auto logo = registry_->FindSprite("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), glm::ivec2(256, 128));
    EXPECT_EQ(logo->atlasTag(), "boot");
    EXPECT_EQ(PackagedAssets::Load<Sprite>("logo"), logo);
    EXPECT_EQ(PackagedAssets::Load<Sprite>("coin")->width(), 8) << "packaged files alone know their own";
    EXPECT_EQ(registry_->FindAtlas("boot")->GetSprite("logo"), logo);
    EXPECT_EQ(registry_->FindSprite("nothing"), nullptr);
    EXPECT_EQ(registry_->FindAtlas("nothing"), nullptr);
}

TEST_F(Bundles, ATypedKindReadsItsEntriesThroughItsParser) {
    EXPECT_EQ(AssetRegistry::KindOf<TestCurve>(), "TestCurve");
    EXPECT_EQ(AssetRegistry::KindOf<Sprite>(), "Sprite");
    // A second registration under the same name returns false and logs an error, and the first
    // parser stays. If this one took its place, "ease" below would load with no keys.
    EXPECT_FALSE(AssetRegistry::RegisterKind<TestCurve>(
        "TestCurve", [](const nlohmann::json&, std::string&) { return std::make_shared<TestCurve>(); }));
    EXPECT_TRUE(Logged(LogType::Error, "\"TestCurve\" is registered already"));

    AssetBundle* bundle = AssetBundle::LoadFromMemory(R"({"assets": [
        {"kind": "TestCurve", "name": "ease", "keys": [0, 0.5, 1]},
        {"kind": "TestCurve", "name": "flat", "keys": []}]})",
                                                      "curves.ab");
    ASSERT_NE(bundle, nullptr);
    auto ease = bundle->LoadAsset<TestCurve>("ease");
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->keys, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    // The form without a type returns the kind along with the data, which lets As check the type
    // and give null for a Sprite.
    AssetRef ref = bundle->LoadAsset("TestCurve", "ease");
    EXPECT_EQ(ref.kind, "TestCurve");
    EXPECT_EQ(ref.As<TestCurve>(), ease);
    EXPECT_EQ(ref.As<Sprite>(), nullptr) << "no cast to the wrong type";
    // An empty array passes the parser, which asks for an array and not for entries, so "flat" is
    // a valid curve without keys.
    EXPECT_EQ(registry_->Find<TestCurve>("flat"), bundle->LoadAsset<TestCurve>("flat"));
    EXPECT_EQ(bundle->LoadAllAssets("TestCurve").size(), 2u);
    // The kind is part of the lookup: "ease" exists, but as a TestCurve and not as a Sprite.
    EXPECT_FALSE(bundle->LoadAsset("Sprite", "ease"));

    std::string error;
    // The first entry is good and the second has no "keys". One bad entry fails the whole load,
    // and its index in the list goes into the error.
    EXPECT_EQ(AssetBundle::LoadFromMemory(R"({"assets": [{"kind": "TestCurve", "name": "a", "keys": [1]},
                                                         {"kind": "TestCurve", "name": "b"}]})",
                                          "bad1.ab", &error),
              nullptr);
    EXPECT_EQ(error, "bad1.ab: assets[1].keys: expected an array of numbers");
    EXPECT_EQ(AssetBundle::LoadFromMemory(R"({"assets": [{"kind": "TestCurve", "name": "a", "keys": ["x"]}]})",
                                          "bad2.ab", &error),
              nullptr);
    // What follows this prefix is the JSON library's own wording, so the test leaves it open.
    EXPECT_NE(error.find("bad2.ab: assets[0]: the TestCurve parser failed: "), std::string::npos) << error;
    // Still the one from curves.ab; the two failed loads added no bundle.
    EXPECT_EQ(registry_->bundles().size(), 1u);
}

// In these lists the list itself settles the kind, so entries have no "kind" member, and errors
// name the list, as in "audioClips[0]".
TEST_F(Bundles, TheShorthandListsUseTheirKindsParsers) {
    // "audioClips" and "animatorControllers" are read by the audio and animation kinds' own parsers.
    std::string error;
    AssetBundle* bundle = AssetBundle::LoadFromMemory(
        R"({"audioClips": [{"name": "click", "length": 0.25}], "animatorControllers": [{"name": "Guest"}]})",
        "sound.ab", &error);
    ASSERT_NE(bundle, nullptr) << error;
    auto clip = bundle->LoadAsset<AudioClip>("click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->length, 0.25f);
    EXPECT_NE(bundle->LoadAsset<AnimatorController>("Guest"), nullptr);
    // A length of -1 is refused by the clip parser, which shows that the shorthand goes through
    // the kind's own checks.
    EXPECT_EQ(AssetBundle::LoadFromMemory(R"({"audioClips": [{"name": "bad", "length": -1}]})", "bad.ab", &error),
              nullptr);
    EXPECT_NE(error.find("bad.ab: audioClips[0]"), std::string::npos) << error;
}

// A bad bundle names itself and the member, and nothing of it stays: not its templates, sprites
// or typed assets, even those that came before the fault.
TEST_F(Bundles, ABadBundleFailsClearlyAndLeavesNothingLoaded) {
    // Valid members without the outer braces, so a case can add a fault behind them and the end of
    // the test can close them into a bundle that loads.
    const std::string good = R"("templates": {"prefabs/A.json": {"root": {"name": "A"}}},
                                "sprites": [{"name": "ok", "size": [1, 1]}, {"name": "ok2", "size": [1, 1]}])";
    // Puts the fault behind the good members, which gives the load something to take back:
    // "prefabs/A.json" and "ok" must not be found afterwards.
    auto with = [&](const std::string& more) { return "{" + good + ", " + more + "}"; };
    // error is the start of the expected message; detail that follows it may vary.
    struct Case {
        std::string text;
        std::string error;
    };
    // Besides wrong shapes, these cover rules between entries: a sprite name may occur once in a
    // bundle, an atlas lists sprites of its own file, a sprite belongs to one atlas, and scenes do
    // not share a bundle with other content.
    const std::vector<Case> cases = {
        {R"({"sprites": [)", "bad.ab: not valid JSON: parse error at line 1"},
        {"[1, 2]", "bad.ab: a bundle file is an object"},
        {R"({"sprites": {"name": "ok"}})", "bad.ab: sprites: expected an array of sprites"},
        {R"({"sprites": [{"name": "a", "size": [1, 1]}, {"name": "b", "size": ["1", 1]}]})",
         "bad.ab: sprites[1].size: expected [width, height] in whole pixels"},
        {R"({"sprites": [{"name": "a", "size": [-4, 1]}]})",
         "bad.ab: sprites[0].size: expected [width, height] in whole pixels"},
        {R"({"sprites": [{"name": "a", "size": [1, 1]}, {"name": "a", "size": [2, 2]}]})",
         "bad.ab: sprites[1].name: sprite \"a\" is in the bundle twice"},
        {with(R"("atlases": [{"tag": "hud", "sprites": ["ok", "gem"]}])"),
         "bad.ab: atlases[0].sprites[1]: no sprite \"gem\" in this file"},
        {with(R"("atlases": [{"tag": "a", "sprites": ["ok"]}, {"tag": "b", "sprites": ["ok"]}])"),
         "bad.ab: atlases[1].sprites[0]: sprite \"ok\" belongs to atlas \"a\""},
        {with(R"("assets": [{"kind": "TestCurve", "name": "c", "keys": []}, {"kind": "Material", "name": "m"}])"),
         "bad.ab: assets[1].kind: unknown asset kind \"Material\": no parser is registered for it"},
        {with(R"("assets": [{"kind": "Sprite", "name": "s", "size": [1, 1]}])"),
         "bad.ab: assets[0].kind: \"Sprite\" entries go in \"sprites\""},
        {with(R"("assets": [{"kind": "TestCurve", "keys": []}])"), "bad.ab: assets[0].name: expected the asset's name"},
        {with(R"("scenes": {"s": {"objects": []}})"), "bad.ab: scenes: a scene bundle holds only scenes"},
        {R"({"scenes": {"s": {"objects": {}}}})", "bad.ab: scenes.s.objects: expected an array of objects"},
        {R"({"scenes": {"../s": {"objects": []}}})", "bad.ab: scenes[\"../s\"]: not a usable scene name"},
        {R"({"templates": {"../x.json": {"root": {}}}})", "bad.ab: templates[\"../x.json\"]: "},
        {R"({"templates": {"prefabs/x.json": {"name": "X"}}})",
         "bad.ab: templates[\"prefabs/x.json\"]: expected a template: {\"root\": {...}}"},
        {R"({"templates": {"prefabs/A.json": {"root": {"name": "A"}},
                           "prefabs/Z.json": {"root": {"name": "Z", "components": [{"type": "NoSuchType"}]}}},
            "sprites": [{"name": "ok", "size": [1, 1]}]})",
         "bad.ab: templates[\"prefabs/Z.json\"]: prefabs/Z.json: root.components[0]"},
    };
    // The cases share one engine, so a template left by one of them would show as a difference
    // from this count.
    const int templates = library().count();
    for (const Case& c : cases) {
        // Adds the case's JSON to the message of a failed check, which would otherwise not say
        // which case it was.
        SCOPED_TRACE(c.text);
        // Without this, Logged could be satisfied by a message from an earlier case.
        logs_.clear();
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromMemory(c.text, "bad.ab", &error), nullptr);
        // rfind with position 0 tries the start of the string and nothing else, so a result of 0
        // means that error begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(Logged(LogType::Error, "AssetBundle load failed: " + c.error));
        EXPECT_TRUE(registry_->bundles().empty());
        EXPECT_EQ(library().count(), templates);
        EXPECT_EQ(library().Find("prefabs/A.json"), nullptr);
        EXPECT_EQ(registry_->FindSprite("ok"), nullptr);
        // "c" is the good curve that stands before the unknown "Material" entry in one of the
        // cases.
        EXPECT_FALSE(registry_->FindAsset("TestCurve", "c"));
    }

    // The async form says the same; the name is free for a good bundle afterwards.
    auto request = AssetBundle::LoadFromMemoryAsync("{", "bad.ab");
    engine_->Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    EXPECT_EQ(request->error().rfind("bad.ab: not valid JSON", 0), 0u) << request->error();
    // The failed loads did not reserve the name "bad.ab". Now that a bundle does hold it, the next
    // load under that name is refused.
    ASSERT_NE(AssetBundle::LoadFromMemory("{" + good + "}", "bad.ab"), nullptr);
    EXPECT_NE(registry_->FindSprite("ok"), nullptr);

    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(R"({"sprites": []})", "bad.ab", &error), nullptr);
    EXPECT_EQ(error, "bad.ab: a bundle of that name is loaded already");
    EXPECT_EQ(AssetBundle::LoadFromMemory(R"({})", "", &error), nullptr);
    EXPECT_EQ(registry_->bundles().size(), 1u);
}

// Loads the same text three times: first unloaded with its objects, then without them, and last
// while the template left by the second round is still in the library.
TEST_F(Bundles, UnloadingABundleRemovesItsAssets) {
    const std::string assets = R"({"templates": {"prefabs/Guest.json": {"root": {"name": "Guest",
                                      "components": [{"type": "BundleMover"}]}}},
                                   "sprites": [{"name": "coin", "size": [4, 4]}],
                                   "atlases": [{"tag": "hud", "sprites": ["coin"]}],
                                   "assets": [{"kind": "TestCurve", "name": "ease", "keys": [1]}]})";
    AssetBundle* bundle = AssetBundle::LoadFromMemory(assets, "a.ab");
    ASSERT_NE(bundle, nullptr);
    // Engine objects are watched through handles because unloading may destroy them. The sprite
    // and the curve below are plain shared data, kept alive by the pointers that the test holds.
    Handle<AssetBundle> handle = bundle;
    Handle<SceneObject> guest = library().Find("prefabs/Guest.json");
    ASSERT_TRUE(guest);
    Handle<SceneObject> copy = SceneObject::Instantiate(guest.Get());
    auto coin = registry_->FindSprite("coin");
    auto ease = registry_->Find<TestCurve>("ease");

    bundle->Unload(true);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(registry_->FindSprite("coin"), nullptr);
    EXPECT_EQ(registry_->FindAtlas("hud"), nullptr);
    EXPECT_EQ(registry_->Find<TestCurve>("ease"), nullptr);
    EXPECT_FALSE(guest) << "unloading all objects destroys the bundle's templates";
    EXPECT_EQ(library().Find("prefabs/Guest.json"), nullptr);
    ASSERT_TRUE(copy) << "copies made from them stay";
    EXPECT_NE(copy->GetComponent<BundleMover>(), nullptr);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "coin") << "data already taken stays valid";
    EXPECT_EQ(ease->keys.size(), 1u);

    // Without: the templates stay in the library, nothing else is found.
    bundle = AssetBundle::LoadFromMemory(assets, "a.ab");
    ASSERT_NE(bundle, nullptr);
    // The handle from the first round is dead, so it is pointed at the template that the second
    // load created.
    guest = library().Find("prefabs/Guest.json");
    bundle->Unload(false);
    EXPECT_TRUE(guest);
    EXPECT_EQ(library().Find("prefabs/Guest.json"), guest.Get());
    EXPECT_EQ(registry_->FindSprite("coin"), nullptr);

    // A path loaded before the bundle keeps its template, and the bundle does not take it down.
    bundle = AssetBundle::LoadFromMemory(assets, "a.ab");
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(Logged(LogType::Warning, "a.ab: templates[\"prefabs/Guest.json\"]: a template of that path is loaded"));
    // The bundle hands out the template that was there first, although its own text defines one
    // for the same path. It did not add that template, so unloading it with true leaves guest
    // alive.
    EXPECT_EQ(bundle->LoadAsset<SceneObject>("prefabs/Guest.json"), guest.Get());
    AssetBundle::UnloadAllAssetBundles(true);
    EXPECT_TRUE(guest);
    EXPECT_TRUE(registry_->bundles().empty());
}

// A web request's completion callback runs in the frame start, before or after the registry's.
class Asker : public EngineSystem {
public:
    // Gives this system its place among the others in the frame start; the test relies on it
    // running ahead of the registry.
    static constexpr SystemOrder kOrder = SystemOrder::Web;
    std::shared_ptr<AssetBundleCreateRequest> request;
    void OnFrameStart() override {
        // Asks once. The request stays set, so the second step does not load "late.ab" again.
        if (!request) request = AssetBundle::LoadFromMemoryAsync(R"({"sprites": []})", "late.ab");
    }
};

// A load asked for during a frame start waits for the next one, even if the registry's turn is
// still to come in this one. The frame in which it finishes then does not depend on the order of
// systems.
TEST_F(Bundles, AnAsyncLoadAskedForDuringFrameStartFinishesInTheNextFrame) {
    // A fresh engine where the asker (a web system) runs first and the registry comes with its
    // first request, later in the same frame start.
    engine_.reset();
    // The old engine is destroyed first because the assignment alone would keep it alive while the
    // new one is built. loader_ and registry_ still lead into the old engine, so this test does
    // not use them.
    engine_ = std::make_unique<Engine>();
    auto* asker = engine_->AddSystem<Asker>();
    engine_->Step();
    ASSERT_NE(asker->request, nullptr);
    // The request was made during the step above and is still open after that whole frame.
    EXPECT_FALSE(asker->request->isDone());
    engine_->Step();
    EXPECT_TRUE(asker->request->isDone());
    EXPECT_NE(asker->request->assetBundle(), nullptr);
}

}  // namespace
