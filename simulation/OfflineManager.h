#pragma once

#include <cstdint>

#include "core/DateTime.h"
#include "core/LMonoSingleton.h"

// Offline earnings: the configuration's limits, the current online stretch in a restaurant and a
// once-a-second refresh of the stored last-played time. What is owed for the time away is not
// worked out yet, so that refresh stays off (_finishCauLoginOffline false).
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

    // Once play starts: the online stretch begins and the limits are copied.
    void Init();
    void Update() override;
    // Left to come: the income owed for the time away at login, and that of the other restaurants.
    void CalculateRealOfflineIncome() {}
    void CalculateOtherSceneIncome() {}

    int initCalls = 0;
    int offlineRefreshes = 0;
};
