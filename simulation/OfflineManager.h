#pragma once

#include <cstdint>
#include <optional>

#include "core/DateTime.h"
#include "core/LMonoSingleton.h"
#include "data/OfflineIncome.h"

// Offline earnings (the rule is data/OfflineIncome's): the configuration's limits, the current
// online stretch in a restaurant and a once-a-second refresh of the stored last-played time, which
// starts once the income owed at login is worked out and credited (_finishCauLoginOffline).
class OfflineManager : public LMonoSingleton<OfflineManager> {
public:
    int _sceneOLCalGap = 0;
    int _offlineMinLevel = 0;
    int _offlineMinMinute = 0;
    int _offlineMaxMinute = 0;
    int _sceneOLMaxMinute = 0;
    // Start of the online stretch in a restaurant (device clock).
    DateTime _preCalculateTimeOnline;
    // Game time of the last refresh of the stored offline time.
    float _preCalculateTimeOffline = 0.0f;
    // Now minus _preCalculateTimeOnline, in ticks (100 ns).
    std::int64_t _timeSpanOnline = 0;
    // Seconds between refreshes of the stored offline time.
    int _offlineGap = 1;
    bool _finishCauLoginOffline = false;

    // A login claim worked out and shown, waiting for the offline screen to credit it: the
    // stretch from the stored last-played time (start) to the login (end).
    struct PendingClaim {
        OfflineIncome::Claim claim;
        DateTime start;
        DateTime end;
    };
    std::optional<PendingClaim> _pendingClaim;

    // Once play starts: the online stretch begins and the limits are copied.
    void Init();
    void Update() override;
    // The income owed for the time away at login (start-up calls it after Init): opens the
    // offline screen with "money,minutes"; with nothing owed the last-played refresh starts at once.
    void CalculateRealOfflineIncome();
    // On leaving for the street: the other unlocked restaurants' share of this stretch of play
    // into the gold pig; the stretch starts again.
    void CalculateOtherSceneIncome();
    // The offline screen credits the claim it shows: true when it was the one waiting and is now
    // credited and saved (the refresh then starts); false credits nothing.
    bool CreditPendingClaim(int money, int minutes);
    OfflineIncome::Limits Limits() const;

    int initCalls = 0;
    int offlineRefreshes = 0;
};
