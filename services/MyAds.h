#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/LMonoSingleton.h"
#include "data/SceneCard.h"
#include "services/ERewardAdsCallBack.h"

class configJson;
class KeyEventData;

// The advert rules: when the game asks the bridge (AdsManager) for a rewarded advert, an
// interstitial or the banner, what a watched rewarded advert grants, and the revenue milestones
// the bridge hands on. Switches and thresholds come from the remote configuration.
//
// A reward is granted only while one is pending: a show asked of the native layer (or the
// bypass) makes it pending; the first "REWARD_REWARDED" grants and clears it, and an interrupt, a
// close or a display failure clears it. A second or stray reward message grants nothing.
class MyAds : public LMonoSingleton<MyAds> {
public:
    // The rules when they exist; never makes them.
    static MyAds* Existing();

    // Subscribes to the bridge (made when missing) and reads the remote switches.
    void Init();
    void Awake() override;
    void OnDestroy() override;

    // A rewarded advert for a reward kind; card may be null. Callers ask
    // AdsManager::IsRewardedAdReady first and show their own toast when none is ready.
    void OnShowRewardAds(ERewardAdsCallBack type, const Card* card);
    void OnShowInterstitialAds(const std::string& location);
    // The bottom banner, once per run of the app.
    void ShowBannerAds();
    void HideBannerAds();

    // What a watched advert of a kind grants; the requesting screen registers it (the furniture
    // detail panel 13, the staff list 14, the dish list 15, the card draw 16, the extra-reward
    // pop-up's money heap 11). Empty removes it.
    void SetRewardHandler(ERewardAdsCallBack kind, std::function<void()> grant);

    // ---- Bridge handlers ----
    void RewardRewardedCallBack();
    void RewardInterruptCallBack();
    // "REWARD_CLOSE" and "REWARD_DISPLAYFAILED": the advert is over; a reward that did not come
    // before this never will.
    void RewardEndCallBack();
    void InterstitialCloseCallBack();
    void ClickInterstitialAds();
    void ClickRewardAds();
    void ClickBannerAds();

    // ---- Revenue milestones (applied by the bridge) ----
    bool HasKeyEvents() const;
    // One paid revenue (finite, not negative).
    void OnAdRevenue(float amount);
    // One impression of "reward" or "inter" with its eCPM (finite, not negative).
    void OnImpression(std::string_view adtype, float ecpm);

    // The analytics location of a reward kind; empty for kinds without one.
    static const char* Location(ERewardAdsCallBack kind);
    bool rewardPending() const { return rewardPending_; }
    // Adverts are bypassed: rewards are granted at once, no advert is shown.
    bool Bypassed() const { return !isVideoPlayerAdsOn || !_adsSwitch; }

    ERewardAdsCallBack AdsCallBack = ERewardAdsCallBack::None;
    std::optional<Card> _rewardCard;
    bool _showAds = false;
    bool _showRewardAds = false;
    bool _showInterAds = false;
    bool _showBanner = false;
    float _interAdsTime = 120.0f;
    float _preRewardTime = 0.0f;
    // The video tool's switch: off shows no advert and grants at once. On at every start.
    bool isVideoPlayerAdsOn = true;
    // The developer test panel's advert switch; same meaning, on at every start.
    bool _adsSwitch = true;
    bool _gameOpenBanner = false;

private:
    static const configJson& Config();
    bool RewardAllowed() const { return _showAds && _showRewardAds; }
    bool InterAllowed() const { return _showAds && _showInterAds; }
    // Past the rule's window of argm hours after registration.
    static bool PastWindow(const KeyEventData& rule);
    static bool Fired(const std::string& key);
    static void Fire(const std::string& key, const KeyEventData& rule);
    void ApplyEcpmRules(std::string_view kind, float ecpm);

    static inline engine::Handle<MyAds> existing_;
    bool rewardPending_ = false;
    bool subscribed_ = false;
    std::map<ERewardAdsCallBack, std::function<void()>> grants_;
};
