// The loading bar of a scene switch, and one switch at a time, on a small fixture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "engine/frame/Time.h"
#include "simulation/GameManager.h"
#include "simulation/SimulationHooks.h"

namespace {

class SceneSwitchTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        saved_ = SimulationHooks::Get();
        savedStep_ = engine::Time::fixedDeltaTime();
        engine::Time::SetFixedDeltaTime(0.02f);
        MakeStore().initDB();
        EnterRestaurant("scene1");
        GameData::Instance()->Init();
        SimulationHooks& hooks = SimulationHooks::Get();
        hooks.loadingActive = [this] { return loadingShown_; };
        hooks.openLoading = [this] { loadingShown_ = true; ++opens_; };
        hooks.hideLoading = [this] { loadingShown_ = false; ++hides_; };
        hooks.refreshLoadingProgress = [this](float value) { bar_.push_back(value); };
        for (const char* scene : {"scene0", "scene1", "scene2", "scene3"})
            RunState::Current().verResDict.insert_or_assign(std::string("scene/") + scene + ".se", VerResData{});
        hooks.loadSceneBundleOrFail = [this](std::string scene, std::string, std::function<void()> done,
                                             std::function<void()>) {
            loads_.push_back(scene);
            done_ = std::move(done);
        };
    }
    void TearDown() override {
        SimulationHooks::Get() = saved_;
        engine::Time::SetFixedDeltaTime(savedStep_);
        DataFixture::TearDown();
    }
    SimulationHooks saved_;
    float savedStep_ = 0.02f;
    bool loadingShown_ = false;
    int opens_ = 0;
    int hides_ = 0;
    std::vector<float> bar_;
    std::vector<std::string> loads_;
    std::function<void()> done_;
};

TEST_F(SceneSwitchTest, TheBarStopsAtNinetyPercentUntilTheSceneIsSetUp) {
    GameManager* gm = GameManager::Instance();
    gm->LoadOutScene();
    ASSERT_EQ(loads_, std::vector<std::string>{"scene0"});
    EXPECT_TRUE(gm->switching());
    // 45 physics steps of 0.02 s to 90 %.
    for (int i = 0; i < 45; ++i) gm->FixedUpdate();
    ASSERT_EQ(bar_.size(), 45u);
    EXPECT_NEAR(bar_.back(), 0.9f, 0.021f);
    EXPECT_EQ(opens_, 1);
    // The scene is slow: the bar waits there (a step's rounding past 90 % at most), however long.
    for (int i = 0; i < 200; ++i) gm->FixedUpdate();
    const float waiting = bar_.back();
    EXPECT_GE(waiting, 0.9f - 0.021f);
    EXPECT_LE(waiting, 0.9f + 0.021f);
    EXPECT_FLOAT_EQ(bar_[bar_.size() - 100], waiting);
    EXPECT_EQ(hides_, 0);
    // Set up: the last tenth at a fifth of the speed, about 25 steps; never a full bar shown.
    gm->_sceneInitFinish = true;
    int steps = 0;
    while (loadingShown_ && steps < 100) {
        gm->FixedUpdate();
        ++steps;
    }
    EXPECT_EQ(hides_, 1);
    EXPECT_NEAR(steps, 25, 5);
    for (float value : bar_) EXPECT_LT(value, 1.0f);
}

TEST_F(SceneSwitchTest, OneSwitchAtATime) {
    GameManager* gm = GameManager::Instance();
    gm->LoadOutScene();
    gm->LoadOutScene();
    gm->_nextSceneName = "scene2";
    gm->LoadNextScene();
    gm->LoadSceneByName("scene3");
    EXPECT_EQ(loads_, std::vector<std::string>{"scene0"});
    EXPECT_GE(CountLogs(engine::LogType::Warning), 3);
}

}  // namespace
