#include "services/TDAnalytic.h"

#include <nlohmann/json.hpp>

#include "core/DateTime.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/SceneCard.h"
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

namespace {

nlohmann::json RewardProperties(std::string_view location, const Card* card, bool result) {
    nlohmann::json properties = nlohmann::json::object();
    properties["location"] = std::string(location);
    properties["card_name"] = card ? card->name : std::string();
    properties["card_id"] = card ? card->id : std::string();
    properties["card_rare"] = card ? card->rare : std::string();
    properties["effect_num"] = card ? card->num : std::string();
    properties["level"] = card ? card->LEVEL : std::string();
    properties["scene"] = Common::GetCurSceneName();
    properties["result"] = result;
    return properties;
}

void Track(std::string_view name, const nlohmann::json& properties) {
    if (TAManager* ta = TAManager::inst()) ta->SetTrackEvent(name, properties);
}

}  // namespace

void TDAnalytic::RequestRewardAds(std::string_view location, const Card* card, bool result) {
    Track("Reward_Trigger", RewardProperties(location, card, result));
}

void TDAnalytic::CloseRewardAds(std::string_view location, const Card* card, bool result) {
    Track("Reward_Close", RewardProperties(location, card, result));
}

void TDAnalytic::RequestInterstitalAds(std::string_view location) {
    _interAdsLocation = std::string(location);
    Track("Interstital_Trigger", {{"location", _interAdsLocation}});
}

void TDAnalytic::CloseInterstitalAds() { Track("Interstital_Close", {{"location", _interAdsLocation}}); }

void TDAnalytic::ConversionEvent(std::string_view name) { Track(name, nlohmann::json::object()); }

void TDAnalytic::Attribution(std::string_view jlname, std::string_view tenjinname) {
    if (jlname == "zhuce") Fun::Log("JLOnEventRegister===");
    else if (jlname == "goumai") Fun::Log("JLOnEventPurchase===gift===flower===008===1===wechat===¥===True===1");
    else if (!jlname.empty()) Fun::Log("JLOnCustomEvent===" + std::string(jlname) + "===null");
    if (!tenjinname.empty()) Fun::Log("TenjinOnCustomEvent===" + std::string(tenjinname));
}
