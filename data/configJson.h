#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ABData.h"
#include "data/KeyEventData.h"
#include "data/OrderedMap.h"
#include "data/PkgDataList.h"
#include "data/tbl_db.h"

// The remote configuration "game.json": every public member is one key of the file, and the
// constructor's value is used when the file lacks the key. Keys the record lacks are ignored.
// Its last good copy is a save file named after lan_sys.
class configJson : public tbl_db {
public:
    // The file key of the saved copy; replaced at load by the stored setting "lan_sys". Kept in
    // the run state (RunState::lanSys), as is the period.
    static std::string& lan_sys();
    // Auto-save period in seconds; set from saveTime when that is above 9.
    static int& gAutoSaveTime();
    static constexpr std::string_view update = "updateJson";

    // ---- Start-up and loading ----
    std::string state = "suc";
    int ver = 1;
    int saveTime = 60;
    std::string cdnUrl;
    std::string webUrl;
    int pkgver = 1;
    std::optional<PkgDataList> pkg;
    OrderedMap<std::string, int> hotvers{{"main", 1}, {"hall", 1}, {"game1", 1}, {"chat", 1}, {"yesno", 1}};
    Json apk_channel = Json::object();
    int apkautoupdate = 0;
    int apkvercode = 0;
    std::string apkurl;
    std::string apkver;
    int apkaddr = 0;

    // ---- Advert rules and platform services ----
    int ad_cd = 15;
    int ad_interstitial = 1;
    int ad_reward = 1;
    int ad_version = 0;
    int interAdsTime = 120;
    int store_icon = 1;
    int ttUpdateHour = 8;
    std::string upgradeShop;

    // ---- Player data ----
    int NetStatus = 0;
    OrderedMap<std::string, ABData> ABTest;

    // ---- Advert revenue (unread) ----
    int adjustdeep = 0;
    std::string ecpmkey = "15,12,2021-05-28";
    int adOrganicOpen = 1;
    int adjustRewardNum = 1;
    float adjustRewardEcpm = 9.0f;
    int adjustInterstitialdNum = 1;
    float adjustInterstitialEcpm = 5.0f;
    int waitreyun = 5;

    // ---- Minor protection ----
    OrderedMap<std::string, int> fcm{{"moren", 1}};
    OrderedMap<std::string, int> fcmver{{"moren", 0}};
    int fcmtf = 0;

    // ---- Simulation and its pop-ups ----
    int sceneOLCalGap = 15;
    int offlineMinLevel = 2;
    int offlineMinMinute = 15;
    int offlineMaxMinute = 180;
    int playerSpeed = 35;
    int waiterOrderTime = 12;
    int sceneOLMaxMinute = 10;
    int moneyHeapMinLevel = 2;
    int moneyHeapMultValue = 5;
    int moneyHeapHideInterval = 30;
    int moneyHeapShowInterval = 120;
    int isFirstFoodFree = 0;
    int thisFoodBuffTime = 90;
    int minRewardFoodId = 3;
    int newFoodHideInterval = 30;
    float offlineMultMoney = 300.0f;
    int offlineCatMinLevel = 2;
    int offlineCatShowInterval = 300;
    int vipChefShowInterval = 300;
    int vipWaiterShowInterval = 300;
    int vipNpcShowInterval = 60;
    int ad_banner = 1;
    int bannerCard = 3;
    int interMinLevel = 2;
    int scene2Price = 2000;
    int scene3Price = 25000;
    int arrowReadyTime = 8;
    int scene4Price = 200000;
    std::vector<std::string> uid;
    int interCardNum = 3;
    int doubleIncomeTime = 90;
    float testCamSize = 4.0f;
    OrderedMap<std::string, KeyEventData> keyEvents;

    static const RecordFields<configJson>& Fields();
    Json ToJsonObject(JsonDates dates = JsonDates::Iso) const override;

    // A configuration from JSON text over the defaults; nothing, with *error, when the text is
    // not a JSON object or a key holds a value of the wrong kind.
    static std::optional<configJson> FromText(std::string_view text, std::string* error = nullptr);
    // saveTime, when above 9, becomes the auto-save period.
    void ApplySaveTime() const;
};
