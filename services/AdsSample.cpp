/*
 * Forwards requests to a native activity object when there is one, and otherwise falls back to a
 * fixed answer. The component registers itself in the current RunState, where inst() finds it, and
 * on Start hooks log functions to the advert bridge. Messages about a finished or abandoned reward
 * both go through EndReward, which settles the state held in rewardType, autoPlay and
 * startAdsTime.
 */
#include "services/AdsSample.h"

#include "core/Fun.h"
#include "data/DB.h"
#include "data/NetLiving.h"
#include "data/RunState.h"
#include "data/ShareApi.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "services/AdsManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<AdsSample>("AdsSample")
                            .Field("autoPlay", &AdsSample::autoPlay)
                            .Message("HideNative", &AdsSample::HideNative)
                            .Message("douYinAuthData", &AdsSample::douYinAuthData)
                            .Message("rewardFinish", &AdsSample::rewardFinish)
                            .Message("rewardGiveup", &AdsSample::rewardGiveup)
                            .Message("SaveMediaOK", &AdsSample::SaveMediaOK)
                            .Done();

void OnNativeClick() { engine::Log::Info("Native点击"); }
void OnNativeClose() { engine::Log::Info("Native关闭"); }
void OnIntersPageDisplayFailed() { Fun::Log("静态插屏展示失败"); }
void OnIntersPageClick() { engine::Log::Info("静态插屏点击"); }
void OnIntersPageDisplayed() { engine::Log::Info("静态插屏开启"); }
void OnIntersPageClose() { engine::Log::Info("静态插屏关闭"); }
}  // namespace

// The slot in RunState is not typed as AdsSample, so the cast yields null both for an empty slot
// and for an object of another class.
AdsSample* AdsSample::inst() { return dynamic_cast<AdsSample*>(RunState::Current().adsSample.Get()); }

void AdsSample::Awake() {
    // The first living sample keeps the slot; a later copy stays unregistered.
    if (!inst()) RunState::Current().adsSample = this;
}

void AdsSample::Start() { SetAdsListener(); }

void AdsSample::OnDestroy() {
    // Only the registered sample empties the slot, so destroying a spare copy leaves the first one
    // reachable.
    if (inst() == this) RunState::Current().adsSample.Reset();
}

void AdsSample::SetAdsListener() {
    // Ensure makes the bridge when none exists, so starting this component is enough to bring it
    // up.
    AdsManager* ads = AdsManager::Ensure();
    if (!ads) return;
    // Free functions: added once however often this runs, and nothing to outlive.
    ads->onNativeClick.Add(&OnNativeClick);
    ads->onNativeClose.Add(&OnNativeClose);
    ads->onIntersPageDisplayFailed.Add(&OnIntersPageDisplayFailed);
    ads->onIntersPageClick.Add(&OnIntersPageClick);
    ads->onIntersPageDisplayed.Add(&OnIntersPageDisplayed);
    ads->onIntersPageClose.Add(&OnIntersPageClose);
}

void AdsSample::StartWeb(const std::string& url, const std::string& args) {
    if (activity) activity->CallStatic("startWeb", url, args);
}

// Refuses only when both conditions hold: an empty package name on the "huawei" channel gives
// false, while a named package on that channel goes on. A missing DB or user counts as not
// refused. True means the request was not refused; it is returned without an activity too.
bool AdsSample::startShop(const std::string& shopPckName) {
    const bool refusedChannel = DB::inst() && DB::inst()->user && DB::inst()->user->channel() == kNoStoreChannel;
    if (shopPckName.empty() && refusedChannel) return false;
    engine::Log::Info("QWX==startShop");
    if (activity) activity->CallStatic("startShop", shopPckName);
    return true;
}

std::string AdsSample::checkStore(const std::string& fixShops) {
    // Stays empty when there is no activity, so callers see an empty answer rather than an error.
    std::string answer;
    if (activity) answer = activity->CallStatic<std::string>("checkStore", fixShops);
    engine::Log::Info("QWX==checkStore " + answer);
    return answer;
}

void AdsSample::StartShare(const std::string& args) {
    engine::Log::Info("QWX==StartShare");
    if (activity) activity->CallStatic("startShare", args);
}

bool AdsSample::showStore() {
    engine::Log::Info("QWX==showStoreReview");
    if (!activity) return false;
    activity->CallStatic("startStoreReview");
    return true;
}

// For these three checks 0 is also the answer when there is no activity to ask.
int AdsSample::isWxInstall() { return activity ? activity->CallStatic<int>("checkWXInstall") : 0; }
int AdsSample::isQqInstall() { return activity ? activity->CallStatic<int>("checkQQInstall") : 0; }
int AdsSample::isDyInstall() { return activity ? activity->CallStatic<int>("checkDyInstall") : 0; }

void AdsSample::doAppSetting() {
    if (activity) activity->CallStatic("startSettingPage");
}

void AdsSample::doDouyinAuth() {
    if (activity) activity->CallStatic("getDouyinAuthData");
}

void AdsSample::DoFaceBookWeb() {
    if (activity) activity->CallStatic("jump2FaceBookAppUrl", std::string());
}

int AdsSample::OpenUrlScheme(const std::string& packageName, const std::string& url) {
    engine::Log::Info("==OpenUrlScheme");
    return activity ? activity->CallStatic<int>("openUrlScheme", packageName, url) : 0;
}

void AdsSample::sendEmail(const std::string& email, const std::string& subject, const std::string& body) {
    if (activity) activity->CallStatic("sendEmail", email, subject, body);
}

void AdsSample::HideNative() {
    engine::Log::Info("======HideNative");
    // Uses inst() and not Ensure(): with no bridge there is no native advert to hide, and none
    // should be made for it.
    if (AdsManager* ads = AdsManager::inst()) ads->OnHideNativeAd();
}

void AdsSample::douYinAuthData(const std::string& json) {
    // The payload holds the platform's authorisation: only its arrival is logged.
    Fun::LogWarning("===!授权回调");
    if (ShareApi::inst()) ShareApi::inst()->authCallBack(json);
}

// The message's text is ignored; which reward ended is known only from rewardType.
void AdsSample::rewardFinish(const std::string&) { EndReward("奖励类型rewardFinish:", true); }

void AdsSample::rewardGiveup(const std::string&) { EndReward("奖励类型rewardGiveup:", false); }

// Shared ending of both outcomes. The type is logged and the reward granted before rewardType is
// reset, so RewardSuccess still runs with the type in place. Without a current hero nothing is
// granted, yet the state is reset all the same. The end time is taken for an abandoned advert as
// well.
void AdsSample::EndReward(const char* what, bool rewarded) {
    Fun::Log(std::string(what) + RewardTypeName(rewardType));
    autoPlay = false;
    if (rewarded) {
        if (NetLiving* hero = RunState::Current().hero.get()) hero->RewardSuccess();
    }
    startAdsTime = engine::Time::time();
    rewardType = RewardTypeEnum::noset;
}
