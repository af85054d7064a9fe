#include "services/TDAnalytic.h"

#include <nlohmann/json.hpp>

#include "core/DateTime.h"
#include "services/DeviceUtil.h"
#include "services/TAManager.h"

void TDAnalytic::NewPlayer() {
    newPlayer_ = true;
    if (TAManager* ta = TAManager::inst()) ta->SetTrackEvent("NewPlayer", nlohmann::json::object());
}

void TDAnalytic::SetUserPropertiesOnce() {
    if (!newPlayer_) return;
    TAManager* ta = TAManager::inst();
    if (!ta) return;
    nlohmann::json properties = nlohmann::json::object();
    properties["reg_time"] = DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss");
    properties["install_version"] = DeviceUtil::inst().GetVersionName();
    ta->SetUserPropertiesOnce(properties);
}
