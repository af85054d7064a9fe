#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Delegate.h"
#include "engine/native/NativeClass.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

// The only door to the native advert manager. Show, hide and readiness requests go out as static
// calls; the native layer answers by messages to this component's object ("Callback" with an
// event name, "ImpressionCallback", "OnAdRevenuePaid", "SaveMediaOK"), which become the events
// below. It keeps the full-screen show flags and the banner position, hides the banner while a
// full-screen advert plays and shows it again afterwards. The rules (when to ask, what a reward
// grants) are MyAds'.
class AdsManager : public engine::Component {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.ads.AdsManager";
    // The object the native layer addresses.
    static constexpr const char* kObjectName = "AdsManager";

    // A callback any part may add handlers to; a handler already there is not added twice.
    class Event {
    public:
        void Add(Delegate<> handler);
        void Remove(const Delegate<>& handler);
        bool empty() const { return handlers_.empty(); }
        void Invoke() const;

    private:
        std::vector<Delegate<>> handlers_;
    };

    static AdsManager* inst() { return _inst.Get(); }
    // The registered bridge, else one made on an object that survives scene loads.
    static AdsManager* Ensure();

    void Awake() override;
    void OnDestroy() override;

    // ---- Messages of the native layer ----
    void Callback(const std::string& name);
    void ImpressionCallback(const std::string& data);
    void OnAdRevenuePaid(const std::string& msg);
    void SaveMediaOK() {}

    // ---- Calls into the native layer ----
    void StartAdLoad();
    void OnShowBanner(bool istop);
    void OnHideBanner();
    // True at once, without asking, while adverts are off for video recording.
    bool IsInterstialAdReady();
    bool IsRewardedAdReady();
    // Each shows only when ready; true when the show was asked of the native layer.
    bool OnShowInterstitalAd();
    bool OnShowRewardedAd();
    void OnShowMrec();
    void OnHideMrec();
    void OnShowNativeAd();
    void OnHideNativeAd();
    void ShowMediationDebugger();
    void ShowAppOpen();

    bool IsShowAd() const { return isInterShow || isRewardShow; }
    bool IsAdsInited() const { return isAdsInited; }
    bool IsAppOpenLoaded() const { return isAppOpenLoaded; }

    Event onInitAdsSucceed, onInitAdsFailed;
    Event onBannerClick, onBannerDisplayed, onBannerDisplayFailed, onBannerLoaded;
    Event onInterstitialClick, onInterstitialClose, onInterstitialDisplayed, onInterstitialDisplayFailed;
    Event onIntersPageClick, onIntersPageClose, onIntersPageDisplayed, onIntersPageDisplayFailed;
    Event onNativeClick, onNativeClose;
    Event onRewardClick, onRewardClose, onRewardInterrupt, onRewardRewarded, onRewardDisplayed,
        onRewardDisplayFailed;
    Event onAppOpenLoaded, onAppOpenHidden;
    // Every raw impression report, before it is read.
    std::vector<std::function<void(const std::string&)>> onImpressionDataCallBack;

    bool isInterShow = false;
    bool isRewardShow = false;
    bool isAdsInited = false;
    bool isAppOpenLoaded = false;
    int bannerState = 0;  // 0 none, 1 top, 2 bottom
    int tempState = 0;    // banner to show again after a full-screen advert: 0 none, 1 top, 2 bottom

private:
    void RestoreBanner();

    engine::NativeClass ajc{kClassName};
    static inline engine::Handle<AdsManager> _inst;
};
