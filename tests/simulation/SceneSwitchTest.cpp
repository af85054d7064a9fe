// The loading bar of a scene switch, and one switch at a time, on a small fixture.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Port.h"
#include "engine/frame/Time.h"
#include "simulation/GameManager.h"
#include "simulation/ports/LoadingPort.h"
#include "simulation/ports/SceneBundlesPort.h"
#include "support/DataFixture.h"
#include "support/ScopedPort.h"

namespace {

// Declared ahead because the two ports below point to the fixture while the fixture holds them by
// value. Their methods are defined after the class, where its members are known.
class SceneSwitchTest;

// The loading screen and the scene loader of a switch.
struct SwitchLoading : LoadingPort {
    // Set in SetUp before the port is bound; each method goes through it without a check.
    SceneSwitchTest* t = nullptr;
    bool Active() const override;
    void Open() override;
    void Hide() override;
    void RefreshProgress(float value) override;
};
struct SwitchBundles : SceneBundlesPort {
    SceneSwitchTest* t = nullptr;
    // Records the scene and keeps the callback for success without calling it, so a switch stays
    // under way for as long as the test wants. The callback for failure is dropped.
    void LoadSceneBundleOrFail(const std::string& scene, const std::string&, std::function<void()> done,
                               std::function<void()>) override;
};

class SceneSwitchTest : public DataFixture {
    // The ports read and write the fixture's protected members, and friendship is what gives them
    // access.
    friend struct SwitchLoading;
    friend struct SwitchBundles;

protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The fixed step is shared by the whole engine, so the old value is kept and put back in
        // TearDown. The step counts below hold for 0.02 s only.
        savedStep_ = engine::Time::fixedDeltaTime();
        engine::Time::SetFixedDeltaTime(0.02f);
        MakeStore().initDB();
        EnterRestaurant("scene1");
        GameData::Instance()->Init();
        // The street and the restaurants are entered as versioned resources, so that each switch
        // in the tests has a bundle to name.
        for (const char* scene : {"scene0", "scene1", "scene2", "scene3"})
            RunState::Current().verResDict.insert_or_assign(std::string("scene/") + scene + ".se", VerResData{});
        loading_.t = bundles_.t = this;
        loadingPort_.emplace(loading_);
        bundlesPort_.emplace(bundles_);
    }
    void TearDown() override {
        // The ports are released before the base fixture is torn down, in the reverse order of
        // their binding.
        bundlesPort_.reset();
        loadingPort_.reset();
        engine::Time::SetFixedDeltaTime(savedStep_);
        DataFixture::TearDown();
    }
    float savedStep_ = 0.02f;
    bool loadingShown_ = false;
    int opens_ = 0;
    int hides_ = 0;
    std::vector<float> bar_;
    std::vector<std::string> loads_;
    std::function<void()> done_;
    SwitchLoading loading_;
    SwitchBundles bundles_;
    std::optional<test::ScopedPort<LoadingPort>> loadingPort_;
    std::optional<test::ScopedPort<SceneBundlesPort>> bundlesPort_;
};

// Reports what Open and Hide have set, so the game manager sees the loading screen in the state it
// has put it in.
bool SwitchLoading::Active() const { return t->loadingShown_; }
void SwitchLoading::Open() {
    t->loadingShown_ = true;
    ++t->opens_;
}
void SwitchLoading::Hide() {
    t->loadingShown_ = false;
    ++t->hides_;
}
void SwitchLoading::RefreshProgress(float value) { t->bar_.push_back(value); }
void SwitchBundles::LoadSceneBundleOrFail(const std::string& scene, const std::string&, std::function<void()> done,
                                          std::function<void()>) {
    t->loads_.push_back(scene);
    t->done_ = std::move(done);
}

TEST_F(SceneSwitchTest, TheBarStopsAtNinetyPercentUntilTheSceneIsSetUp) {
    GameManager* gm = GameManager::Instance();
    gm->LoadOutScene();
    // The load has been asked for but does not finish, because the test holds its callback.
    ASSERT_EQ(loads_, std::vector<std::string>{"scene0"});
    EXPECT_TRUE(gm->switching());
    // 45 physics steps of 0.02 s to 90 %.
    for (int i = 0; i < 45; ++i) gm->FixedUpdate();
    ASSERT_EQ(bar_.size(), 45u);
    // 45 * 0.02 = 0.9. The tolerance is one step plus a little, for the rounding of the summed
    // floats.
    EXPECT_NEAR(bar_.back(), 0.9f, 0.021f);
    EXPECT_EQ(opens_, 1);
    // The scene is slow: the bar waits there (a step's rounding past 90 % at most), however long.
    for (int i = 0; i < 200; ++i) gm->FixedUpdate();
    const float waiting = bar_.back();
    EXPECT_GE(waiting, 0.9f - 0.021f);
    EXPECT_LE(waiting, 0.9f + 0.021f);
    // Compared with the value 100 refreshes earlier, so even a slow creep of the waiting bar would
    // show.
    EXPECT_FLOAT_EQ(bar_[bar_.size() - 100], waiting);
    EXPECT_EQ(hides_, 0);
    // Set up: the last tenth at a fifth of the speed, about 25 steps; never a full bar shown.
    gm->_sceneInitFinish = true;
    int steps = 0;
    // A step now adds 0.02 / 5 = 0.004, so the last 0.1 takes about 25 steps. The limit of 100
    // ends the loop if the screen does not close.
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
    // The first switch is still pending, so the other three calls, one for each way to start a
    // switch, load nothing. Each leaves a warning, hence at least three.
    EXPECT_EQ(loads_, std::vector<std::string>{"scene0"});
    EXPECT_GE(CountLogs(engine::LogType::Warning), 3);
}

}  // namespace
