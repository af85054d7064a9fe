/*
 * Reads the game's configuration from JSON text and writes it back, with one table of keys for its
 * members. The package list has a JSON form of its own, so a codec bridges it to the record's JSON
 * type. lan_sys() and gAutoSaveTime() do not belong to a config object; they reach into the
 * current RunState. Reading a config changes nothing there: ApplySaveTime() has to be called on
 * the result to put its save time into effect.
 */
#include "data/configJson.h"

#include <nlohmann/json.hpp>

#include "data/RunState.h"

// Both accessors return references into the current RunState, so an assignment through them is
// seen by every later caller in the same run.
std::string& configJson::lan_sys() { return RunState::Current().lanSys; }
int& configJson::gAutoSaveTime() { return RunState::Current().autoSaveTime; }

// The package list is read and written through its own JSON form.
template <>
struct JsonCodec<PkgDataList> {
    // Goes through text, so the list's own JSON type and Json need only agree on the written form.
    // The date style is ignored: the list is written the same way whichever one is asked for.
    static Json Write(const PkgDataList& value, JsonDates) { return Json::parse(value.ToJson().dump()); }
    static bool Read(const Json& json, PkgDataList& value, std::string& error) {
        std::string why;
        auto parsed = PkgDataList::FromJson(nlohmann::json::parse(json.dump()), &why);
        // On failure the target list is left untouched and error takes the reason; it is replaced
        // only after the whole list has been read.
        if (!parsed) {
            error = why;
            return false;
        }
        value = std::move(*parsed);
        return true;
    }
};

// The table is built once, on the first call. The package list's codec has to stay above this
// function, because C++ wants a specialization declared before the first use that would
// instantiate it. The keys are the names looked for in the configuration text, so they have to
// change together with whatever produces that text.
const RecordFields<configJson>& configJson::Fields() {
    static const RecordFields<configJson> fields =
        RecordFields<configJson>()
            .Add("state", &configJson::state)
            .Add("ver", &configJson::ver)
            .Add("saveTime", &configJson::saveTime)
            .Add("cdnUrl", &configJson::cdnUrl)
            .Add("webUrl", &configJson::webUrl)
            .Add("pkgver", &configJson::pkgver)
            .Add("pkg", &configJson::pkg)
            .Add("hotvers", &configJson::hotvers)
            .Add("apk_channel", &configJson::apk_channel)
            .Add("apkautoupdate", &configJson::apkautoupdate)
            .Add("apkvercode", &configJson::apkvercode)
            .Add("apkurl", &configJson::apkurl)
            .Add("apkver", &configJson::apkver)
            .Add("apkaddr", &configJson::apkaddr)
            .Add("ad_cd", &configJson::ad_cd)
            .Add("ad_interstitial", &configJson::ad_interstitial)
            .Add("ad_reward", &configJson::ad_reward)
            .Add("ad_version", &configJson::ad_version)
            .Add("interAdsTime", &configJson::interAdsTime)
            .Add("store_icon", &configJson::store_icon)
            .Add("ttUpdateHour", &configJson::ttUpdateHour)
            .Add("upgradeShop", &configJson::upgradeShop)
            .Add("NetStatus", &configJson::NetStatus)
            .Add("ABTest", &configJson::ABTest)
            .Add("adjustdeep", &configJson::adjustdeep)
            .Add("ecpmkey", &configJson::ecpmkey)
            .Add("adOrganicOpen", &configJson::adOrganicOpen)
            .Add("adjustRewardNum", &configJson::adjustRewardNum)
            .Add("adjustRewardEcpm", &configJson::adjustRewardEcpm)
            .Add("adjustInterstitialdNum", &configJson::adjustInterstitialdNum)
            .Add("adjustInterstitialEcpm", &configJson::adjustInterstitialEcpm)
            .Add("waitreyun", &configJson::waitreyun)
            .Add("fcm", &configJson::fcm)
            .Add("fcmver", &configJson::fcmver)
            .Add("fcmtf", &configJson::fcmtf)
            .Add("sceneOLCalGap", &configJson::sceneOLCalGap)
            .Add("offlineMinLevel", &configJson::offlineMinLevel)
            .Add("offlineMinMinute", &configJson::offlineMinMinute)
            .Add("offlineMaxMinute", &configJson::offlineMaxMinute)
            .Add("playerSpeed", &configJson::playerSpeed)
            .Add("waiterOrderTime", &configJson::waiterOrderTime)
            .Add("sceneOLMaxMinute", &configJson::sceneOLMaxMinute)
            .Add("moneyHeapMinLevel", &configJson::moneyHeapMinLevel)
            .Add("moneyHeapMultValue", &configJson::moneyHeapMultValue)
            .Add("moneyHeapHideInterval", &configJson::moneyHeapHideInterval)
            .Add("moneyHeapShowInterval", &configJson::moneyHeapShowInterval)
            .Add("isFirstFoodFree", &configJson::isFirstFoodFree)
            .Add("thisFoodBuffTime", &configJson::thisFoodBuffTime)
            .Add("minRewardFoodId", &configJson::minRewardFoodId)
            .Add("newFoodHideInterval", &configJson::newFoodHideInterval)
            .Add("offlineMultMoney", &configJson::offlineMultMoney)
            .Add("offlineCatMinLevel", &configJson::offlineCatMinLevel)
            .Add("offlineCatShowInterval", &configJson::offlineCatShowInterval)
            .Add("vipChefShowInterval", &configJson::vipChefShowInterval)
            .Add("vipWaiterShowInterval", &configJson::vipWaiterShowInterval)
            .Add("vipNpcShowInterval", &configJson::vipNpcShowInterval)
            .Add("ad_banner", &configJson::ad_banner)
            .Add("bannerCard", &configJson::bannerCard)
            .Add("interMinLevel", &configJson::interMinLevel)
            .Add("scene2Price", &configJson::scene2Price)
            .Add("scene3Price", &configJson::scene3Price)
            .Add("arrowReadyTime", &configJson::arrowReadyTime)
            .Add("scene4Price", &configJson::scene4Price)
            .Add("uid", &configJson::uid)
            .Add("interCardNum", &configJson::interCardNum)
            .Add("doubleIncomeTime", &configJson::doubleIncomeTime)
            .Add("testCamSize", &configJson::testCamSize)
            .Add("keyEvents", &configJson::keyEvents);
    return fields;
}

Json configJson::ToJsonObject(JsonDates dates) const { return Fields().Write(*this, dates); }

// Fills a local config that starts with its default values. If the read fails, that object is
// dropped, so the caller gets nullopt and no half-read settings.
std::optional<configJson> configJson::FromText(std::string_view text, std::string* error) {
    configJson config;
    if (!RecordJson::ReadText(text, config, error)) return std::nullopt;
    return config;
}

// Takes over only values from 10 up: 10 is stored, while 9, 0 or a negative number leaves the time
// already in RunState as it was. The method can be const because it writes to RunState and not to
// this object.
void configJson::ApplySaveTime() const {
    if (saveTime > 9) gAutoSaveTime() = saveTime;
}
