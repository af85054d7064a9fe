/*
 * Keeps the player's record across runs and brings it up to date at each start. Fields() names the
 * members that are saved, FromText() builds a record from text, and saveuserData() writes the one
 * held by inst() when its dirty flag is set. On a new record newUserData() has to come before
 * updateData(): it stores today as the last day, so the day check that follows counts no new day.
 * The frame-rate methods share one pair of sums, fpsgame and fpsgameCount, from which the quality
 * test takes its average.
 */
#include "data/UserData.h"

#include <algorithm>
#include <utility>

#include "core/Fun.h"
#include "data/ABData.h"
#include "data/AnalyticsPort.h"
#include "data/DB.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/configJson.h"
#include "engine/frame/Time.h"
#include "engine/system/Application.h"
#include "engine/system/QualitySettings.h"

namespace {

// One period is 86400 seconds, a day, so results are day numbers: checkPassDay() subtracts two of
// them and takes a difference of 1 as consecutive days.
int Today() { return Fun::TimeCycle(Fun::GetServerDate(), 86400); }

// Null when there is no database or no user in it, so callers test it first. The pointer is
// borrowed; DB keeps ownership.
tbl_user* LoginRecord() { return DB::inst() && DB::inst()->user ? DB::inst()->user.get() : nullptr; }

}  // namespace

const RecordFields<UserData>& UserData::Fields() {
    // Built on the first call and shared after that. The strings are the keys in saved records, so
    // a renamed key no longer finds the value stored under the old one. fpsgame is a plain member
    // without a setter: adding to it does not mark the record dirty, so the new sum is written
    // only once something else has.
    static const RecordFields<UserData> fields = RecordFields<UserData>()
                                                     .Add("ver", &UserData::ver_)
                                                     .Add("app_release_no", &UserData::app_release_no_)
                                                     .Add("appcodeNum", &UserData::appcodeNum_)
                                                     .Add("adsid", &UserData::adsid_)
                                                     .Add("regtimeUTC", &UserData::regtimeUTC_)
                                                     .Add("giftOpenedTime", &UserData::giftOpenedTime_)
                                                     .Add("onlineSec", &UserData::onlineSec_)
                                                     .Add("moneyb", &UserData::moneyb_)
                                                     .Add("moneye", &UserData::moneye_)
                                                     .Add("diamond", &UserData::diamond_)
                                                     .Add("coupon", &UserData::coupon_)
                                                     .Add("loginnum", &UserData::loginnum_)
                                                     .Add("logindaycount", &UserData::logindaycount_)
                                                     .Add("logindaylink", &UserData::logindaylink_)
                                                     .Add("lastDay", &UserData::lastDay_)
                                                     .Add("setupSound", &UserData::setupSound_)
                                                     .Add("setupMusic", &UserData::setupMusic_)
                                                     .Add("setupVibrate", &UserData::setupVibrate_)
                                                     .Add("setupQuality", &UserData::setupQuality_)
                                                     .Add("autoQualityed", &UserData::autoQualityed_)
                                                     .Add("passDay", &UserData::passDay_)
                                                     .Add("OpenDB", &UserData::OpenDB_)
                                                     .Add("regTime", &UserData::regTime_)
                                                     .Add("ABTestData", &UserData::ABTestData_)
                                                     .Add("ABTestNewUserData", &UserData::ABTestNewUserData_)
                                                     .Add("OnlyOnceData", &UserData::OnlyOnceData_)
                                                     .Add("firstAdjuest2", &UserData::firstAdjuest2_)
                                                     .Add("interstitialEcpm", &UserData::interstitialEcpm_)
                                                     .Add("rewardEcpm", &UserData::rewardEcpm_)
                                                     .Add("first_AdRevenue", &UserData::first_AdRevenue_)
                                                     .Add("unlockSceneList", &UserData::unlockSceneList_)
                                                     .Add("sceneKeyList", &UserData::sceneKeyList_)
                                                     .Add("totalGameTime", &UserData::totalGameTime_)
                                                     .Add("unlockCardDic", &UserData::unlockCardDic_)
                                                     .Add("purchasedFurnitureDic", &UserData::purchasedFurnitureDic_)
                                                     .Add("unlockFurnitureDic", &UserData::unlockFurnitureDic_)
                                                     .Add("interactDic", &UserData::interactDic_)
                                                     .Add("upgradeDicNew", &UserData::upgradeDicNew_)
                                                     .Add("upDataDic", &UserData::upDataDic_)
                                                     .Add("buffDataDic", &UserData::buffDataDic_)
                                                     .Add("moneyDic", &UserData::moneyDic_)
                                                     .Add("curLevelScore", &UserData::curLevelScore_)
                                                     .Add("guestCount", &UserData::guestCount_)
                                                     .Add("launchDrawCard", &UserData::launchDrawCard_)
                                                     .Add("sceneKeyCount", &UserData::sceneKeyCount_)
                                                     .Add("drawCard", &UserData::drawCard_)
                                                     .Add("rewardAdsCount", &UserData::rewardAdsCount_)
                                                     .Add("interAdsCount", &UserData::interAdsCount_)
                                                     .Add("sceneOfflineMoney", &UserData::sceneOfflineMoney_)
                                                     .Add("sceneOfflineTime", &UserData::sceneOfflineTime_)
                                                     .Add("offlineTime", &UserData::offlineTime_)
                                                     .Add("gameTimeBy5Min", &UserData::gameTimeBy5Min_)
                                                     .Add("reportTimeNum", &UserData::reportTimeNum_)
                                                     .Add("newFoodBuffOpenTime", &UserData::newFoodBuffOpenTime_)
                                                     .Add("foodRewardSwitch", &UserData::foodRewardSwitch_)
                                                     .Add("freeCouponGuestCount", &UserData::freeCouponGuestCount_)
                                                     .Add("fcmData", &UserData::fcmData_)
                                                     .Add("birthday", &UserData::birthday_)
                                                     .Add("totalLtv", &UserData::totalLtv_)
                                                     .Add("totalRewardEcpm", &UserData::totalRewardEcpm_)
                                                     .Add("totalInterEcpm", &UserData::totalInterEcpm_)
                                                     .Add("bBeginFpsNewUser", &UserData::bBeginFpsNewUser_)
                                                     .Add("fpsgame", &UserData::fpsgame);
    return fields;
}

Json UserData::ToJsonObject(JsonDates dates) const { return Fields().Write(*this, dates); }

std::shared_ptr<UserData> UserData::FromText(std::string_view text, std::string* error) {
    auto data = std::make_shared<UserData>();
    if (!RecordJson::ReadText(text, *data, error)) return nullptr;
    data->SetNeedsave(true);
    // The frame-rate test's clock starts when the record is read, as its setter would start it.
    data->beginFpsTime = engine::Time::time();
    return data;
}

void UserData::SetBBeginFpsNewUser(bool value) {
    beginFpsTime = engine::Time::time();
    bBeginFpsNewUser_ = value;
}

std::shared_ptr<UserData>& UserData::inst() { return RunState::Current().user; }

// A value set in RunState wins either way, false included. Only without one is the memory size
// asked, and exactly 1024 counts as low.
bool UserData::IsLowMemoryDevice() {
    if (const std::optional<bool> lite = RunState::Current().lowMemory) return *lite;
    return engine::Application::systemMemorySize() <= 1024;
}

void UserData::newUserData() {
    if (const tbl_user* user = LoginRecord()) {
        const DateTime reg = user->regtime();
        // UTC is local time minus the offset: 08:00 at an offset of 28800 seconds becomes 00:00.
        // If the shifted date cannot be formed, the local time is stored instead.
        SetRegtimeUTC(reg.AddSeconds(-RecordJson::UtcOffsetSeconds(reg)).value_or(reg));
        SetRegTime(reg);
    }
    // With today stored, checkPassDay() finds no gap, and logindaycount and logindaylink keep
    // their starting 1 for the first day.
    SetLastDay(Today());
    if (const RunState* root = RunState::Tables(); root && root->config) {
        for (const auto& [name, rule] : root->config->ABTest) {
            // Takes only names that ABData can parse and whose rule has newuser equal to 1; the
            // search below keeps a name from being listed twice.
            if (!ABData::ParseKey(name) || rule.newuser != 1) continue;
            auto& keys = ABTestNewUserData();
            if (std::find(keys.begin(), keys.end(), name) == keys.end()) keys.push_back(name);
        }
    }
    RunState::Current().announcements.newPlayer();
}

void UserData::updateData() {
    SetLoginnum(loginnum() + 1);
    const bool lowMemory = IsLowMemoryDevice();
    SetSetupQuality(lowMemory ? 0 : 1);
    if (lowMemory) engine::QualitySettings::SetQualityLevel(0);
    ABData::UpdateGroups("");
    checkPassDay();
    // Comes after the login count, groups and day counters, so that one write holds them all.
    saveuserData("update");
    Port<AnalyticsPort>::Get().ReportUserPropertiesOnce();
}

void UserData::checkPassDay() {
    tbl_user* user = LoginRecord();
    // Brings a login record that lags behind up to logindaycount before the day is counted, so
    // that both then rise together: 3 against 5 becomes 5, and on a new day both become 6. A login
    // record that is ahead stays ahead.
    if (user && user->logindays() < logindaycount()) user->SetLogindays(logindaycount());
    SetPassDay(false);
    const int today = Today();
    // Also covers a date that went backwards: nothing is counted, and lastDay keeps the later day
    // until today passes it. passDay is already false by then.
    if (lastDay() >= today) return;
    const int gap = today - lastDay();
    SetPassDay(true);
    SetLastDay(today);
    // lastDay 100 and today 101 add 1 to the link; today 103 is a gap of 3 and sets it to 0.
    SetLogindaylink(gap == 1 ? logindaylink() + 1 : 0);
    SetLogindaycount(logindaycount() + 1);
    if (user) user->SetLogindays(user->logindays() + 1);
}

// Works on inst(), not on the object it is called through, and ignores its argument. No record, or
// a clean one, counts as success.
bool UserData::saveuserData(std::string_view) {
    UserData* data = inst().get();
    if (!data || !data->needsave()) return true;
    data->SetNeedsave(false);
    const std::optional<std::string> text = data->SaveText(type);
    // The item only views text, which has to outlive the save call. When SaveText() gave nothing,
    // the check below skips the write and the failure path runs.
    const tbl_db::SaveItem item{type, text ? std::string_view(*text) : std::string_view(), true};
    if (text && tbl_db::save(std::span<const tbl_db::SaveItem>(&item, 1)).front()) return true;
    // Not written: it stays marked, so the next save tries again.
    data->SetNeedsave(true);
    return false;
}

void UserData::WriteFps(int fps) {
    // An autoQualityed other than 0 ends the test for good: setting the flag again does not
    // restart it.
    if (!bBeginFpsNewUser_ || autoQualityed() != 0) return;
    if (engine::Time::time() - beginFpsTime > 10.0f) {
        // Judged before this call's sample is added. A sum of 5400 over 100 samples gives 54,
        // below fps55, and the quality drops; 5500 gives 55 and it stays.
        int average = fpsgameCount != 0 ? fpsgame / fpsgameCount : 0;
        if (average < 0) average = 0;
        if (average < fps55) {
            SetSetupQuality(0);
            engine::QualitySettings::SetQualityLevel(0);
            Fun::Log("fps:getfps1 < fps55" + std::to_string(fps));
        }
        Fun::Log("FPS测试帧率为:" + std::to_string(average));
        bBeginFpsNewUser_ = false;
        // This setter marks the record dirty, which also carries the test flag cleared above into
        // the next save.
        SetAutoQualityed(1);
        beginFpsTime = engine::Time::time();
    }
    fpsgame += fps;
    fpsgameCount += 1;
}

int UserData::fpsGameGet() const {
    if (fpsgameCount == 0) return 0;
    const int average = fpsgame / fpsgameCount;
    return average < 0 ? 0 : average;
}

// Adds without looking at the test's state. The sums are the ones WriteFps() uses, so these
// samples count in the average it judges.
void UserData::WritefpsGame(int fps) {
    fpsgame += fps;
    fpsgameCount += 1;
}

// Only 0 reaches the engine; another value is stored and leaves the engine's level as it is.
void UserData::setQuality(int open) {
    SetSetupQuality(open);
    if (open == 0) engine::QualitySettings::SetQualityLevel(0);
}
