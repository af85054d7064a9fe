// The pop-ups played on the bundled content: a level-up (as content raises it) with the level reward,
// the cat and the money heap it brings later; the next restaurant's pop-up leading to the street
// door; the network-error panel when no configuration can be had; the update notice for a newer
// version on the server.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "data/Common.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "effects/RenderTitlePath.h"
#include "engine/system/StoredSettings.h"
#include "screens/UIMain.h"
#include "screens/UINetErr.h"
#include "screens/UIUpdate.h"
#include "screens/UIUpgradeHint.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/GameManager.h"
#include "simulation/NoviceController.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "support/RestaurantFixture.h"

namespace {

// Each test serves its answers first, boots or opens the restaurant, and then drives the pop-ups
// with taps and stepped game time. Configuration changes have to be served before that boot,
// because the tests rely on the values it loads. The level-up helpers return assertion results, so
// a test stops at the step that failed and names it. The timed tests note the game time of a close
// or an entry and step to moments counted from it, which keeps their checks on either side of a
// due time.
constexpr const char* kLevelUp = "UIMain/ShowLayer/UIUpgradeHint";
constexpr const char* kReward = "UIMain/ShowLayer/UILevelReward";
constexpr const char* kGameJson = "en_android/game.json";

// The aliases below give this one fixture several suite names, so a helper changed here affects
// the level-up, next-restaurant and update-notice tests together.
class PopupsPlay : public RestaurantFixture {
protected:
    // The served configuration with some of its keys changed (in the channel entries too, which
    // override the top-level app fields).
    void ServeConfig(const nlohmann::ordered_json& changes) {
        // Starts from the answer being served now, so keys not named in the changes keep their
        // values. The ordered type also keeps the keys in their order through the parse and the
        // dump.
        auto config = nlohmann::ordered_json::parse(*Served(kGameJson));
        for (const auto& [key, value] : changes.items()) {
            config[key] = value;
            // Only a channel entry that already has the key is changed. One without it gains
            // nothing, as there is no override there to hide the new top-level value.
            if (config.contains("apk_channel"))
                for (auto& [name, entry] : config["apk_channel"].items())
                    if (entry.is_object() && entry.contains(key)) entry[key] = value;
        }
        Serve(kGameJson, config.dump());
    }
    bool Shown(const std::string& path) const {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    // Null stands for three cases: no extras object, no heap made, or a heap that is inactive. A
    // check for null alone would therefore also pass if nothing could ever appear, which is why
    // the tests end with a check that something does.
    const engine::SceneObject* Heap() const {
        const ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
        const engine::SceneObject* heap = extras ? extras->_sceneMoneyHeap.Get() : nullptr;
        return heap && heap->activeInHierarchy() ? heap : nullptr;
    }
    const engine::SceneObject* Cat() const {
        const ExtraRewardByScene* extras = ExtraRewardByScene::Instance();
        const engine::SceneObject* cat = extras ? extras->_sceneCat.Get() : nullptr;
        return cat && cat->activeInHierarchy() ? cat : nullptr;
    }
    // Nothing in the restaurant raises its level: content does, and opens the level-up hint.
    ::testing::AssertionResult LevelUpAsContentDoes() {
        // The order matters. The level is raised first, because closing the hint compares the
        // level reached with the configured ones; LevelComplete then sets the flag that this close
        // uses up. From level 0 the close sees level 1 with the flag set.
        GameManager* flow = GameManager::Instance();
        UIMain* main = UIMain::inst();
        if (!flow || !main || !main->_uiUpgradeHint) return ::testing::AssertionFailure() << "no level-up hint";
        ++flow->levelIndex();
        flow->LevelComplete();
        main->_uiUpgradeHint->Open();
        return ::testing::AssertionSuccess();
    }
    // Through the level-up hint and the level reward by their OK buttons.
    ::testing::AssertionResult ThroughTheLevelPopUps() {
        if (auto shown = StepUntil([&] { return Shown(kLevelUp); }, 60, "the level-up hint"); !shown) return shown;
        if (PlayerCanMove()) return ::testing::AssertionFailure() << "the level-up hint leaves the player free";
        // Gives the hint's opening animation time to run before its level text is read and its
        // button tapped.
        StepSeconds(0.6);
        const auto* level = Find(std::string(kLevelUp) + "/LevelBg/LevelIndex");
        if (!level || level->GetComponent<engine::Text>()->text() != std::to_string(Common::GetCurLevel()))
            return ::testing::AssertionFailure() << "the hint does not show level " << Common::GetCurLevel();
        if (auto tapped = Tap(std::string(kLevelUp) + "/OkBtn"); !tapped) return tapped;
        // Both halves are needed: the hint must be gone and the reward must be up straight after
        // the tap, with no further waiting here.
        if (Shown(kLevelUp) || !Shown(kReward))
            return ::testing::AssertionFailure() << "OK did not lead from the hint to the reward";
        if (auto tapped = Tap(std::string(kReward) + "/OkBtn"); !tapped) return tapped;
        if (Shown(kReward)) return ::testing::AssertionFailure() << "the reward stays open";
        return StepUntil([&] { return PlayerCanMove(); }, 10, "the player free again");
    }
    // Seconds from the close or the street entry to the heap. The tests look shortly before or
    // after this moment, so a changed interval in the game needs the same change here.
    static constexpr int kHeapAfter = 120;
    static constexpr int kCatAfter = 300;
};

using LevelUpPlayTest = PopupsPlay;

// With the close at time T, the heap is absent at T+119 and present at T+121; the cat is absent at
// T+299 and present at T+301.
TEST_F(LevelUpPlayTest, TheFirstLevelUpShowsTheHintThenTheRewardAndLaterTheHeapAndTheCat) {
    // The first level-up of a new restaurant is level 1; here that is the level that brings them.
    ServeConfig({{"offlineCatMinLevel", 1}, {"moneyHeapMinLevel", 1}});
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    ASSERT_EQ(Common::GetCurLevel(), 0);
    ASSERT_TRUE(LevelUpAsContentDoes());
    EXPECT_EQ(Common::GetCurLevel(), 1);
    ASSERT_TRUE(ThroughTheLevelPopUps());
    // Taken once the player is free again, a little after the hint closed and started the waits.
    // The one-second margin of the "not yet" checks has to cover that delay.
    const double closed = gameTime();
    EXPECT_FALSE(GameManager::Instance()->_actLevelComp);
    StepSeconds(kHeapAfter - 1);
    EXPECT_EQ(Heap(), nullptr) << "the heap waits its interval";
    StepSeconds(2);
    EXPECT_NE(Heap(), nullptr) << "a money heap " << kHeapAfter << " s after the close";
    // Steps by what is left until the target time instead of a fixed 178 seconds, so small
    // overshoots of the earlier steps do not add up.
    StepSeconds(closed + kCatAfter - 1 - gameTime());
    EXPECT_EQ(Cat(), nullptr) << "the cat waits its interval";
    StepSeconds(2);
    EXPECT_NE(Cat(), nullptr) << "the cat " << kCatAfter << " s after the close";
}

TEST_F(LevelUpPlayTest, ASwitchBeforeTheirTimeCancelsTheHeapAndTheCat) {
    ServeConfig({{"offlineCatMinLevel", 1}, {"moneyHeapMinLevel", 1}});
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    ASSERT_TRUE(LevelUpAsContentDoes());
    ASSERT_TRUE(ThroughTheLevelPopUps());
    const double closed = gameTime();
    // Out of the street door and back in through the restaurant's own door.
    ledger.watching = false;
    engine::SceneObject* door = Find(Common::GetCurSceneName() + "/OutDoor");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(WalkTo(door->transform()->position(), 0.3f)) << lastFailure;
    GameManager* flow = GameManager::Instance();
    // The street being set is not enough: the switch must also be over and the player free, or the
    // walk to the next door would start too early.
    ASSERT_TRUE(StepUntil([&] { return flow->_outScene.Get() && !flow->switching() && PlayerCanMove(); }, 60 * 10,
                          "in the street"));
    engine::SceneObject* back = Find("scene0/Doors/outscene1");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(WalkTo(back->transform()->position(), 0.3f)) << lastFailure;
    ASSERT_TRUE(StepUntil([&] { return flow->house() && !flow->switching() && PlayerCanMove(); }, 60 * 10,
                          "back in the restaurant"));
    // Entering from the street brings its own heap and cat at the same intervals from the
    // entry; the level-up's would come earlier.
    const double entered = gameTime();
    // Keeps the two schedules apart. The heap check at closed+122 must come after the level-up's
    // heap was due at closed+120 but before the entry's own at entered+120. A gap above 4 puts the
    // latter beyond closed+124, and the cat checks gain the same room.
    ASSERT_GT(entered - closed, 4.0);
    StepSeconds(closed + kHeapAfter + 2 - gameTime());
    EXPECT_EQ(Heap(), nullptr) << "the heap of the restaurant left was cancelled";
    StepSeconds(closed + kCatAfter + 2 - gameTime());
    EXPECT_EQ(Cat(), nullptr) << "the cat of the restaurant left was cancelled";
    StepSeconds(entered + kCatAfter + 2 - gameTime());
    // Shows that the extras still work after the switch; without it the two null checks above
    // could pass for the wrong reason.
    EXPECT_NE(Cat(), nullptr) << "the entry's own cat";
}

// Entering from the street brings a heap and a cat later; leaving again before they are due
// cancels them, and only the last entry's come.
TEST_F(LevelUpPlayTest, TheStreetEntrysHeapIsCancelledByTheNextSwitch) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    ledger.watching = false;
    GameManager* flow = GameManager::Instance();
    // Returns a result instead of using ASSERT macros inside, since those need a function
    // returning void. The doors are looked up anew on each trip, so no pointer from before a
    // switch is used.
    const auto outAndBackIn = [&]() -> ::testing::AssertionResult {
        engine::SceneObject* door = Find(Common::GetCurSceneName() + "/OutDoor");
        if (!door) return ::testing::AssertionFailure() << "no street door";
        if (!WalkTo(door->transform()->position(), 0.3f)) return ::testing::AssertionFailure() << lastFailure;
        if (auto out = StepUntil([&] { return flow->_outScene.Get() && !flow->switching() && PlayerCanMove(); },
                                 60 * 10, "in the street");
            !out)
            return out;
        engine::SceneObject* back = Find("scene0/Doors/outscene1");
        if (!back) return ::testing::AssertionFailure() << "no restaurant door in the street";
        if (!WalkTo(back->transform()->position(), 0.3f)) return ::testing::AssertionFailure() << lastFailure;
        return StepUntil([&] { return flow->house() && !flow->switching() && PlayerCanMove(); }, 60 * 10,
                         "back in the restaurant");
    };
    ASSERT_TRUE(outAndBackIn());
    const double first = gameTime();
    ASSERT_TRUE(outAndBackIn());
    const double second = gameTime();
    // Had the second trip taken longer, the first heap could have come before the player left and
    // there would be nothing to cancel. The ten seconds spare keep the moment first+122 ahead in
    // time as well.
    ASSERT_LT(second - first, kHeapAfter - 10) << "the second entry came after the first's heap";
    StepSeconds(first + kHeapAfter + 2 - gameTime());
    EXPECT_EQ(Heap(), nullptr) << "the first entry's heap was cancelled by leaving";
    StepSeconds(second + kHeapAfter + 2 - gameTime());
    EXPECT_NE(Heap(), nullptr) << "the last entry's heap";
}

using PassScenePlayTest = PopupsPlay;

TEST_F(PassScenePlayTest, OkOpensTheStreetDoorAndDrawsThePathToIt) {
    ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
    UIPassScene* pass = UIMain::inst()->_uiPassScene.Get();
    ASSERT_NE(pass, nullptr);
    // Scene content opens it; nothing in the game does.
    pass->OnOpen();
    // Only the first restaurant is unlocked here, so the picture is that of the second.
    EXPECT_EQ(pass->_nextSceneImage->sprite(), "SceneIcon/scene2");
    EXPECT_FALSE(PlayerCanMove());
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIPassScene/OkBtn"));
    EXPECT_FALSE(pass->gameObject()->activeSelf());
    engine::SceneObject* door = Find(Common::GetCurSceneName() + "/OutDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->activeInHierarchy());
    ASSERT_TRUE(StepUntil([&] { return PlayerCanMove(); }, 10, "the player free"));
    ASSERT_TRUE(StepUntil(
        [&] {
            // The path object may not exist yet, or may exist with no vertices, so both are
            // checked before the code below reads the last vertex.
            const RenderTitlePath* path = RenderTitlePath::Existing();
            return path && !path->vertexs.empty();
        },
        60, "the floor path drawn"));
    // The ribbon leads from the player to the door.
    const RenderTitlePath* path = RenderTitlePath::Existing();
    const glm::vec3 end = path->vertexs.back();
    // Measured on the ground plane, leaving out height. The ribbon need not end exactly at the
    // door's own position, hence the tolerance of 1.5.
    EXPECT_LT(glm::length(glm::vec2(end.x - door->transform()->position().x, end.z - door->transform()->position().z)),
              1.5f);
}

using NetErrPlayTest = PlayFixture;

TEST_F(NetErrPlayTest, AConfigurationThatCannotBeHadOffersARetryThatLoadsItOnce) {
    // Copied before the failure takes the place of this answer, so that the same configuration can
    // be served again for the retry.
    const std::string config = *Served(kGameJson);
    ServeFailure(kGameJson, engine::WebResult::ConnectionError);
    ASSERT_FALSE(BootToPlay(240));
    UINetErr* panel = UINetErr::Find();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy()) << "the panel offers the retry";
    EXPECT_EQ(panel->errorType, 1);
    EXPECT_EQ(Tables()->configLoads, 0);
    // The server answers again.
    Serve(kGameJson, config);
    // The failed boot has already asked for the file, so the retry is counted from here. One retry
    // gives asked+1; a second request slipping through would give asked+2.
    const int asked = RequestCount("/game.json");
    ASSERT_TRUE(Tap("UIMain/UINetErr/Bg/BtnRetry"));
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // A second retry while that request is under way asks nothing more.
    EXPECT_FALSE(Tables()->RetryConfig());
    ASSERT_TRUE(StepUntil([] { return gameRoot::inst()->loadingDone; }, 1200, "play after the retry"));
    EXPECT_EQ(RequestCount("/game.json"), asked + 1);
    // Still the one failure from the boot: the retry that succeeded adds none.
    EXPECT_EQ(Tables()->errornum, 1);
    EXPECT_EQ(Tables()->configLoads, 1) << "the configuration applied once";
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

using UpdateNoticePlayTest = PopupsPlay;

TEST_F(UpdateNoticePlayTest, ANewerVersionOnTheServerShowsTheNoticeWithItsText) {
    ServeConfig({{"apkver", "1.2.0"}});
    Serve("en_android/update.json", R"({"state": "suc", "update": "Version 1.2 brings a new restaurant"})");
    ASSERT_TRUE(BootToPlay());
    // The argument includes inactive objects, so the notice is found whether or not it is showing,
    // and a hidden one fails at the visibility check instead of here.
    UIUpdate* notice = UIMain::inst()->gameObject()->GetComponentInChildren<UIUpdate>(true);
    ASSERT_NE(notice, nullptr);
    // The text comes from a request of its own, so it is waited for; the notice being there does
    // not mean that the answer has arrived.
    ASSERT_TRUE(StepUntil([&] { return notice->txtDesc->text() == "Version 1.2 brings a new restaurant"; }, 60,
                          "the announcement's text"));
    EXPECT_TRUE(notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(RequestCount("/update.json"), 1);
    // A newer minor version may be dismissed.
    ASSERT_TRUE(Tap("UIMain/UIUpdate/Bg/BtnNo"));
    EXPECT_FALSE(notice->gameObject()->activeSelf());
}

TEST_F(UpdateNoticePlayTest, TheSameVersionShowsNoNotice) {
    ASSERT_TRUE(BootToPlay());
    // Leaves time for a notice raised late to appear, so that the checks below do not pass merely
    // by looking too early.
    StepFrames(30);
    const UIUpdate* notice = UIMain::inst()->gameObject()->GetComponentInChildren<UIUpdate>(true);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->gameObject()->activeSelf());
    // The announcement is not even asked for when the versions match.
    EXPECT_EQ(RequestCount("/update.json"), 0);
}

}  // namespace
