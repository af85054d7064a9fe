#pragma once

#include <string_view>

#include "services/AnalyticsParams.h"

// The advertising-network conversion events, sent through TAManager.FBLogEvent in the flat form,
// each built in one shared parameter map.
class FBAnalytic {
public:
    static void SetFBAnalytic(std::string_view name, const AnalyticsParams& properties);
    // "FirstShowMainUI" with sum_time (real seconds since the start minus the last pause, rounded
    // up); only in the run that made the player record.
    static void FirstShowMainUI();
    static void InterstitalClose(std::string_view location);
    static void RewardClose(std::string_view location, bool isFinish);
    static void FinishLevel(int level, int costTime);

private:
    static void Send(std::string_view name);

    static inline AnalyticsParams _tempDic;
};
