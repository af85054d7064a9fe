#pragma once

#include <string>
#include <string_view>

class Card;

// The analytics event catalogue. Here only the calls of the player state, the economy and the
// advert rules.
class TDAnalytic {
public:
    // Marks this run as serving a new player and sends the event "NewPlayer".
    static void NewPlayer();
    // For a new player only: the once-only properties "reg_time" and "install_version".
    static void SetUserPropertiesOnce();
    // Once per 300 counted seconds of play; sends nothing.
    static void ReportGameData() {}

    // Adverts: "Reward_Trigger" / "Reward_Close" with the location and the card (may be null),
    // "Interstital_Trigger" (remembers the location) and "Interstital_Close" with that location.
    static void RequestRewardAds(std::string_view location, const Card* card, bool result);
    static void CloseRewardAds(std::string_view location, const Card* card, bool result);
    static void RequestInterstitalAds(std::string_view location);
    static void CloseInterstitalAds();
    // An advertising-network conversion event without parameters (the revenue milestones).
    static void ConversionEvent(std::string_view name);
    // The attribution hooks of a revenue milestone: log lines only.
    static void Attribution(std::string_view jlname, std::string_view tenjinname);

    static bool isNewPlayer() { return newPlayer_; }
    // A new run: no new player met yet, no interstitial location.
    static void ResetNewPlayer() {
        newPlayer_ = false;
        _interAdsLocation.clear();
    }

private:
    static inline bool newPlayer_ = false;
    static inline std::string _interAdsLocation;
};
