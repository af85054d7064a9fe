#include "data/RunState.h"

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "data/tbl_db.h"

RunState& RunState::Current() {
    static RunState state;
    return state;
}

PortTable& CurrentPortTable() { return RunState::Current().ports; }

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
    clock.serverTime = DateTime::Now();
    clock.startTime = 0.0f;
}

void RunState::Reset() {
    RunState& state = Current();
    state.ResetLoaderState();
    state.clock.owner.Reset();
    state.house.Reset();
    state.levelIndex = 0;
    state.firstSceneName.clear();
    state.maxSceneName.clear();
    state.sceneFurDataDic.clear();
    state.sceneNpcDataDic.clear();
    state.sceneFoodDataDic.clear();
    state.levelCardDic.clear();
    state.ports.Clear();
    state.ecpmGate = {};
    state.adsSample.Reset();
    Fun::szBadChar.clear();
    CFunc::ResetRecordCounter();
    tbl_db::ResetRun();
    configJson::gAutoSaveTime = 60;
    configJson::lan_sys = "configJson";
    UserData::inst.reset();
}
