// Scene extras on small fixtures: the pet with nowhere to go, its idle states, the timed income
// buff against a device clock set back, and the pre-download of the later restaurants.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "data/BuffDataBase.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/system/StoredSettings.h"
#include "simulation/CatAI.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/GameManager.h"
#include "simulation/ports/HudPort.h"
#include "simulation/ports/SceneBundlesPort.h"
#include "support/DataFixture.h"
#include "support/HudRelay.h"
#include "support/ScopedPort.h"

namespace {

// The HUD's panels of the timed income buff.
struct BuffHud : test::HudRelay {
    std::vector<float> tvLeft;
    std::vector<float> fractions;
    // The end callback of the latest panel. The test calls it by hand in place of waiting for the
    // countdown to run out.
    std::function<void()> tvEnd;
    int closes = 0;
    void ShowTVBuffPanel(float left, std::function<void()> end) override {
        tvLeft.push_back(left);
        tvEnd = std::move(end);
    }
    // Only the fraction is kept; the second number and the callback are dropped, so nothing runs
    // when this panel would end.
    void ShowIncomeProgressPanel(float fraction, float, std::function<void()>) override {
        fractions.push_back(fraction);
    }
    void CloseTVBuffPanel() override { ++closes; }
};
// The pre-download of a bundle.
struct Preloads : SceneBundlesPort {
    // Has to be set before the port is used, since calling an empty std::function throws.
    std::function<void(std::string, std::function<void()>)> preload;
    void PreloadBundle(const std::string& full, std::function<void()> arrived) override {
        preload(full, std::move(arrived));
    }
};

class SceneExtrasTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        MakeStore().initDB();
        house_ = EnterRestaurant("scene1");
        data_ = GameData::Instance();
        data_->Init();
        data_->SaveNewScene("scene1");
        hudPort_.emplace(hud_);
    }
    void TearDown() override {
        hudPort_.reset();
        DataFixture::TearDown();
    }
    // The agent is added before the cat's own component, so it is already on the object when CatAI
    // is created.
    CatAI* MakeCat() {
        engine::SceneObject* cat = engine::SceneObject::Create("Cat");
        cat->AddComponent<engine::NavMeshAgent>();
        return cat->AddComponent<CatAI>();
    }
    // Saves an advertising buff that started the given number of seconds ago. A negative number
    // puts the start ahead of the present: -3600 gives a start in one hour, as if the clock had
    // been set back after the buff began.
    void Advertising(std::int64_t startedSecondsAgo, float duration) {
        const DateTime start = *DateTime::Now().AddTicks(-startedSecondsAgo * DateTime::TicksPerSecond);
        BuffDataBase::SaveBuffData(
            std::make_shared<BuffDataBase>(BuffDataBase::kAdvertising, EBuffType::IncomePct, 100.0f, false, start, duration));
    }

    House* house_ = nullptr;
    GameData* data_ = nullptr;
    BuffHud hud_;
    std::optional<test::ScopedPort<HudPort>> hudPort_;
    // These are references into hud_, so clearing them between two cases clears what the HUD has
    // recorded.
    std::vector<float>& tvLeft_ = hud_.tvLeft;
    std::vector<float>& fractions_ = hud_.fractions;
    std::function<void()>& tvEnd_ = hud_.tvEnd;
    int& closes_ = hud_.closes;
};

TEST_F(SceneExtrasTest, APetWithNoSlotsStaysIdleAndNoCatComes) {
    // The pet has nowhere to go only while no furniture is placed, so the test first makes sure of
    // that.
    ASSERT_TRUE(house_->_furnitureList.empty());
    CatAI* cat = MakeCat();
    cat->PetInit();
    EXPECT_TRUE(cat->_isActive);
    EXPECT_NE(cat->_curAnimIndex, cat->_walkIndex);
    // Several fixed steps, because the walk could also begin in an update after PetInit and not
    // only in PetInit itself.
    for (int i = 0; i < 10; ++i) cat->FixedUpdate();
    EXPECT_NE(cat->_curAnimIndex, cat->_walkIndex);

    ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    extras->GenerateCat();
    extras->GenerateBuffCat();
    // Neither way of generating a cat leaves one in the scene, and the refusal is logged as a
    // warning instead of an error.
    EXPECT_FALSE(extras->_sceneCat.Get());
    EXPECT_GT(CountLogs(engine::LogType::Warning), 0);
}

TEST_F(SceneExtrasTest, IdleStatesStayBelowTheCount) {
    CatAI* cat = MakeCat();
    cat->_changeAniCount = 3;
    std::set<int> seen;
    // With three states and even draws, the chance that 300 draws miss one of them is far too
    // small to matter, so the exact comparison below holds for random picks.
    for (int i = 0; i < 300; ++i) {
        cat->RandomChangeAnim();
        seen.insert(cat->_curAnimIndex);
    }
    // Comparing the whole set checks both ends: the count itself, 3, does not turn up, and each
    // state below it does.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(SceneExtrasTest, TheTimedBuffNeverShowsMoreThanItsDuration) {
    struct Case {
        std::int64_t startedAgo;  // seconds; negative: the clock was set back since
        float duration;
        bool shown;
        float left;
    };
    const Case cases[] = {
        {30, 90.0f, true, 60.0f},
        {0, 90.0f, true, 90.0f},
        {-3600, 90.0f, true, 90.0f},  // a start an hour "ahead" must not give 3690 s
        {-86400 * 30, 90.0f, true, 90.0f},
        {100, 90.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // The cases share one HUD, so its records are emptied or the counts below would include
        // the case before.
        tvLeft_.clear();
        fractions_.clear();
        closes_ = 0;
        Advertising(c.startedAgo, c.duration);
        ExtraRewardByScene::Instance()->CheckTVBuffTime();
        if (c.shown) {
            ASSERT_EQ(tvLeft_.size(), 1u) << c.startedAgo;
            // A start 30 s ago leaves 90 - 30 = 60 s. For a start an hour ahead the same sum gives
            // 90 + 3600 = 3690 s, which has to be cut to 90. The 2 s of tolerance cover the time
            // between saving and checking; the next check allows none above the duration.
            EXPECT_NEAR(tvLeft_[0], c.left, 2.0f) << c.startedAgo;
            EXPECT_LE(tvLeft_[0], c.duration) << c.startedAgo;
            ASSERT_EQ(fractions_.size(), 1u);
            EXPECT_LE(fractions_[0], 1.0f);
            EXPECT_GE(fractions_[0], 0.0f);
            EXPECT_TRUE(BuffDataBase::HasBuff_TV());
            // Its countdown's end ends the buff.
            tvEnd_();
            EXPECT_FALSE(BuffDataBase::HasBuff_TV()) << c.startedAgo;
        } else {
            // 100 s have passed of 90, so no panel opens, the open one is told to close exactly
            // once and the buff is gone.
            EXPECT_TRUE(tvLeft_.empty());
            EXPECT_EQ(closes_, 1);
            EXPECT_FALSE(BuffDataBase::HasBuff_TV());
        }
    }
}

TEST_F(SceneExtrasTest, ThePreDownloadFetchesEachLaterRestaurantOncePerVersion) {
    std::vector<std::string> fetched;
    std::vector<std::function<void()>> arrivals;
    // Version 1 becomes part of the path that is asked for: scene/scene2.se turns into
    // res/verres/1/scene/scene2.se. The same full path is the key in the stored settings, so a new
    // version counts as not yet fetched.
    for (const char* key : {"scene/scene2.se", "scene/scene3.se"})
        RunState::Current().verResDict.insert_or_assign(key, VerResData{key, 1});
    Preloads loader;
    // The callbacks are kept and not called, so the test decides which download arrives and when.
    loader.preload = [&](std::string full, std::function<void()> arrived) {
        fetched.push_back(full);
        arrivals.push_back(std::move(arrived));
    };
    test::ScopedPort<SceneBundlesPort> boundLoader(loader);
    GameManager* gm = GameManager::Instance();
    // Unlocking the cards 1 to 100 does not start a download yet; card 101 does.
    for (int id = 1; id <= 100; ++id) data_->SaveUnlockCard(id);
    gm->CheckDownloadScene();
    EXPECT_TRUE(fetched.empty());

    data_->SaveUnlockCard(101);
    gm->CheckDownloadScene();
    EXPECT_EQ(fetched, (std::vector<std::string>{"res/verres/1/scene/scene2.se", "res/verres/1/scene/scene3.se"}));
    // Nothing is marked before it has arrived; one that fails is asked again later.
    EXPECT_FALSE(engine::StoredSettings::HasKey("res/verres/1/scene/scene2.se"));
    // Only scene2 arrives. Its mark is stored now, while scene3 stays unmarked as if its download
    // had failed.
    arrivals[0]();
    EXPECT_EQ(engine::StoredSettings::GetInt("res/verres/1/scene/scene2.se", 0), 1);
    fetched.clear();
    gm->CheckDownloadScene();
    // The second check asks for scene3 alone, because the stored mark keeps scene2 from being
    // fetched again.
    EXPECT_EQ(fetched, (std::vector<std::string>{"res/verres/1/scene/scene3.se"}));
    EXPECT_TRUE(Logged(engine::LogType::Log, "======场景在此之前下载完成======res/verres/1/scene/scene2.se"));
}

}  // namespace

namespace {

// The new dish's double-money window: still open at exactly its length, closed (and switched off)
// a second later; switched off, it is closed whatever the time.
TEST_F(SceneExtrasTest, TheDoubleMoneyWindowHoldsToItsLastSecondAndNoLonger) {
    ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
    ASSERT_TRUE(extras);
    UserData* user = UserData::inst().get();
    ASSERT_TRUE(user);
    struct Case {
        int secondsAgo;
        int switchOn;
        bool open;
        int switchAfter;
    };
    // A window opened 90 s ago is still open and keeps its switch at 1. At 91 s it is closed and
    // the switch falls to 0. With the switch at 0 even 10 s is closed.
    const Case cases[] = {{0, 1, true, 1}, {90, 1, true, 1}, {91, 1, false, 0}, {10, 0, false, 0}};
    // The 90 and 91 in the cases depend on this setting, so a changed window length stops the test
    // here instead of failing in a case.
    ASSERT_EQ(RunState::Current().config->thisFoodBuffTime, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        // Set anew for each case, because the question below can itself turn the switch off, as it
        // does at 91 s.
        user->SetFoodRewardSwitch(c.switchOn);
        user->SetNewFoodBuffOpenTime(*DateTime::Now().AddTicks(-std::int64_t{c.secondsAgo} * DateTime::TicksPerSecond));
        EXPECT_EQ(extras->HasDoubleMoneyRewardTime(), c.open);
        EXPECT_EQ(user->foodRewardSwitch(), c.switchAfter);
    }
}

}  // namespace
