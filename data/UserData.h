#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/OnlyOnceKey.h"
#include "data/BuffDataBase.h"
#include "data/FCMData.h"
#include "data/OrderedMap.h"
#include "data/UpDataBase.h"
#include "data/UpgradeBase.h"
#include "data/authdb.h"
#include "data/tbl_db.h"

// Restaurant name -> ids (cards drawn, furniture obtained or placed).
using SceneIntLists = OrderedMap<std::string, std::vector<int>>;
// Restaurant name -> furniture id -> skin ids, the one in use first.
using SceneInteracts = OrderedMap<std::string, OrderedMap<int, std::vector<int>>>;
// Restaurant name -> option -> object id -> entry of the older upgrade store.
using UpgradeOptions = OrderedMap<EUpgradeOption, OrderedMap<int, std::shared_ptr<UpgradeBase>>>;
using SceneUpgradeOptions = OrderedMap<std::string, UpgradeOptions>;
// Restaurant name -> record name -> upgrade record.
using UpDataMap = OrderedMap<std::string, std::shared_ptr<UpDataBase>>;
using SceneUpData = OrderedMap<std::string, UpDataMap>;
// Restaurant name -> buff name -> buff.
using BuffMap = OrderedMap<std::string, std::shared_ptr<BuffDataBase>>;
using SceneBuffs = OrderedMap<std::string, BuffMap>;
// Restaurant name -> amount (money, level score).
using SceneInts = OrderedMap<std::string, int>;
using TextList = std::vector<std::string>;

// The player's persisted state, record type "userdata": switches, money and unlocks per
// restaurant, upgrade and buff records, counters, day counters, A/B groups, one-time flags.
// One instance, inst() (kept in the run's RunState), loaded or made by the save store at start-up. Every setter marks the record
// dirty. The live economy state (GameData) holds the shared containers themselves.
class UserData : public tbl_db {
public:
    static constexpr std::string_view type = "userdata";
    // Frame rate below which the frame-rate test picks the lowest quality.
    static constexpr int fps55 = 55;

    // The run's player state (RunState::user); null until the save store loads or makes it.
    static std::shared_ptr<UserData>& inst();

    TBL_DB_PROPERTY(std::string, ver, SetVer, "0.1")
    TBL_DB_PROPERTY(int, app_release_no, SetApp_release_no, 0)
    // Version code recorded by the minor-protection gate; -1 until then.
    TBL_DB_PROPERTY(int, appcodeNum, SetAppcodeNum, -1)
    TBL_DB_PROPERTY(std::optional<std::string>, adsid, SetAdsid, std::nullopt)
    TBL_DB_PROPERTY(DateTime, regtimeUTC, SetRegtimeUTC, DateTime())
    TBL_DB_PROPERTY(DateTime, giftOpenedTime, SetGiftOpenedTime, DateTime())
    TBL_DB_PROPERTY(int, onlineSec, SetOnlineSec, 0)
    // The account facade's big-number money, moneyb * 10^moneye.
    TBL_DB_PROPERTY(float, moneyb, SetMoneyb, 1.0f)
    TBL_DB_PROPERTY(int, moneye, SetMoneye, 4)
    TBL_DB_PROPERTY(int, diamond, SetDiamond, 10)
    TBL_DB_PROPERTY(int, coupon, SetCoupon, 0)
    TBL_DB_PROPERTY(int, loginnum, SetLoginnum, 0)
    TBL_DB_PROPERTY(int, logindaycount, SetLogindaycount, 1)
    TBL_DB_PROPERTY(int, logindaylink, SetLogindaylink, 1)
    TBL_DB_PROPERTY(int, lastDay, SetLastDay, 0)
    TBL_DB_PROPERTY(int, setupSound, SetSetupSound, 1)
    TBL_DB_PROPERTY(int, setupMusic, SetSetupMusic, 1)
    TBL_DB_PROPERTY(int, setupVibrate, SetSetupVibrate, 1)
    TBL_DB_PROPERTY(int, setupQuality, SetSetupQuality, 0)
    TBL_DB_PROPERTY(int, autoQualityed, SetAutoQualityed, 0)
    TBL_DB_PROPERTY(bool, passDay, SetPassDay, false)
    TBL_DB_CONTAINER(authdb, OpenDB, SetOpenDB, authdb())
    TBL_DB_PROPERTY(DateTime, regTime, SetRegTime, DateTime())
    TBL_DB_CONTAINER(SceneInts, ABTestData, SetABTestData, SceneInts())
    TBL_DB_CONTAINER(TextList, ABTestNewUserData, SetABTestNewUserData, TextList())
    TBL_DB_CONTAINER(std::vector<OnlyOnceKey>, OnlyOnceData, SetOnlyOnceData, std::vector<OnlyOnceKey>())
    TBL_DB_PROPERTY(int, firstAdjuest2, SetFirstAdjuest2, 0)
    TBL_DB_PROPERTY(int, interstitialEcpm, SetInterstitialEcpm, 0)
    TBL_DB_PROPERTY(int, rewardEcpm, SetRewardEcpm, 0)
    TBL_DB_PROPERTY(float, first_AdRevenue, SetFirst_AdRevenue, 0.0f)
    TBL_DB_SHARED(TextList, unlockSceneList, SetUnlockSceneList)
    TBL_DB_SHARED(TextList, sceneKeyList, SetSceneKeyList)
    // Seconds played; kept in double so that long play neither drifts nor stops counting.
    TBL_DB_PROPERTY(double, totalGameTime, SetTotalGameTime, 0.0)
    TBL_DB_SHARED(SceneIntLists, unlockCardDic, SetUnlockCardDic)
    TBL_DB_SHARED(SceneIntLists, purchasedFurnitureDic, SetPurchasedFurnitureDic)
    TBL_DB_SHARED(SceneIntLists, unlockFurnitureDic, SetUnlockFurnitureDic)
    TBL_DB_SHARED(SceneInteracts, interactDic, SetInteractDic)
    TBL_DB_SHARED(SceneUpgradeOptions, upgradeDicNew, SetUpgradeDicNew)
    TBL_DB_CONTAINER(SceneUpData, upDataDic, SetUpDataDic, SceneUpData())
    TBL_DB_CONTAINER(SceneBuffs, buffDataDic, SetBuffDataDic, SceneBuffs())
    TBL_DB_SHARED(SceneInts, moneyDic, SetMoneyDic)
    TBL_DB_SHARED(SceneInts, curLevelScore, SetCurLevelScore)
    TBL_DB_PROPERTY(int, guestCount, SetGuestCount, 0)
    TBL_DB_PROPERTY(bool, launchDrawCard, SetLaunchDrawCard, false)
    TBL_DB_PROPERTY(int, sceneKeyCount, SetSceneKeyCount, 0)
    TBL_DB_PROPERTY(int, drawCard, SetDrawCard, 0)
    TBL_DB_PROPERTY(int, rewardAdsCount, SetRewardAdsCount, 0)
    TBL_DB_PROPERTY(int, interAdsCount, SetInterAdsCount, 0)
    TBL_DB_PROPERTY(int, sceneOfflineMoney, SetSceneOfflineMoney, 0)
    TBL_DB_PROPERTY(int, sceneOfflineTime, SetSceneOfflineTime, 0)
    TBL_DB_PROPERTY(DateTime, offlineTime, SetOfflineTime, DateTime::Now())
    TBL_DB_PROPERTY(int, gameTimeBy5Min, SetGameTimeBy5Min, 0)
    TBL_DB_PROPERTY(int, reportTimeNum, SetReportTimeNum, 0)
    TBL_DB_PROPERTY(DateTime, newFoodBuffOpenTime, SetNewFoodBuffOpenTime, DateTime::Now())
    TBL_DB_PROPERTY(int, foodRewardSwitch, SetFoodRewardSwitch, 0)
    TBL_DB_PROPERTY(int, freeCouponGuestCount, SetFreeCouponGuestCount, 0)
    TBL_DB_CONTAINER(FCMData, fcmData, SetFcmData, FCMData())
    TBL_DB_PROPERTY(std::optional<std::string>, birthday, SetBirthday, std::nullopt)
    TBL_DB_PROPERTY(float, totalLtv, SetTotalLtv, 0.0f)
    TBL_DB_CONTAINER(std::vector<float>, totalRewardEcpm, SetTotalRewardEcpm, std::vector<float>())
    TBL_DB_CONTAINER(std::vector<float>, totalInterEcpm, SetTotalInterEcpm, std::vector<float>())

public:
    // The frame-rate test is running. Setting it starts the test's clock instead of marking the
    // record dirty.
    bool bBeginFpsNewUser() const { return bBeginFpsNewUser_; }
    void SetBBeginFpsNewUser(bool value);

    // Sum of the frame-rate samples taken (saved).
    int fpsgame = 0;
    // Engine game time when the frame-rate test began (not saved).
    float beginFpsTime = 0.0f;
    // Samples summed in fpsgame during this run (not saved).
    int fpsgameCount = 0;

    static const RecordFields<UserData>& Fields();
    Json ToJsonObject(JsonDates dates = JsonDates::Iso) const override;
    // A record read from its JSON text over the constructor's values, dirty as if every member
    // found had gone through its setter; null, with *error, when the text is not such a record.
    static std::shared_ptr<UserData> FromText(std::string_view text, std::string* error = nullptr);

    // First start of a record just made: registration times, today as the last day played, the
    // A/B keys aimed at new players, and the new-player analytics event.
    void newUserData();
    // Every start: login count, quality, A/B groups, day counters, save, once-only analytics.
    void updateData();
    // Counts a new day: logindaycount, the consecutive-day link and the login record's logindays.
    void checkPassDay();
    // Writes the single instance when it is dirty; its flag stays set when the write fails.
    static bool saveuserData(std::string_view skm = "update");

    // One sample from the frame-rate meter; ten seconds into the test the average decides.
    void WriteFps(int fps);
    // Average of this run's samples; 0 when there is none or it is negative.
    int fpsGameGet() const;
    void WritefpsGame(int fps);
    void setQuality(int open);

private:
    static bool IsLowMemoryDevice();
    bool bBeginFpsNewUser_ = false;
};
