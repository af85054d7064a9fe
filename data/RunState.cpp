/*
 * Keeps one process-wide state object and returns it to its starting values. The constructor sets
 * only the addresses; the other members start from their initializers. Reset() calls the three
 * narrower resets and clears the rest itself, so a new member needs a line in one of these four.
 */
#include "data/RunState.h"

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/CWebRequest.h"
#include "data/NetLiving.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "data/tbl_db.h"

#ifndef RESTAURANT_CONTENT_SERVER
#define RESTAURANT_CONTENT_SERVER "http://127.0.0.1:8080"
#endif

RunState::RunState() { ResetAddresses(); }

RunState& RunState::Current() {
    static RunState state;
    return state;
}

PortTable& CurrentPortTable() { return RunState::Current().ports; }

// The state object exists even when this gives null, so callers must test the result.
RunState* RunState::Tables() {
    RunState& state = Current();
    return state.clock.Anchored() ? &state : nullptr;
}

void RunState::ResetLoaderState() {
    config.reset();
    cardDic.clear();
    buildLevelDic.clear();
    foodLevelDic.clear();
    hireLevelDic.clear();
    upTargetDic.clear();
    stationDic.clear();
    sceneDataDic.clear();
    verResDict.clear();
    clock.serverTime = DateTime::Now();
    clock.startTime = 0.0f;
}

void RunState::ResetAddresses() {
    // The two literals join at compile time, so a build that overrides the macro must define it as
    // a quoted string.
    resUrl = RESTAURANT_CONTENT_SERVER "/Corvanthelume/res";
    nowResUrl.clear();
    webUrl.clear();
    webLogin = "/api/wechat";
    webSaveSvg = "/user/data";
    webGameDB = "/api/db";
}

void RunState::ResetAccount() {
    uploader.Reset();
    hero.reset();
    accountId.clear();
    lowMemory.reset();
}

void RunState::Reset() {
    RunState& state = Current();
    state.ResetLoaderState();
    // The loader reset keeps the owner; dropping it here makes Tables() return null until a loader
    // registers again.
    state.clock.owner.Reset();
    state.house.Reset();
    state.levelIndex = 0;
    state.firstSceneName.clear();
    state.maxSceneName.clear();
    state.sceneFurDataDic.clear();
    state.sceneNpcDataDic.clear();
    state.sceneFoodDataDic.clear();
    state.levelCardDic.clear();
    state.ResetAddresses();
    state.ResetAccount();
    state.ports.Clear();
    Fun::szBadChar.clear();
    CFunc::ResetRecordCounter();
    tbl_db::ResetRun();
    // This and the next default repeat the header's initializers; change both places together.
    state.autoSaveTime = 60;
    state.lanSys = "configJson";
    state.user.reset();
    state.shareClient.reset();
    state.analyticsNewPlayer = false;
    state.interAdsLocation.clear();
}
