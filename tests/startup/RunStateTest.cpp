#include <gtest/gtest.h>

#include <memory>

#include "core/Fun.h"
#include "core/ServerClock.h"
#include "data/Common.h"
#include "data/RunState.h"
#include "data/RuleHooks.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "data/tbl_db.h"
#include "engine/object/SceneObject.h"
#include "engine/frame/Time.h"
#include "data/ShareApi.h"
#include "services/TDAnalytic.h"
#include "simulation/GameManager.h"
#include "simulation/House.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"
#include "support/EngineFixture.h"

namespace {

class OneRunState : public EngineFixture {};

// The loader's and the manager's names are the run state itself, so the rules below them read
// what the loader filled.
TEST_F(OneRunState, TheLoaderAndTheManagerNameTheStateTheRulesRead) {
    XMLRoot* xml = engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    RunState& state = RunState::Current();
    EXPECT_EQ(&xml->config, &state.config);
    EXPECT_EQ(&xml->cardDic, &state.cardDic);
    EXPECT_EQ(&xml->sceneDataDic, &state.sceneDataDic);
    EXPECT_EQ(&xml->serverTime, &ServerClock::Current().serverTime);
    EXPECT_EQ(&xml->startTime, &ServerClock::Current().startTime);
    EXPECT_EQ(RunState::Tables(), &state);

    GameManager* manager = GameManager::Instance();
    House* house = engine::SceneObject::Create("Scene2")->AddComponent<House>();
    manager->_house = house;
    manager->_levelIndex = 3;
    EXPECT_EQ(Common::GetCurSceneName(), "Scene2");
    EXPECT_EQ(Common::GetCurLevel(), 3);

    // Without a registered loader the rules see no tables.
    engine::SceneObject::DestroyImmediate(xml->gameObject());
    EXPECT_EQ(RunState::Tables(), nullptr);
}

// The rules reach the layers above only through these; each must be bound from the start of the
// program, or the call it stands for silently stops happening.
TEST(RuleHooksBinding, EveryHookIsBoundWhenTheProgramStarts) {
    const RuleHooks& hooks = RuleHooks::Get();
    const struct {
        const char* name;
        bool bound;
    } cases[] = {
        {"uploader", static_cast<bool>(hooks.uploader)},
        {"hero", static_cast<bool>(hooks.hero)},
        {"accountId", static_cast<bool>(hooks.accountId)},
        {"lowMemory", static_cast<bool>(hooks.lowMemory)},
        {"gameServerUrl", static_cast<bool>(hooks.gameServerUrl)},
        {"gameDbPath", static_cast<bool>(hooks.gameDbPath)},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.bound) << c.name;
}

// A new loader starts a new run's tables and clock, as a loader of its own did.
TEST_F(OneRunState, ANewLoaderStartsFromEmptyTables) {
    XMLRoot* first = engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    first->config = std::make_shared<configJson>();
    first->cardDic.insert_or_assign("Scene1", SceneCard{});
    first->startTime = 5.0f;
    engine::SceneObject::DestroyImmediate(first->gameObject());
    XMLRoot* second = engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    EXPECT_EQ(second->config, nullptr);
    EXPECT_TRUE(second->cardDic.empty());
    EXPECT_EQ(second->startTime, 0.0f);
}

// Everything a run changes comes back with the one reset.
TEST_F(OneRunState, OneResetBringsBackAFreshRun) {
    XMLRoot* xml = engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    xml->config = std::make_shared<configJson>();
    xml->foodLevelDic.insert_or_assign("Scene1", SceneFoodLevel{});
    xml->startTime = 2.0f;
    GameManager::Instance()->_house = engine::SceneObject::Create("Scene1")->AddComponent<House>();
    GameManager::Instance()->_levelIndex = 7;
    Common::firstSceneName = "Scene1";
    Common::maxSceneName = "Scene9";
    Common::_levelCardDic.insert_or_assign("Scene1", OrderedMap<int, std::vector<Card>>{});
    Fun::szBadChar = {"bad"};
    tbl_db::dbSavePath = "/somewhere";
    tbl_db::needjiami = false;
    configJson::gAutoSaveTime = 5;
    configJson::lan_sys = "en_ios";
    UserData::inst = std::make_shared<UserData>();
    ShareApi::inst = std::make_shared<ShareApi>(2);
    TDAnalytic::NewPlayer();
    ASSERT_TRUE(globalData::setWebUrl("https://other.example.com"));

    gameRoot::ResetRunState();

    const RunState& state = RunState::Current();
    EXPECT_EQ(RunState::Tables(), nullptr);
    EXPECT_EQ(state.config, nullptr);
    EXPECT_TRUE(state.foodLevelDic.empty());
    EXPECT_EQ(state.clock.startTime, 0.0f);
    EXPECT_FALSE(state.house);
    EXPECT_EQ(state.levelIndex, 0);
    EXPECT_TRUE(Common::firstSceneName.empty());
    EXPECT_TRUE(Common::maxSceneName.empty());
    EXPECT_TRUE(Common::_levelCardDic.empty());
    EXPECT_TRUE(Fun::szBadChar.empty());
    EXPECT_TRUE(tbl_db::dbSavePath.empty());
    EXPECT_TRUE(tbl_db::needjiami);
    EXPECT_FALSE(tbl_db::IsSavingRefused("user"));
    EXPECT_EQ(configJson::gAutoSaveTime, 60);
    EXPECT_EQ(configJson::lan_sys, "configJson");
    EXPECT_EQ(UserData::inst, nullptr);
    EXPECT_EQ(ShareApi::inst, nullptr);
    EXPECT_FALSE(TDAnalytic::isNewPlayer());
    EXPECT_TRUE(globalData::webUrl().empty());  // no built-in game server
    // The clock is the device's again.
    EXPECT_FALSE(ServerClock::Current().Anchored());
}

}  // namespace
