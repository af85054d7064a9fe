#pragma once

#include <cstdint>
#include <string>

#include "engine/native/NativeStandIn.h"

namespace platform {

// Stand-in for the app's native advert manager. It answers the advert bridge's static calls and
// plays adverts out on the engine's unscaled clock (adverts run while the game is paused), sending
// the native layer's messages to the receiver object: "Callback" with an event name,
// "ImpressionCallback" with the JSON of one impression and "OnAdRevenuePaid" with one paid revenue.
//
// Flow: the class loads at its first bind or call and starts the initialisation; after initDelay it sends
// "INIT_SUCCEED" (or "INIT_FAIL"). "StartAdLoad" loads one rewarded advert and one interstitial;
// each load takes loadDelay and fills or not (fill setting); a load that did not fill is tried again
// after retryDelay. A show of a loaded advert sends "..._DISPLAYED" plus its impression and revenue
// after displayDelay, then after showDuration "REWARD_REWARDED" and "REWARD_CLOSE" (or
// "REWARD_INTERRUPT" when the player is set to quit early) or "INTERSTITIAL_CLOSE"; the advert is
// then used up and the next one loads. A show with nothing loaded sends "..._DISPLAYFAILED" at once.
// "OnShowBanner" loads the banner when needed ("BANNER_LOADED", or "BANNER_DISPLAYFAILED" when it
// does not fill) and shows it ("BANNER_DISPLAYED"). The other methods are only recorded.
// Fill (always, never, random through engine::Random), every delay, an interrupt, a display
// failure and a duplicate reward message are settings, so tests script the native side.
class NativeAdsManager : public engine::NativeStandIn {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.ads.AdsManager";

    enum class Fill { Always, Never, Random };
    enum class InitResult { Succeed, Fail, Silent };  // Silent: never answers
    enum class RewardEnd { Rewarded, Interrupted };

    // One advert format.
    struct Unit {
        Fill fill = Fill::Always;
        float fillChance = 1.0f;    // for Fill::Random, drawn from engine::Random at each load
        double loadDelay = 1.0;     // seconds from the load request to loaded (or no fill)
        double retryDelay = 10.0;   // after a load that did not fill; <= 0: no retry
        double displayDelay = 0.0;  // from the show call to displayed
        double showDuration = 5.0;  // from displayed to closed
        double ecpm = 10.0;         // reported per impression; the revenue is ecpm / 1000
        std::string networkName = "StandIn";
        std::string placementId;
    };

    struct Settings {
        // The scene object that carries the game's advert bridge; the scene names it, so the
        // native side is told the name, like any other setting of the app.
        std::string receiver = "AdsManager";
        InitResult init = InitResult::Succeed;
        double initDelay = 0.5;
        Unit rewarded;
        Unit interstitial;
        Unit banner;
        RewardEnd rewardEnd = RewardEnd::Rewarded;
        // Scripted faults of a full-screen show: a loaded advert that fails to display
        // ("..._DISPLAYFAILED" instead of playing; it stays loaded), and a reward sent twice.
        bool displayFails = false;
        bool duplicateReward = false;
        bool reloadAfterShow = true;
        std::string scenes;  // the "scenes" member of impression reports
    };

    NativeAdsManager();

    Settings& settings() { return settings_; }

    bool initialized() const { return initialized_; }
    bool rewardedReady() const { return rewarded_ == State::Ready; }
    bool interstitialReady() const { return interstitial_ == State::Ready; }
    bool showingFullScreen() const { return rewarded_ == State::Showing || interstitial_ == State::Showing; }
    bool bannerLoaded() const { return banner_ == State::Ready; }
    bool bannerVisible() const { return bannerVisible_; }
    bool bannerTop() const { return bannerTop_; }

    // By hand, for tests and tools: answer the initialisation now, or send any message now.
    void Initialize(bool succeed);
    void SendCallback(const std::string& event) const;
    void SendImpression(const std::string& json) const;
    void SendRevenue(const std::string& text) const;

    // The impression and revenue texts of one advert of a kind ("reward", "inter", "banner").
    std::string ImpressionJson(const std::string& adtype, const Unit& unit) const;
    static std::string RevenueText(const std::string& adtype, const Unit& unit);

    void OnLoaded() override;

private:
    enum class State { Idle, Loading, Ready, Showing };
    enum class Kind { Rewarded, Interstitial, Banner };

    Unit& UnitOf(Kind kind);
    State& StateOf(Kind kind);
    static const char* AdType(Kind kind);
    static const char* EventPrefix(Kind kind);

    void StartAdLoad();
    void Load(Kind kind);
    void FinishLoad(Kind kind);
    bool Fills(const Unit& unit) const;
    void Show(Kind kind);
    void Displayed(Kind kind);
    void Ended(Kind kind);
    void ShowBanner(bool top);
    void HideBanner();
    void BannerDisplayed(std::uint64_t showId);

    Settings settings_;
    bool initialized_ = false;
    State rewarded_ = State::Idle;
    State interstitial_ = State::Idle;
    State banner_ = State::Idle;
    bool bannerVisible_ = false;
    bool bannerTop_ = false;
    std::uint64_t bannerShowId_ = 0;
};

}  // namespace platform
