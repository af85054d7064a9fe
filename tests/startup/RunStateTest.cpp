/*
 * Checks how long the state shared by one run of the game lives: what fills it, what reads it and
 * what clears it. An XMLRoot that has been through OnInit makes RunState::Tables() return the
 * current state, and destroying its object makes that null again. A gameRoot ties the account
 * fields to its own object in the same way, while gameRoot::ResetRunState also puts back statics
 * kept by other classes. The tests write to this state directly and read it back through the
 * accessors.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Fun.h"
#include "core/ServerClock.h"
#include "data/CWebRequest.h"
#include "data/Common.h"
#include "data/NetLiving.h"
#include "data/RunState.h"
#include "data/ShareApi.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "data/tbl_db.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "services/TDAnalytic.h"
#include "simulation/GameManager.h"
#include "simulation/House.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"
#include "support/BundledScene1.h"
#include "support/GameFixture.h"

namespace {

class OneRunState : public GameFixture {};

// The loader fills the run state and the manager's restaurant is the run state's, so the rules
// below them read what the loader filled.
TEST_F(OneRunState, TheLoaderAndTheManagerFillTheStateTheRulesRead) {
    XMLRoot* xml = engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    RunState& state = RunState::Current();
    EXPECT_EQ(RunState::Tables(), &state);
    // The addresses are compared, not the values: the clock has to be the run state's own member,
    // or a reset of the state would leave a second clock running.
    EXPECT_EQ(&state.clock, &ServerClock::Current());
    ASSERT_TRUE(xml->LoadSceneDataJsonConfig(bundled::ReadFile(bundled::ContentDir() / "tables/1/scene1_1.json")));
    ASSERT_FALSE(state.sceneDataDic.empty());
    const std::string first = Common::GetFirstSceneName();
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(state.sceneDataDic.contains(first));

    GameManager* manager = GameManager::Instance();
    House* house = engine::SceneObject::Create("Scene2")->AddComponent<House>();
    // Both accessors return references, so the test assigns through them. The current scene's name
    // then comes from the object that carries the House, here "Scene2".
    manager->houseHandle() = house;
    manager->levelIndex() = 3;
    EXPECT_EQ(Common::GetCurSceneName(), "Scene2");
    EXPECT_EQ(Common::GetCurLevel(), 3);

    // Without a registered loader the rules see no tables.
    engine::SceneObject::DestroyImmediate(xml->gameObject());
    EXPECT_EQ(RunState::Tables(), nullptr);
}

// A new loader starts a new run's tables and clock, as a loader of its own did.
TEST_F(OneRunState, ANewLoaderStartsFromEmptyTables) {
    XMLRoot* first = engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    RunState::Current().config = std::make_shared<configJson>();
    RunState::Current().cardDic.insert_or_assign("Scene1", SceneCard{});
    ServerClock::Current().startTime = 5.0f;
    engine::SceneObject::DestroyImmediate(first->gameObject());
    engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    EXPECT_EQ(RunState::Current().config, nullptr);
    EXPECT_TRUE(RunState::Current().cardDic.empty());
    EXPECT_EQ(ServerClock::Current().startTime, 0.0f);
}

// Everything a run changes comes back with the one reset.
TEST_F(OneRunState, OneResetBringsBackAFreshRun) {
    // Taken before the content-server base is changed further down, because that call moves the
    // default address and the reset has to bring this one back.
    const std::string builtResUrl = globalData::defaultResUrl();
    engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    RunState::Current().config = std::make_shared<configJson>();
    RunState::Current().foodLevelDic.insert_or_assign("Scene1", SceneFoodLevel{});
    ServerClock::Current().startTime = 2.0f;
    GameManager::Instance()->houseHandle() = engine::SceneObject::Create("Scene1")->AddComponent<House>();
    GameManager::Instance()->levelIndex() = 7;
    RunState::Current().firstSceneName = "Scene1";
    RunState::Current().maxSceneName = "Scene9";
    RunState::Current().levelCardDic.insert_or_assign("Scene1", OrderedMap<int, std::vector<Card>>{});
    Fun::szBadChar = {"bad"};
    tbl_db::dbSavePath() = "/somewhere";
    // The values set here differ from the ones a reset gives (false against true, 5 against 60),
    // so a field the reset missed would show up below.
    tbl_db::needjiami() = false;
    configJson::gAutoSaveTime() = 5;
    configJson::lan_sys() = "en_ios";
    UserData::inst() = std::make_shared<UserData>();
    ShareApi::inst() = std::make_shared<ShareApi>(2);
    TDAnalytic::NewPlayer();
    TDAnalytic::RequestInterstitalAds("shop");
    // The setters report whether they took the address. Without these asserts a refused address
    // would leave the field empty, and the emptiness checked after the reset would prove nothing.
    ASSERT_TRUE(globalData::setWebUrl("https://other.example.com"));
    ASSERT_TRUE(globalData::setResUrl("https://cdn.example.com/res", "en_android"));
    ASSERT_TRUE(globalData::SetContentServerBase("https://content.example.com"));
    RunState::Current().verResDict.insert_or_assign("scene/scene1.se", VerResData{"scene/scene1.se", 2});
    RunState::Current().hero = std::make_shared<NetLiving>();
    RunState::Current().accountId = "ads-1";
    RunState::Current().lowMemory = true;

    gameRoot::ResetRunState();

    // Bound after the reset, so it refers to the state that is current now, whether the reset
    // cleared the old object or put a new one in its place.
    const RunState& state = RunState::Current();
    EXPECT_EQ(RunState::Tables(), nullptr);
    EXPECT_EQ(state.config, nullptr);
    EXPECT_TRUE(state.foodLevelDic.empty());
    EXPECT_EQ(state.clock.startTime, 0.0f);
    EXPECT_FALSE(state.house);
    EXPECT_EQ(state.levelIndex, 0);
    EXPECT_TRUE(RunState::Current().firstSceneName.empty());
    EXPECT_TRUE(RunState::Current().maxSceneName.empty());
    EXPECT_TRUE(RunState::Current().levelCardDic.empty());
    EXPECT_TRUE(Fun::szBadChar.empty());
    EXPECT_TRUE(tbl_db::dbSavePath().empty());
    EXPECT_TRUE(tbl_db::needjiami());
    EXPECT_FALSE(tbl_db::IsSavingRefused("user"));
    EXPECT_EQ(configJson::gAutoSaveTime(), 60);
    // With no language chosen the accessor gives this literal word, not an empty string.
    EXPECT_EQ(configJson::lan_sys(), "configJson");
    EXPECT_EQ(UserData::inst(), nullptr);
    EXPECT_EQ(ShareApi::inst(), nullptr);
    EXPECT_FALSE(TDAnalytic::isNewPlayer());
    EXPECT_TRUE(globalData::webUrl().empty());  // no built-in game server
    EXPECT_TRUE(globalData::resUrl().empty());
    EXPECT_EQ(globalData::defaultResUrl(), builtResUrl);
    EXPECT_TRUE(TDAnalytic::interAdsLocation().empty());
    EXPECT_TRUE(state.verResDict.empty());
    EXPECT_EQ(NetLiving::hero(), nullptr);
    EXPECT_TRUE(state.accountId.empty());
    // An optional has three outcomes here: a reset has to leave it unset, which is not the same as
    // false.
    EXPECT_FALSE(state.lowMemory.has_value());
    // The clock is the device's again.
    EXPECT_FALSE(ServerClock::Current().Anchored());
}

// The account is the root object's: a root takes it over when it is made, and leaves none behind
// when it is destroyed, as its own members did.
TEST_F(OneRunState, TheAccountLastsAsLongAsItsRoot) {
    engine::SceneObject* host = engine::SceneObject::Create("Root");
    gameRoot* root = host->AddComponent<gameRoot>();
    root->bootStart = false;
    const RunState& state = RunState::Current();
    // Fatal on failure, because the next line dereferences the optional.
    ASSERT_TRUE(state.lowMemory.has_value());
    EXPECT_EQ(*state.lowMemory, root->MemLite());
    // The uploader sits on the same object as the root, so destroying the host has to clear this
    // handle along with the account fields.
    RunState::Current().uploader = host->AddComponent<CWebRequest>();
    RunState::Current().hero = std::make_shared<NetLiving>();
    // Despite its name the method takes an id in and stores it as the account id.
    root->GetGoogleId("ads-7");
    EXPECT_EQ(state.accountId, "ads-7");
    ASSERT_NE(NetLiving::hero(), nullptr);

    engine::SceneObject::DestroyImmediate(host);
    EXPECT_EQ(NetLiving::hero(), nullptr);
    EXPECT_FALSE(state.uploader);
    EXPECT_TRUE(state.accountId.empty());
    EXPECT_FALSE(state.lowMemory.has_value());
}

}  // namespace
