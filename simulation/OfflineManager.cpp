/*
 * Works out what the restaurants earned while the player was away or busy in another one. At login
 * the time away becomes a pending claim shown in the reward panel, and CreditPendingClaim pays it
 * once the same figures come back. The other restaurants are paid separately, for the seconds
 * since they were last calculated. Init sets both time marks and the limits; until it has run,
 * Update and CalculateOtherSceneIncome do nothing.
 */
#include "simulation/OfflineManager.h"

#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/GameManager.h"
#include "simulation/ports/HudPort.h"
#include "simulation/ports/OfflineRewardPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<OfflineManager>("OfflineManager").Done();
}

void OfflineManager::Init() {
    ++initCalls;
    engine::Log::Info("OfflineManager.Init");
    // Two clocks are in use: calendar time measures income, engine time spaces out the refreshes
    // of the last-played time.
    _preCalculateTimeOnline = DateTime::Now();
    _preCalculateTimeOffline = engine::Time::time();
    // The configuration's defaults when none was accepted.
    const RunState* state = RunState::Tables();
    // A named local, so that the reference below stays valid whichever side is chosen.
    const configJson fallback;
    const configJson& config = state && state->config ? *state->config : fallback;
    _sceneOLCalGap = config.sceneOLCalGap;
    _offlineMinLevel = config.offlineMinLevel;
    _offlineMinMinute = config.offlineMinMinute;
    _offlineMaxMinute = config.offlineMaxMinute;
    _sceneOLMaxMinute = config.sceneOLMaxMinute;
}

OfflineIncome::Limits OfflineManager::Limits() const {
    OfflineIncome::Limits limits;
    limits.minMinute = _offlineMinMinute;
    limits.maxMinute = _offlineMaxMinute;
    limits.minLevel = _offlineMinLevel;
    limits.calGapSeconds = _sceneOLCalGap;
    limits.sceneMaxMinute = _sceneOLMaxMinute;
    return limits;
}

void OfflineManager::CalculateRealOfflineIncome() {
    // An earlier claim is dropped first, so its figures can no longer be credited, even if this
    // call returns early.
    _pendingClaim.reset();
    const GameData* economy = GameData::Instance();
    // Without a restaurant there is nothing to credit into; the last-played time stays as stored.
    if (!economy || !RunState::Current().house) return;
    const std::string scene = Common::GetCurSceneName();
    const DateTime start = economy->OfflineTime();
    const DateTime now = DateTime::Now();
    const int away = OfflineIncome::MinutesBetween(start, now);
    const auto claim =
        OfflineIncome::LoginClaim(away, OfflineIncome::RatePerMinute(scene), OfflineIncome::LevelOf(scene), Limits());
    if (!claim) {
        Fun::Log("OfflineManager: " + std::to_string(away) + " minutes away; nothing owed");
        // With nothing to collect there is no panel to wait for, so the login step is finished at
        // once.
        _finishCauLoginOffline = true;
        return;
    }
    // Stored before the panel opens, so a credit made from within Open would find it. Both ends of
    // the stretch are kept, so time spent with the panel open is not added. A claim of 500 for 120
    // minutes is passed as "500,120".
    _pendingClaim = PendingClaim{*claim, start, now};
    Fun::Log("OfflineManager: " + std::to_string(away) + " minutes away earned " + std::to_string(claim->money));
    Port<OfflineRewardPort>::Get().Open(std::to_string(claim->money) + "," + std::to_string(claim->minutes));
}

bool OfflineManager::CreditPendingClaim(int money, int minutes) {
    // Both figures must match. If 500 for 120 minutes is pending, a call with 500 and 90 credits
    // nothing and leaves the claim waiting.
    if (!_pendingClaim || _pendingClaim->claim.money != money || _pendingClaim->claim.minutes != minutes) {
        Fun::LogWarning("OfflineManager: no offline stretch waits for " + std::to_string(money) + "," +
                        std::to_string(minutes) + "; nothing credited");
        return false;
    }
    const PendingClaim pending = *_pendingClaim;
    // Cleared before crediting, so a second call with the same figures finds nothing to pay.
    _pendingClaim.reset();
    if (!OfflineIncome::CreditLogin(pending.claim, pending.start, pending.end)) return false;
    _finishCauLoginOffline = true;
    return true;
}

void OfflineManager::CalculateOtherSceneIncome() {
    if (initCalls == 0 || !RunState::Current().house) return;
    const DateTime now = DateTime::Now();
    // Whole seconds only: 90.7 seconds count as 90. The mark then moves to now even when no money
    // results, so no stretch is counted twice.
    const std::int64_t seconds = (now.Ticks() - _preCalculateTimeOnline.Ticks()) / DateTime::TicksPerSecond;
    _preCalculateTimeOnline = now;
    const int money = OfflineIncome::CreditOtherScenes(Common::GetCurSceneName(), seconds, Limits());
    if (money > 0) Fun::Log("OfflineManager: the other restaurants earned " + std::to_string(money));
}

void OfflineManager::Update() {
    if (initCalls == 0) return;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const GameData* data = GameData::Instance();
    if (!gm->_outScene.Get() && gm->house() && data && data->_unlockSceneList && data->_unlockSceneList->size() > 1 &&
        Port<HudPort>::Get().Active()) {
        // Only measures, in ticks; no money is credited here. With a single unlocked restaurant
        // there is no other to earn.
        _timeSpanOnline = DateTime::Now().Ticks() - _preCalculateTimeOnline.Ticks();
    }
    const float now = engine::Time::time();
    // Waits for the login step because the refresh replaces the stored last-played time, from
    // which CalculateRealOfflineIncome measures the time away.
    if (gm->_gameInit && now - _preCalculateTimeOffline >= static_cast<float>(_offlineGap) && _finishCauLoginOffline) {
        _preCalculateTimeOffline = now;
        ++offlineRefreshes;
        if (GameData* live = GameData::Instance()) live->RefreshOfflineTime(DateTime::Now());
    }
}
