/*
 * Builds analytics reports from the current game, player and run state and hands them to
 * TAManager. A report reads what it needs, clears the shared map, adds its members and sends them,
 * for events through Track. The clearing matters because the map keeps its contents after sending,
 * so a skipped clear would send the previous report's members along. SetTDAnalytic is the
 * exception: it sends the caller's map and leaves the shared one alone. The new-player flag and
 * the interstitial's location stay in the run state for later calls.
 */
#include "services/TDAnalytic.h"

#include "core/DateTime.h"
#include "data/ABData.h"
#include "data/Common.h"
#include "data/DeviceUtil.h"
#include "data/GameData.h"
#include "data/GameRootPort.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/SceneCard.h"
#include "data/UserData.h"
#include "engine/frame/Time.h"
#include "services/TAManager.h"

namespace {

std::string NowText() { return DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss"); }

// The economy's counters; 0 without a GameData.
struct Counters {
    int money = 0;
    int diamond = 0;
    float totalGameTime = 0.0f;
    int rewardAds = 0;
    int interAds = 0;
    int guests = 0;
    int cardNum = 0;
};

// Takes one snapshot for a report. With a GameData but no restaurant, money and cardNum stay 0
// while the other counters are real.
Counters ReadCounters() {
    Counters c;
    if (const GameData* data = GameData::Instance()) {
        // The restaurant's own counters only with a restaurant loaded: the lookup without one
        // is an error log, which would reach the crash report.
        if (RunState::Current().house.Get()) {
            c.money = data->Money();
            c.cardNum = data->CardNum();
        }
        c.diamond = data->_diamond;
        // Narrowed to the float that Counters carries, which holds whole numbers exactly only up
        // to 16,777,216.
        c.totalGameTime = static_cast<float>(data->_totalGameTime);
        c.rewardAds = data->_rewardAdsCount;
        c.interAds = data->_interAdsCount;
        c.guests = data->_guestCount;
    }
    return c;
}

}  // namespace

void TDAnalytic::ResetNewPlayer() {
    RunState::Current().analyticsNewPlayer = false;
    RunState::Current().interAdsLocation.clear();
    // The map outlives a run because it is static, so it is emptied along with the flags.
    _tempDic.Clear();
}

// Sends whatever the shared map holds at this moment and does not clear it. Without a registered
// TAManager the event is lost.
void TDAnalytic::Track(std::string_view eventName) {
    if (TAManager* ta = TAManager::inst()) ta->SetTrackEvent(eventName, _tempDic);
}

void TDAnalytic::AddScene() {
    // Asked only with a restaurant loaded, so the scene lookup logs no error.
    if (RunState::Current().house.Get()) _tempDic.Add("scene", Common::GetCurSceneName());
}

// Adds to the map without clearing it, so it has to come after the caller's Clear. The level is
// left out for a card just chosen and included for adverts.
void TDAnalytic::AddCard(const Card* card, bool withLevel) {
    if (!card) return;
    _tempDic.Add("card_name", card->name);
    _tempDic.Add("card_id", card->id);
    _tempDic.Add("card_rare", card->rare);
    _tempDic.Add("effect_num", card->num);
    if (withLevel) _tempDic.Add("level", card->LEVEL);
}

void TDAnalytic::SetUserProperties() {
    TAManager* ta = TAManager::inst();
    if (!ta) return;
    const Counters c = ReadCounters();
    _tempDic.Clear();
    _tempDic.Add("login_time", NowText());
    _tempDic.Add("current_version", DeviceUtil::inst().getAppVersionName());
    _tempDic.Add("cashnum", c.money);
    _tempDic.Add("diamond", c.diamond);
    _tempDic.Add("time_sum", c.totalGameTime);
    _tempDic.Add("reward_sum", c.rewardAds);
    _tempDic.Add("interstital_sum", c.interAds);
    _tempDic.Add("ab_view", ABData::getAB(ABKeys::camSize));
    ta->SetUserProperties(_tempDic);
}

void TDAnalytic::SetUserPropertiesOnce() {
    // The flag has to be set by NewPlayer earlier in the same run; after ResetNewPlayer this sends
    // nothing.
    if (!isNewPlayer()) return;
    TAManager* ta = TAManager::inst();
    if (!ta) return;
    _tempDic.Clear();
    _tempDic.Add("reg_time", NowText());
    _tempDic.Add("install_version", DeviceUtil::inst().getAppVersionName());
    ta->SetUserPropertiesOnce(_tempDic);
}

void TDAnalytic::NewPlayer() {
    // Set before sending and whether or not a TAManager exists, so SetUserPropertiesOnce can still
    // report later in the run even if this event is dropped.
    RunState::Current().analyticsNewPlayer = true;
    _tempDic.Clear();
    Track("NewPlayer");
}

void TDAnalytic::EnterGame() {
    const float start = Port<GameRootPort>::Get().GameStartTime();
    _tempDic.Clear();
    // With a root start time of 2.0 and a clock of 7.5, loading_time is 5.5.
    _tempDic.Add("loading_time", engine::Time::time() - start);
    Track("Game_Start");
}

void TDAnalytic::CompleteGuide(std::string_view step) {
    _tempDic.Clear();
    _tempDic.Add("step", std::string(step));
    Track("Guide_Complete");
}

void TDAnalytic::EnterDrawCard() {
    const Counters c = ReadCounters();
    // The stored count does not yet include the draw being opened, hence the 1 added below: a
    // stored 4 is sent as 5, and without player data 1 is sent.
    const int drawn = UserData::inst() ? UserData::inst()->drawCard() : 0;
    _tempDic.Clear();
    _tempDic.Add("time", c.totalGameTime);
    _tempDic.Add("num", drawn + 1);
    _tempDic.Add("reward_sum", c.rewardAds);
    _tempDic.Add("interstital_sum", c.interAds);
    AddScene();
    Track("Draw_Card");
}

void TDAnalytic::ChooseCard(const Card* card) {
    const Counters c = ReadCounters();
    _tempDic.Clear();
    _tempDic.Add("time", c.totalGameTime);
    // The card count less 5, so 8 cards send 3.
    _tempDic.Add("num", c.cardNum - 5);
    AddScene();
    AddCard(card, false);
    Track("Draw_CardResult");
}

// Both rewarded-advert events share this body, so their members and order stay alike and only the
// event name differs.
void TDAnalytic::AdvertEvent(std::string_view eventName, std::string_view location, const Card* card, bool result) {
    _tempDic.Clear();
    _tempDic.Add("location", std::string(location));
    AddCard(card, true);
    AddScene();
    _tempDic.Add("result", result);
    Track(eventName);
}

void TDAnalytic::RequestRewardAds(std::string_view location, const Card* card, bool result) {
    AdvertEvent("Reward_Trigger", location, card, result);
}

void TDAnalytic::CloseRewardAds(std::string_view location, const Card* card, bool result) {
    AdvertEvent("Reward_Close", location, card, result);
}

void TDAnalytic::RequestInterstitalAds(std::string_view location) {
    // Kept because CloseInterstitalAds gets no location and reads it from here. Closing does not
    // clear it, so it holds until the next request or ResetNewPlayer.
    RunState::Current().interAdsLocation = std::string(location);
    _tempDic.Clear();
    _tempDic.Add("location", interAdsLocation());
    Track("Interstital_Trigger");
}

void TDAnalytic::CloseInterstitalAds() {
    _tempDic.Clear();
    _tempDic.Add("location", interAdsLocation());
    Track("Interstital_Close");
}

void TDAnalytic::ReportUserEvaluation(int starCount) {
    _tempDic.Clear();
    _tempDic.Add("star", starCount);
    Track("user_evaluation");
}

void TDAnalytic::ServeGuestCount(int income, std::string_view foodName) {
    const Counters c = ReadCounters();
    _tempDic.Clear();
    // The running guest total from GameData, whereas cash_num is just the income passed to this
    // call.
    _tempDic.Add("customer_num", c.guests);
    _tempDic.Add("cash_num", income);
    _tempDic.Add("food", std::string(foodName));
    Track("Cash_Num");
}

void TDAnalytic::ReportGuestError() {
    _tempDic.Clear();
    Track("error_GiveFoodFail");
}

void TDAnalytic::SetTDAnalytic(std::string_view name, const AnalyticsParams& properties) {
    if (TAManager* ta = TAManager::inst()) ta->SetTrackEvent(name, properties);
}
