#include <gtest/gtest.h>

#include "engine/object/SceneManager.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Counts its frames and its destroy; stands for a bridge that must outlive every scene switch.
class Bridge : public Component {
public:
    int updates = 0;
    bool* destroyed = nullptr;
    void Update() override { ++updates; }
    void OnDestroy() override {
        if (destroyed) *destroyed = true;
    }
};
const bool registered = TypeRegistry::Register<Bridge>("Bridge").Done();

class KeptObjects : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Each scene holds one object named after it.
        scenes().SetSceneSource([](Scene& scene, std::string_view name, std::string&) {
            SceneObject::CreateInScene("Root of " + std::string(name), scene);
            return true;
        });
    }
    SceneManager& scenes() { return engine_->scenes(); }
};

TEST_F(KeptObjects, SurviveEverySceneSwitchAndTheUnloadOfTheirOwnScene) {
    Scene* first = scenes().LoadScene("first");
    ASSERT_NE(first, nullptr);
    auto* root = SceneObject::CreateInScene("Ads", *first);
    auto* child = SceneObject::Create("Child", root);
    auto* bridge = root->AddComponent<Bridge>();
    bool destroyed = false;
    bridge->destroyed = &destroyed;
    Handle<Bridge> kept(bridge);

    SceneObject::DontDestroyOnLoad(child);  // a child keeps its whole root
    EXPECT_TRUE(Logged(LogType::Warning, "not a root"));
    Scene* keptScene = scenes().dontDestroyOnLoadScene();
    ASSERT_NE(keptScene, nullptr);
    EXPECT_EQ(keptScene->name(), "DontDestroyOnLoad");
    EXPECT_EQ(root->scene(), keptScene);
    EXPECT_EQ(child->scene(), keptScene);
    EXPECT_EQ(scenes().GetActiveScene(), first);

    // Single loads replace every scene but the kept one.
    ASSERT_NE(scenes().LoadScene("second"), nullptr);
    ASSERT_NE(scenes().LoadScene("third"), nullptr);
    // The scene it came from, loaded again additively and unloaded.
    Scene* again = scenes().LoadScene("first", LoadSceneMode::Additive);
    ASSERT_TRUE(scenes().UnloadScene(again));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(SceneObject::Find("Ads/Child"), child);
    EXPECT_EQ(SceneObject::Find("Root of first"), nullptr);
    EXPECT_EQ(scenes().GetActiveScene()->name(), "third");

    // It keeps running.
    const int before = bridge->updates;
    engine_->Step();
    engine_->Step();
    EXPECT_EQ(bridge->updates, before + 2);
    // Async loads too.
    auto op = scenes().LoadSceneAsync("fourth");
    engine_->Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(kept);
}

TEST_F(KeptObjects, TheKeptSceneIsNeverUnloadedNorActiveAndTemplatesAreRefused) {
    Scene* first = scenes().LoadScene("first");
    SceneObject::DontDestroyOnLoad(SceneObject::CreateInScene("Ads", *first));
    Scene* kept = scenes().dontDestroyOnLoadScene();
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(scenes().UnloadScene(kept));
    EXPECT_FALSE(scenes().SetActiveScene(kept));
    // The kept scene does not count as the last loaded one: the only ordinary scene stays.
    EXPECT_FALSE(scenes().UnloadScene(first));
    EXPECT_EQ(scenes().GetActiveScene(), first);
    // Keeping a second object reuses the scene.
    SceneObject::DontDestroyOnLoad(SceneObject::CreateInScene("Audio", *first));
    EXPECT_EQ(kept->rootCount(), 2);

    auto* asset = SceneObject::CreateAsset("Template");
    SceneObject::DontDestroyOnLoad(asset);
    EXPECT_TRUE(asset->isAsset());
    EXPECT_TRUE(Logged(LogType::Error, "template"));
}

}  // namespace
