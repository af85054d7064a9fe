/*
 * Applies the rules for rewarded, interstitial and banner adverts and turns advert revenue into
 * tracking events. Init subscribes to AdsManager and reads the remote switches; a show call then
 * checks switches and limits and asks the bridge, and the outcome comes back through a handler.
 * For a rewarded advert the kind, the card and the pending flag carry the request from the show to
 * its callback. OnAdRevenue and OnImpression run apart from this: they add to totals in the player
 * state and mark each milestone or rule once sent.
 */
#include "services/MyAds.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "core/Fun.h"
#include "data/DB.h"
#include "data/GameData.h"
#include "data/KeyEventData.h"
#include "data/OnlyOnce.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsParams.h"
#include "services/FBAnalytic.h"
#include "services/TAManager.h"
#include "services/TDAnalytic.h"

namespace {
// Initialising this constant performs the registration, so the type is known by name without an
// explicit call.
const bool registered = engine::TypeRegistry::Register<MyAds>("MyAds").Done();

std::string Num(float value) {
    // to_chars writes the shortest text that reads back as the same float, whatever the locale.
    // That always fits in 32 bytes, so the error code is not tested.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Only the text is folded to lower case, so the prefix must be given in lower case: "LTV_1"
// matches "ltv", but a prefix of "LTV" would match nothing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool SameDay(const DateTime& a, const DateTime& b) {
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

// A total that would leave the float range is not taken: the state stays as it was.
bool AddFinite(float& total, float amount) {
    const float sum = total + amount;
    if (!std::isfinite(sum)) {
        Fun::LogWarning("MyAds: an advert amount would make a total overflow; ignored");
        return false;
    }
    total = sum;
    return true;
}
}  // namespace

MyAds* MyAds::Existing() {
    MyAds* rules = existing_.Get();
    return rules && lmono::IsLive(rules) ? rules : nullptr;
}

void MyAds::Awake() {
    LMonoSingleton::Awake();
    existing_ = this;
}

void MyAds::OnDestroy() {
    // Cleared only when it refers to this object, so destroying a duplicate does not lose the
    // handle to the other instance.
    if (existing_.Get() == this) existing_.Reset();
    if (!subscribed_) return;
    // Mirrors the eight subscriptions made in Init. The two lists must stay matched, or the bridge
    // would keep a delegate to a destroyed object.
    if (AdsManager* ads = AdsManager::inst()) {
        ads->onRewardRewarded.Remove(Delegate<>(this, &MyAds::RewardRewardedCallBack));
        ads->onRewardInterrupt.Remove(Delegate<>(this, &MyAds::RewardInterruptCallBack));
        ads->onRewardClose.Remove(Delegate<>(this, &MyAds::RewardEndCallBack));
        ads->onRewardDisplayFailed.Remove(Delegate<>(this, &MyAds::RewardEndCallBack));
        ads->onInterstitialClose.Remove(Delegate<>(this, &MyAds::InterstitialCloseCallBack));
        ads->onInterstitialClick.Remove(Delegate<>(this, &MyAds::ClickInterstitialAds));
        ads->onRewardClick.Remove(Delegate<>(this, &MyAds::ClickRewardAds));
        ads->onBannerClick.Remove(Delegate<>(this, &MyAds::ClickBannerAds));
    }
}

const configJson& MyAds::Config() {
    static const configJson defaults;
    const auto& config = RunState::Current().config;
    return config ? *config : defaults;
}

void MyAds::Init() {
    AdsManager* ads = AdsManager::Ensure();
    // The flag lets Init run again to reread the switches below without adding the handlers a
    // second time.
    if (ads && !subscribed_) {
        ads->onRewardRewarded.Add(Delegate<>(this, &MyAds::RewardRewardedCallBack));
        ads->onRewardInterrupt.Add(Delegate<>(this, &MyAds::RewardInterruptCallBack));
        ads->onRewardClose.Add(Delegate<>(this, &MyAds::RewardEndCallBack));
        ads->onRewardDisplayFailed.Add(Delegate<>(this, &MyAds::RewardEndCallBack));
        ads->onInterstitialClose.Add(Delegate<>(this, &MyAds::InterstitialCloseCallBack));
        ads->onInterstitialClick.Add(Delegate<>(this, &MyAds::ClickInterstitialAds));
        ads->onRewardClick.Add(Delegate<>(this, &MyAds::ClickRewardAds));
        ads->onBannerClick.Add(Delegate<>(this, &MyAds::ClickBannerAds));
        subscribed_ = true;
    }
    const configJson& config = Config();
    // Each switch is on only for exactly 1; any other number means off.
    _showAds = config.ad_version == 1;
    _showRewardAds = config.ad_reward == 1;
    _showBanner = config.ad_banner == 1;
    _showInterAds = config.ad_interstitial == 1;
    _interAdsTime = static_cast<float>(config.interAdsTime);
}

void MyAds::SetRewardHandler(ERewardAdsCallBack kind, std::function<void()> grant) {
    if (grant) grants_[kind] = std::move(grant);
    else grants_.erase(kind);
}

// An empty location also decides the grant: RewardRewardedCallBack looks for a handler only when
// this text is not empty.
const char* MyAds::Location(ERewardAdsCallBack kind) {
    switch (kind) {
        case ERewardAdsCallBack::UpFurLevel: return "furnish";
        case ERewardAdsCallBack::UpNpcLevel: return "employee";
        case ERewardAdsCallBack::UpFoodLevel: return "menu";
        case ERewardAdsCallBack::ExtraCard: return "draw_card";
        // The extra-reward pop-up's money heap, taken for an advert.
        case ERewardAdsCallBack::MoneyHeap: return "scene_cash";
        default: return "";
    }
}

void MyAds::OnShowRewardAds(ERewardAdsCallBack type, const Card* card) {
    // The bypass takes the same path as a real reward. Pending is set so that the callback accepts
    // the call, and the callback still checks the remote switches itself.
    if (Bypassed()) {
        _rewardCard = card ? std::optional<Card>(*card) : std::nullopt;
        AdsCallBack = type;
        rewardPending_ = true;
        RewardRewardedCallBack();
        rewardPending_ = false;  // switched off remotely: nothing was granted, nothing waits
        return;
    }
    if (!RewardAllowed()) return;
    ColorDebug::LogByGray("请求激励广告");
    // The card is copied because the reward comes later, when the caller's pointer may no longer
    // be valid.
    _rewardCard = card ? std::optional<Card>(*card) : std::nullopt;
    AdsCallBack = type;
    // A reward still pending from an earlier advert is the earlier advert's: it is not carried over.
    rewardPending_ = false;
    const char* location = Location(type);
    // The request is reported before readiness is known, so it is logged even when no advert can
    // be shown.
    if (*location) TDAnalytic::RequestRewardAds(location, card, true);
    AdsManager* ads = AdsManager::inst();
    // The chain stops at the first failure, so a missing bridge, no ready advert or a refused show
    // leaves nothing pending.
    if (ads && ads->IsRewardedAdReady() && ads->OnShowRewardedAd()) rewardPending_ = true;
}

void MyAds::RewardRewardedCallBack() {
    if (!RewardAllowed()) return;
    if (!rewardPending_) {
        Fun::LogWarning("MyAds: a reward message without a pending rewarded advert was ignored");
        return;
    }
    // Cleared before the grant runs, so a repeated reward message, even one raised from inside the
    // grant, finds nothing pending.
    rewardPending_ = false;
    ColorDebug::LogByGray("激励广告奖励回调");
    const char* location = Location(AdsCallBack);
    if (*location) {
        auto it = grants_.find(AdsCallBack);
        if (it != grants_.end() && it->second) {
            const auto grant = it->second;  // the grant may replace its own registration
            grant();
        } else {
            Fun::LogWarning(std::string("MyAds: no screen takes the reward of ") + location + "; nothing granted");
        }
        TDAnalytic::CloseRewardAds(location, _rewardCard ? &*_rewardCard : nullptr, true);
    }
    // Counted whether or not a handler took the reward, and also for kinds without a location.
    if (GameData* data = GameData::Instance()) data->RefreshRewardAdsCount(1);
}

void MyAds::RewardInterruptCallBack() {
    if (!RewardAllowed()) return;
    const bool wasPending = rewardPending_;
    rewardPending_ = false;
    ColorDebug::LogByGray("激励广告奖励中途关闭回调");
    // An interrupt after the reward or a second one is the same advert: counted once.
    if (wasPending)
        if (GameData* data = GameData::Instance()) data->RefreshRewardAdsCount(1);
}

// Counts nothing, unlike the interrupt: a close that follows a reward belongs to an advert already
// counted.
void MyAds::RewardEndCallBack() { rewardPending_ = false; }

void MyAds::OnShowInterstitialAds(const std::string& location) {
    // The close handler runs at once, so where interstitials are allowed the count, the analytics
    // and the interval timer move on as if an advert had been shown.
    if (Bypassed()) {
        InterstitialCloseCallBack();
        return;
    }
    if (!InterAllowed()) return;
    // The time compared is set when an interstitial closes, not by rewarded adverts. It starts at
    // 0, so the first interstitial waits too: with an interval of 120, a call at 100 seconds is
    // refused and one at 120 goes on.
    if (engine::Time::time() - _preRewardTime < _interAdsTime) return;
    const UserData* user = UserData::inst().get();
    // drawCard() must exceed interCardNum here, while the banner already accepts a value equal to
    // bannerCard.
    if (!user || user->drawCard() <= Config().interCardNum) return;
    ColorDebug::LogByGray("展示插屏");
    TDAnalytic::RequestInterstitalAds(location);
    if (AdsManager* ads = AdsManager::inst(); ads && ads->IsInterstialAdReady()) ads->OnShowInterstitalAd();
}

void MyAds::InterstitialCloseCallBack() {
    if (!InterAllowed()) return;
    ColorDebug::LogByGray("插屏广告关闭回调");
    _preRewardTime = engine::Time::time();
    TDAnalytic::CloseInterstitalAds();
    if (GameData* data = GameData::Instance()) data->RefreshInterAdsCount(1);
}

void MyAds::ClickInterstitialAds() { ColorDebug::LogByGray("点击插屏广告回调"); }
void MyAds::ClickRewardAds() { ColorDebug::LogByGray("点击激励广告回调"); }
void MyAds::ClickBannerAds() { ColorDebug::LogByGray("点击Banner广告回调"); }

void MyAds::ShowBannerAds() {
    if (!isVideoPlayerAdsOn || !_showBanner || _gameOpenBanner) return;
    const UserData* user = UserData::inst().get();
    if (!user || user->drawCard() < Config().bannerCard) return;
    AdsManager* ads = AdsManager::Ensure();
    if (!ads) return;
    ads->OnShowBanner(false);
    // HideBannerAds leaves this flag set, so a later ShowBannerAds does not bring a hidden banner
    // back.
    _gameOpenBanner = true;
    ColorDebug::LogByRed("========开启Banner========");
}

void MyAds::HideBannerAds() {
    if (!_gameOpenBanner) return;
    if (AdsManager* ads = AdsManager::inst()) ads->OnHideBanner();
}

bool MyAds::HasKeyEvents() const { return !Config().keyEvents.empty(); }

void MyAds::OnAdRevenue(float amount) {
    UserData* data = UserData::inst().get();
    const DB* db = DB::inst();
    if (!data || !db || !db->user) return;
    // Only revenue from the day of registration counts. Calendar days are compared, not 24 hours:
    // registered at 23:50 and logged in at 00:10 is already another day.
    if (!SameDay(db->user->logindate(), db->user->regtime())) return;
    float total = data->first_AdRevenue();
    // A refused amount ends the call here, so neither the stored total nor the milestones see it.
    if (!AddFinite(total, amount)) return;
    data->SetFirst_AdRevenue(total);
    struct Step {
        float threshold;
        OnlyOnceKey key;
        const char* name;
    };
    // The steps are tested independently, so one amount can pass several: a total going from 0.28
    // to 0.37 sends the 0.30 and 0.35 events and leaves 0.40 for later. OnlyOnce keeps a step from
    // being sent again.
    for (const Step& step : {Step{0.30f, OnlyOnceKey::LTV0_30, "LTV0_30"}, Step{0.35f, OnlyOnceKey::LTV0_35, "LTV0_35"},
                             Step{0.40f, OnlyOnceKey::LTV0_40, "LTV0_40"}}) {
        if (total >= step.threshold && !OnlyOnce::get(step.key)) {
            FBAnalytic::SetFBAnalytic(step.name, AnalyticsParams{});
            OnlyOnce::set(step.key);
        }
    }
}

bool MyAds::PastWindow(const KeyEventData& rule) {
    const UserData* data = UserData::inst().get();
    if (!data) return true;
    const auto end = data->regTime().AddSeconds(static_cast<double>(rule.argm) * 3600.0);
    // When no end date can be computed the window counts as past and the rule stays silent. The
    // exact end is still inside: with argm 24, that is 86400 seconds after registration.
    return !end || Fun::GetServerDate() > *end;
}

bool MyAds::Fired(const std::string& key) { return CFunc::PPGetInt("keyevent_" + key) == 1; }

void MyAds::Fire(const std::string& key, const KeyEventData& rule) {
    // "zhuce" and "goumai" select the register and purchase calls, the latter with fixed
    // arguments; other non-empty names go out as custom events. The three names of a rule are
    // independent, so one rule can send several events.
    if (rule.jlname == "zhuce") TAManager::JLOnEventRegister();
    else if (rule.jlname == "goumai") TAManager::JLOnEventPurchase("gift", "flower", "008", 1, "wechat", "¥", true, 1);
    else if (!rule.jlname.empty()) TAManager::JLOnCustomEvent(rule.jlname);
    if (!rule.tenjinname.empty()) TAManager::TenjinOnCustomEvent(rule.tenjinname);
    if (!rule.fbname.empty())
        if (TAManager* ta = TAManager::inst()) ta->FBLogEvent(rule.fbname, AnalyticsParams{});
    // Fired() reads this mark, so the rule does not fire again. It is written even when all three
    // names are empty.
    CFunc::PPSetInt("keyevent_" + key, 1);
}

void MyAds::OnImpression(std::string_view adtype, float ecpm) {
    UserData* data = UserData::inst().get();
    if (!data) return;
    float total = data->totalLtv();
    if (!AddFinite(total, ecpm)) return;
    // Stored before the rules are checked, so this impression counts towards the thresholds it is
    // tested against.
    data->SetTotalLtv(total);
    ColorDebug::LogByGray("totalltv===" + Num(total));
    for (const auto& [key, rule] : Config().keyEvents) {
        // The key's prefix selects the kind of rule: "ltv" rules compare the running total here,
        // "reward" and "inter" rules go through ApplyEcpmRules.
        if (!StartsWithNoCase(key, "ltv") || Fired(key) || PastWindow(rule)) continue;
        if (total < static_cast<float>(rule.argx)) continue;
        Fire(key, rule);
    }
    if (adtype == "reward") ApplyEcpmRules("reward", ecpm);
    else if (adtype == "inter") ApplyEcpmRules("inter", ecpm);
}

// Relies on OnImpression having found the player data already; the pointer is used below without a
// test.
void MyAds::ApplyEcpmRules(std::string_view kind, float ecpm) {
    UserData* data = UserData::inst().get();
    std::vector<std::pair<std::string, KeyEventData>> pending;
    for (const auto& [key, rule] : Config().keyEvents)
        if (StartsWithNoCase(key, kind) && !Fired(key) && !PastWindow(rule)) pending.emplace_back(key, rule);
    // With no open rule the sample is not stored, so the list stops growing once the matching
    // rules have fired or run out of time.
    if (pending.empty()) return;
    const bool reward = kind == "reward";
    std::vector<float> samples = reward ? data->totalRewardEcpm() : data->totalInterEcpm();
    samples.push_back(ecpm);
    if (reward) data->SetTotalRewardEcpm(samples);
    else data->SetTotalInterEcpm(samples);
    std::string joined;
    for (std::size_t i = 0; i < samples.size(); ++i) joined += (i ? "," : "") + Num(samples[i]);
    ColorDebug::LogByGray((reward ? "totalRewardEcpm===" : "totalInterEcpm===") + joined);
    const long long count = static_cast<long long>(samples.size());
    for (const auto& [key, rule] : pending) {
        if (count < rule.argx) continue;
        // "rand" judges all samples so far; otherwise argn fixes how many, taken from the oldest
        // end of the list and not from the latest.
        const long long n = rule.argntype == "rand" ? count : rule.argn;
        // An n of 0 or less must be skipped: the average would divide by zero, and the other test
        // would pass without looking at a sample.
        if (count < n || n <= 0) continue;
        bool fires = false;
        // With samples 5, 1, 9, argx 3, argn 2 and argy 3, the average of the first two is 3 and
        // the rule fires. Under the other test it does not, since each of the two must reach 3 and
        // the second is 1.
        if (rule.argytype == "avg") {
            float sum = 0.0f;
            for (long long i = 0; i < n; ++i) sum += samples[static_cast<std::size_t>(i)];
            const float avg = sum / static_cast<float>(n);
            ColorDebug::LogByGray((reward ? "rewardecpmavg===" : "interecpmavg===") + Num(sum) + "===" +
                                  std::to_string(n) + "===" + Num(avg));
            fires = avg >= static_cast<float>(rule.argy);
        } else {
            fires = true;
            for (long long i = 0; i < n; ++i)
                if (samples[static_cast<std::size_t>(i)] < static_cast<float>(rule.argy)) fires = false;
        }
        if (fires) Fire(key, rule);
    }
}
