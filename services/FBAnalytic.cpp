/*
 * Builds small parameter maps for named events and hands them to TAManager; without a manager the
 * event is dropped. The fixed events share one static map, so each clears it, adds its own values
 * and sends it at once, while SetFBAnalytic passes the caller's map and leaves the shared one
 * alone.
 */
#include "services/FBAnalytic.h"

#include <cmath>
#include <limits>

#include "data/GameRootPort.h"
#include "data/Port.h"
#include "engine/frame/Time.h"
#include "services/TAManager.h"
#include "services/TDAnalytic.h"

void FBAnalytic::Send(std::string_view name) {
    if (TAManager* ta = TAManager::inst()) ta->FBLogEvent(name, _tempDic);
}

void FBAnalytic::SetFBAnalytic(std::string_view name, const AnalyticsParams& properties) {
    if (TAManager* ta = TAManager::inst()) ta->FBLogEvent(name, properties);
}

void FBAnalytic::FirstShowMainUI() {
    if (!TDAnalytic::isNewPlayer()) return;
    const float pause = Port<GameRootPort>::Get().PauseLongTime();
    const double seconds = std::ceil(static_cast<double>(engine::Time::realtimeSinceStartup()) - pause);
    const double limit = std::numeric_limits<int>::max();
    _tempDic.Clear();
    // Clamped while still a double, because casting a value outside the int range is undefined. A
    // start 12.5 seconds ago with a pause of 3 gives ceil(9.5) = 10.
    _tempDic.Add("sum_time", static_cast<int>(seconds > limit ? limit : (seconds < 0.0 ? 0.0 : seconds)));
    Send("FirstShowMainUI");
}

void FBAnalytic::InterstitalClose(std::string_view location) {
    _tempDic.Clear();
    _tempDic.Add("location", std::string(location));
    Send("Interstital_Close");
}

void FBAnalytic::RewardClose(std::string_view location, bool isFinish) {
    _tempDic.Clear();
    _tempDic.Add("location", std::string(location));
    _tempDic.Add("result", isFinish);
    Send("Reward_Close");
}

void FBAnalytic::FinishLevel(int level, int costTime) {
    _tempDic.Clear();
    _tempDic.Add("level", level);
    _tempDic.Add("sum_time", costTime);
    Send("Level_Complete");
}
