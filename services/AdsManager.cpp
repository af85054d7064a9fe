/*
 * Turns the advert manager's native messages into events, and game requests into static native
 * calls. Callback matches an event name, updates the matching flag where there is one, then runs
 * that event's handlers. bannerState and tempState tie the two directions together: a full-screen
 * show moves the banner's position into tempState, and RestoreBanner puts it back on later close
 * or failure events. Impression and revenue reports take their own paths, are checked for a usable
 * amount and end in MyAds when its rules exist.
 */
#include "services/AdsManager.h"

#include <algorithm>
#include <cstddef>

#include "core/Fun.h"
#include "data/UserData.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "services/AdImpressionData.h"
#include "services/MyAds.h"

namespace {
// Runs during static initialisation and ties each message name to its method. The native side
// addresses these methods by text, so renaming a string here cuts that path even though the code
// still compiles.
const bool registered = engine::TypeRegistry::Register<AdsManager>("AdsManager")
                            .Message("Callback", &AdsManager::Callback)
                            .Message("ImpressionCallback", &AdsManager::ImpressionCallback)
                            .Message("OnAdRevenuePaid", &AdsManager::OnAdRevenuePaid)
                            .Message("SaveMediaOK", &AdsManager::SaveMediaOK)
                            .Done();

// The video-recording switch of the rules; on while there are no rules yet.
bool VideoAdsOn() {
    const MyAds* rules = MyAds::Existing();
    return !rules || rules->isVideoPlayerAdsOn;
}
}  // namespace

// Empty handlers are refused here, which is why Invoke can call each entry without testing it.
void AdsManager::Event::Add(Delegate<> handler) {
    if (!handler || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) return;
    handlers_.push_back(std::move(handler));
}

// One erase is enough because Add never stores an equal handler twice; removing a handler that is
// not in the list does nothing.
void AdsManager::Event::Remove(const Delegate<>& handler) {
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it != handlers_.end()) handlers_.erase(it);
}

void AdsManager::Event::Invoke() const {
    // A handler may add or remove handlers: the list as it was when the event came runs.
    const std::vector<Delegate<>> handlers = handlers_;
    // Working on the copy means a handler removed during this loop still runs this once, and one
    // added during it first runs at the next event.
    for (const auto& h : handlers) h();
}

AdsManager* AdsManager::Ensure() {
    if (AdsManager* existing = inst()) return existing;
    engine::SceneObject* host = engine::SceneObject::Create(kObjectName);
    engine::SceneObject::DontDestroyOnLoad(host);
    return host->AddComponent<AdsManager>();
}

// The native class was bound when the component was made; its load starts the initialisation.
void AdsManager::Awake() { _inst = this; }

// Awake overwrites the registration without asking, so a second bridge takes over from the first.
// The comparison keeps the destruction of the older one from clearing the newer.
void AdsManager::OnDestroy() {
    if (_inst.Get() == this) _inst.Reset();
}

void AdsManager::Callback(const std::string& name) {
    // Event names are short; a longer text is not an event and is not copied into the log whole.
    constexpr std::size_t kLoggedName = 48;
    if (name.size() <= kLoggedName) {
        Fun::Log("AdsManager===Callback===" + name);
    } else {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so no character is split. For a
        // three-byte character at bytes 47 to 49, byte 48 is a continuation, so the cut moves to
        // 47 and the whole character is left out.
        std::size_t cut = kLoggedName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        Fun::Log("AdsManager===Callback===" + name.substr(0, cut) + "...(" + std::to_string(name.size()) + " bytes)");
    }
    if (name == "INIT_SUCCEED") {
        // The flag is set before the handlers run, so a handler that asks IsAdsInited() already
        // gets true. Loading is requested after they have all returned.
        isAdsInited = true;
        onInitAdsSucceed.Invoke();
        StartAdLoad();
    } else if (name == "INIT_FAIL") {
        isAdsInited = false;
        onInitAdsFailed.Invoke();
    } else if (name == "BANNER_DISPLAYED") {
        onBannerDisplayed.Invoke();
    } else if (name == "BANNER_DISPLAYFAILED") {
        onBannerDisplayFailed.Invoke();
    } else if (name == "BANNER_CLICK") {
        onBannerClick.Invoke();
    } else if (name == "BANNER_LOADED") {
        onBannerLoaded.Invoke();
    } else if (name == "INTERSTITIAL_DISPLAYED") {
        onInterstitialDisplayed.Invoke();
    } else if (name == "INTERSTITIAL_DISPLAYFAILED") {
        // Cleared ahead of the handlers so that IsShowAd() no longer counts this advert while they
        // run; the banner returns after them. The close branch keeps the same order.
        isInterShow = false;
        onInterstitialDisplayFailed.Invoke();
        RestoreBanner();
    } else if (name == "INTERSTITIAL_CLICK") {
        onInterstitialClick.Invoke();
    } else if (name == "INTERSTITIAL_CLOSE") {
        isInterShow = false;
        onInterstitialClose.Invoke();
        RestoreBanner();
    } else if (name == "REWARD_DISPLAYED") {
        onRewardDisplayed.Invoke();
    } else if (name == "REWARD_DISPLAYFAILED") {
        isRewardShow = false;
        onRewardDisplayFailed.Invoke();
        RestoreBanner();
    } else if (name == "REWARD_CLOSE") {
        isRewardShow = false;
        onRewardClose.Invoke();
        RestoreBanner();
    } else if (name == "REWARD_INTERRUPT") {
        isRewardShow = false;
        onRewardInterrupt.Invoke();
    } else if (name == "REWARD_REWARDED") {
        onRewardRewarded.Invoke();
    } else if (name == "REWARD_CLICK") {
        onRewardClick.Invoke();
    } else if (name == "NATIVE_CLICK") {
        onNativeClick.Invoke();
    } else if (name == "NATIVE_CLOSE") {
        onNativeClose.Invoke();
    } else if (name == "INTERSPAGE_DISPLAYED") {
        onIntersPageDisplayed.Invoke();
    } else if (name == "INTERSPAGE_DISPLAYFAILED") {
        onIntersPageDisplayFailed.Invoke();
    } else if (name == "INTERSPAGE_CLOSE") {
        onIntersPageClose.Invoke();
    } else if (name == "INTERSPAGE_CLICK") {
        onIntersPageClick.Invoke();
    } else if (name == "APPOPEN_LOADED") {
        isAppOpenLoaded = true;
        onAppOpenLoaded.Invoke();
    } else if (name == "APPOPEN_HIDDEN") {
        isAppOpenLoaded = false;
        onAppOpenHidden.Invoke();
    }
}

// Position 1 becomes OnShowBanner(true) and position 2 OnShowBanner(false). That call sets
// tempState back to 0, so a second restore for the same advert does nothing.
void AdsManager::RestoreBanner() {
    if (tempState >= 1) OnShowBanner(tempState == 1);
}

void AdsManager::ImpressionCallback(const std::string& data) {
    // Raw listeners get every report first, even one that the checks below drop.
    for (const auto& handler : onImpressionDataCallBack)
        if (handler) handler(data);
    if (!UserData::inst()) return;
    MyAds* rules = MyAds::Existing();
    if (!rules || !rules->HasKeyEvents()) return;
    // A cheap text search that spares parsing; a report without this word is dropped without a
    // warning, unlike a malformed one.
    if (data.find("adtype") == std::string::npos) return;
    const auto impression = AdImpressionData::Parse(data);
    // The report itself is never logged: it is the advert network's, not ours.
    if (!impression) {
        Fun::LogWarning("AdsManager: an impression report that is not a JSON record was ignored");
        return;
    }
    // The match is exact, so a report of another kind, such as a banner's, ends here silently and
    // never reaches the rules.
    if (impression->adtype != "reward" && impression->adtype != "inter") return;
    const auto ecpm = AdImpressionData::ParseAmount(impression->ecpm);
    if (!ecpm) {
        Fun::LogWarning("AdsManager: an impression whose eCPM is not a finite, non-negative number was ignored");
        return;
    }
    rules->OnImpression(impression->adtype, *ecpm);
}

// Splits the message at commas and takes the second non-empty field as the amount. Empty fields
// are skipped, so "a,,0.5" gives "a" and "0.5" and the amount is 0.5, while ",0.5" has a single
// field and is ignored. The views point into msg and are valid only during this call.
void AdsManager::OnAdRevenuePaid(const std::string& msg) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The bound includes msg.size() so that the last field, which has no comma after it, is
    // handled by the same code; start then becomes size + 1 and the loop ends.
    while (start <= msg.size()) {
        std::size_t comma = msg.find(',', start);
        if (comma == std::string::npos) comma = msg.size();
        if (comma > start) fields.emplace_back(msg.data() + start, comma - start);
        start = comma + 1;
    }
    if (fields.size() < 2) {
        Fun::LogWarning("AdsManager: a revenue report without an amount was ignored");
        return;
    }
    const auto amount = AdImpressionData::ParseAmount(fields[1]);
    if (!amount) {
        Fun::LogWarning("AdsManager: a revenue report whose amount is not a finite, non-negative number was ignored");
        return;
    }
    if (MyAds* rules = MyAds::Existing()) rules->OnAdRevenue(*amount);
}

void AdsManager::StartAdLoad() { ajc.CallStatic("StartAdLoad"); }

// An explicit show replaces any remembered position, hence the reset of tempState.
void AdsManager::OnShowBanner(bool istop) {
    bannerState = istop ? 1 : 2;
    tempState = 0;
    ajc.CallStatic("OnShowBanner", istop);
}

void AdsManager::OnHideBanner() {
    // The position has to be copied before it is zeroed. Calling this with no banner up would
    // write 0 over a remembered position, which is why the full-screen shows test bannerState
    // first.
    tempState = bannerState;
    bannerState = 0;
    ajc.CallStatic("OnHideBanner");
}

// While adverts are off for recording a video, readiness answers true so that every button
// goes on to the rules, which grant at once.
bool AdsManager::IsInterstialAdReady() {
    if (!VideoAdsOn()) return true;
    return ajc.CallStatic<bool>("IsInterstialAdReady");
}

bool AdsManager::IsRewardedAdReady() {
    if (!VideoAdsOn()) return true;
    return ajc.CallStatic<bool>("IsRewardedAdReady");
}

bool AdsManager::OnShowInterstitalAd() {
    if (!IsInterstialAdReady()) return false;
    if (bannerState > 0) OnHideBanner();
    // Set before the native call, so a failure or close event that arrives while the call runs is
    // not overwritten by a late true.
    isInterShow = true;
    ajc.CallStatic("OnShowInterstitalAd");
    return true;
}

bool AdsManager::OnShowRewardedAd() {
    if (!IsRewardedAdReady()) return false;
    if (bannerState > 0) OnHideBanner();
    isRewardShow = true;
    ajc.CallStatic("OnShowRewardedAd");
    return true;
}

void AdsManager::OnShowMrec() { ajc.CallStatic("OnShowMrec"); }
void AdsManager::OnHideMrec() { ajc.CallStatic("OnHideMrec"); }
void AdsManager::OnShowNativeAd() { ajc.CallStatic("OnShowNativeAd"); }
void AdsManager::OnHideNativeAd() { ajc.CallStatic("OnHideNativeAd"); }
void AdsManager::ShowMediationDebugger() { ajc.CallStatic("ShowMediationDebugger"); }

// Makes no readiness check of its own; callers can ask IsAppOpenLoaded() first. The flag drops at
// once, so the same loaded advert is not reported as available again until the next
// APPOPEN_LOADED.
void AdsManager::ShowAppOpen() {
    isAppOpenLoaded = false;
    ajc.CallStatic("OnShowAppOpen");
}
