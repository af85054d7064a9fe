#include "simulation/OfflineManager.h"

#include "data/GameData.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/GameManager.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<OfflineManager>("OfflineManager").Done();
}

void OfflineManager::Init() {
    ++initCalls;
    engine::Log::Info("OfflineManager.Init");
    _preCalculateTimeOnline = DateTime::Now();
    _preCalculateTimeOffline = engine::Time::time();
    // The configuration's defaults when none was accepted.
    const RunState* state = RunState::Tables();
    const configJson fallback;
    const configJson& config = state && state->config ? *state->config : fallback;
    _sceneOLCalGap = config.sceneOLCalGap;
    _offlineMinLevel = config.offlineMinLevel;
    _offlineMinMinute = config.offlineMinMinute;
    _offlineMaxMinute = config.offlineMaxMinute;
    _sceneOLMaxMinute = config.sceneOLMaxMinute;
}

void OfflineManager::Update() {
    if (initCalls == 0) return;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const GameData* data = GameData::Instance();
    if (!gm->_outScene.Get() && gm->house() && data && data->_unlockSceneList && data->_unlockSceneList->size() > 1 &&
        Port<HudPort>::Get().Active()) {
        _timeSpanOnline = DateTime::Now().Ticks() - _preCalculateTimeOnline.Ticks();
    }
    const float now = engine::Time::time();
    if (gm->_gameInit && now - _preCalculateTimeOffline >= static_cast<float>(_offlineGap) && _finishCauLoginOffline) {
        _preCalculateTimeOffline = now;
        ++offlineRefreshes;
        if (GameData* live = GameData::Instance()) live->RefreshOfflineTime(DateTime::Now());
    }
}
