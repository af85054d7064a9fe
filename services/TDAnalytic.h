#pragma once

#include <string>
#include <string_view>

#include "data/RunState.h"
#include "services/AnalyticsParams.h"

class Card;

// The analytics event catalogue: the user properties and the tracked events, each built in one
// shared parameter map (cleared for every report, main thread only) in a fixed member order and
// sent through TAManager. Nothing is sent before TAManager is registered. Many operations are
// hooks the game calls at meaningful moments that send nothing.
class TDAnalytic {
public:
    // The root object's start time and last pause length; the root binds them (0 when unbound).

    // ---- User properties ----
    // login_time, current_version, cashnum, diamond, time_sum, reward_sum, interstital_sum, ab_view.
    static void SetUserProperties();
    // For a new player only: reg_time, install_version.
    static void SetUserPropertiesOnce();

    // ---- Tracked events ----
    // Marks this run as serving a new player and sends "NewPlayer".
    static void NewPlayer();
    // "Game_Start" with the seconds since the root's start.
    static void EnterGame();
    static void CompleteGuide(std::string_view step);
    static void EnterDrawCard();
    static void ChooseCard(const Card* card);
    // A missing card leaves the card members out.
    static void RequestRewardAds(std::string_view location, const Card* card, bool result);
    static void CloseRewardAds(std::string_view location, const Card* card, bool result);
    static void RequestInterstitalAds(std::string_view location);
    static void CloseInterstitalAds();
    static void ReportUserEvaluation(int starCount);
    static void ServeGuestCount(int income, std::string_view foodName);
    static void ReportGuestError();
    static void SetTDAnalytic(std::string_view name, const AnalyticsParams& properties);

    // ---- Hooks that send nothing ----
    static void EnterLevel() {}
    static void RewardFail(std::string_view) {}
    static void GetOfflineIncome(int, bool, int) {}
    static void ClickGoldPig(int, int, bool) {}
    static void ShowSceneReward(std::string_view) {}
    static void ClickSceneReward(std::string_view) {}
    static void FirstEnterScene() {}
    // Once per 300 counted seconds of play.
    static void ReportGameData() {}
    static void RestaurantOpen() {}
    static void FinishLevel() {}
    static void FinishPanelClick() {}
    static void BuyFurniture(std::string_view, int, bool) {}
    static void OpenRewardBox(int) {}
    static void ChangeFurnish(int) {}
    static void FurnishClick(int, std::string_view, std::string_view, bool) {}
    static void ShowNpcUpgradeUI(std::string_view) {}
    static void NpcUpgrade(std::string_view, std::string_view, int, bool) {}
    static void FuritureUpgrade(std::string_view, int, bool) {}
    static void ShowMenuUpgradeUI() {}
    static void ClickMenuUpgrade(std::string_view, int, bool) {}

    // The run's flags (RunState::analyticsNewPlayer, interAdsLocation).
    static bool isNewPlayer() { return RunState::Current().analyticsNewPlayer; }
    static const std::string& interAdsLocation() { return RunState::Current().interAdsLocation; }
    // A new run has met no new player and no interstitial yet.
    static void ResetNewPlayer();

private:
    // "scene" when a restaurant is loaded.
    static void AddScene();
    static void AddCard(const Card* card, bool withLevel);
    static void AdvertEvent(std::string_view eventName, std::string_view location, const Card* card, bool result);
    static void Track(std::string_view eventName);

    static inline AnalyticsParams _tempDic;
};
