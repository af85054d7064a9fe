/*
 * Plays whole advert cycles against NativeAdsManager and checks which messages reach the scene and
 * when. Calls go in by name through the native bridge; the answers come back on later frames to an
 * AdReceiver, which records each with its time and frame. The fixture sets short fixed delays and
 * steps the engine, so due times can be worked out by hand. Tests that change settings do so
 * before the first native call, because that call loads the class and starts the initialisation
 * delay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeClass.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Random.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeStandIns.h"
#include "support/GameFixture.h"

using namespace engine;
using platform::NativeAdsManager;
using platform::NativeStandIns;

namespace {

// The span of one frame, used as the tolerance for arrivals: a message can only be delivered at a
// frame start, so it may be up to this much late.
constexpr double kFrame = 1.0 / 60.0;

struct AdMessage {
    std::string method;
    std::string text;
    // Taken on delivery, not when the message was sent.
    double time;  // unscaled
    std::int64_t frame;
};

// Plays the game's advert bridge: receives the native messages and, like it, asks for the adverts to
// load as soon as the native layer reports its initialisation.
class AdReceiver : public Component {
public:
    // Notes the event before calling back into the native layer, so the record keeps the order of
    // arrival. Without the StartAdLoad call no rewarded or interstitial advert would load;
    // INIT_FAIL does not trigger it.
    void Callback(const std::string& event) {
        Note("Callback", event);
        if (event == "INIT_SUCCEED") NativeClass(NativeAdsManager::kClassName).CallStatic("StartAdLoad");
    }
    void ImpressionCallback(const std::string& json) { Note("ImpressionCallback", json); }
    void OnAdRevenuePaid(const std::string& text) { Note("OnAdRevenuePaid", text); }
    void Note(const char* method, const std::string& text) {
        got.push_back({method, text, Engine::Get()->timeState().unscaledTime, Time::frameCount()});
    }
    // One flat list for comparing order: a Callback appears as its event name, the other two as
    // their method name, since their text is a payload that is checked separately.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& m : got) out.push_back(m.method == "Callback" ? m.text : m.method);
        return out;
    }
    // Returns the first match, or null. "Callback" is not accepted as a method name because it
    // would match whichever event came first. The pointer leads into got, so it holds only until
    // the next message is added or got is cleared.
    const AdMessage* Find(const std::string& eventOrMethod) const {
        for (const auto& m : got)
            if (m.text == eventOrMethod || (m.method == eventOrMethod && m.method != "Callback")) return &m;
        return nullptr;
    }
    std::vector<AdMessage> got;
};

// Runs during static initialisation, before any test. Messages are delivered by name, so these
// strings must equal the ones the native layer sends; the bool exists only to give the
// registration somewhere to run.
const bool registered = TypeRegistry::Register<AdReceiver>("BridgeAdReceiver")
                            .Message("Callback", &AdReceiver::Callback)
                            .Message("ImpressionCallback", &AdReceiver::ImpressionCallback)
                            .Message("OnAdRevenuePaid", &AdReceiver::OnAdRevenuePaid)
                            .Done();

class AdvertStandIn : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // This object name is the one messages go to by default; a test that wants another sets
        // the receiver setting.
        receiver = SceneObject::Create("AdsManager")->AddComponent<AdReceiver>();
        auto& s = Ads().settings();
        // With these values a first rewarded advert is ready about 2.5 s after the class loads
        // (0.5 init, 2.0 load), and a shown one ends 3.5 s after the call (0.5 until display, 3.0
        // of play).
        s.initDelay = 0.5;
        for (auto* unit : {&s.rewarded, &s.interstitial, &s.banner}) {
            unit->loadDelay = 2.0;
            unit->retryDelay = 1.0;
            unit->displayDelay = 0.5;
            unit->showDuration = 3.0;
        }
        s.rewarded.ecpm = 12.5;
    }

    NativeAdsManager& Ads() { return NativeStandIns::ads(); }
    double Now() const { return engine_->timeState().unscaledTime; }
    // Steps until the condition holds (at most maxSeconds of unscaled time).
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30.0) {
        // The deadline keeps a condition that never holds from hanging the test. done is asked
        // once more at the end, so running out of time gives false.
        const double end = Now() + maxSeconds;
        while (!done() && Now() < end) engine_->Step();
        return done();
    }
    void RunFor(double seconds) {
        // The small slack absorbs rounding in the summed frame times, which could otherwise cost
        // one extra step.
        const double end = Now() + seconds - 1e-9;
        while (Now() < end) engine_->Step();
    }
    // A message goes out at its due time and arrives at the first frame start at or after it.
    static void ExpectArrival(const AdMessage* m, double due) {
        // ASSERT returns from this helper only, which is enough to avoid the null pointer below;
        // the calling test goes on.
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->time, due - 1e-9);
        EXPECT_LT(m->time, due + kFrame + 1e-9);
    }

    AdReceiver* receiver = nullptr;
};

TEST_F(AdvertStandIn, RewardedAdvertPlaysOutOnUnscaledTimeWhileTheGameIsPaused) {
    Time::SetTimeScale(0.0f);
    NativeClass ads(NativeAdsManager::kClassName);
    // Read right after the binding, since the initialisation delay counts from there.
    const double bound = Now();
    EXPECT_FALSE(ads.CallStatic<bool>("IsRewardedAdReady"));

    ASSERT_TRUE(RunUntil([&] { return receiver->Find("INIT_SUCCEED") != nullptr; }));
    const AdMessage* init = receiver->Find("INIT_SUCCEED");
    ExpectArrival(init, bound + 0.5);
    // Loading starts with StartAdLoad, called as the init message arrives.
    ASSERT_TRUE(RunUntil([&] { return ads.CallStatic<bool>("IsRewardedAdReady"); }));
    // Counted from the arrival of the init message, not from when it was sent. Readiness is polled
    // once per frame, hence the wider upper bound of two frames.
    EXPECT_GE(Now(), init->time + 2.0 - 1e-9);
    EXPECT_LT(Now(), init->time + 2.0 + 2 * kFrame);

    const double shown = Now();
    const std::int64_t showFrame = Time::frameCount();
    ads.CallStatic("OnShowRewardedAd");
    // The advert is spent by the call itself, before it is displayed, so a second show cannot use
    // it again.
    EXPECT_FALSE(ads.CallStatic<bool>("IsRewardedAdReady"));
    RunFor(4.0);

    EXPECT_EQ(receiver->Events(),
              (std::vector<std::string>{"INIT_SUCCEED", "REWARD_DISPLAYED", "ImpressionCallback", "OnAdRevenuePaid",
                                        "REWARD_REWARDED", "REWARD_CLOSE"}));
    ExpectArrival(receiver->Find("REWARD_DISPLAYED"), shown + 0.5);
    ExpectArrival(receiver->Find("REWARD_REWARDED"), shown + 3.5);
    // The reward and the close share a frame; the event list above fixes that the reward comes
    // first.
    EXPECT_EQ(receiver->Find("REWARD_CLOSE")->frame, receiver->Find("REWARD_REWARDED")->frame);
    EXPECT_GT(receiver->Find("REWARD_DISPLAYED")->frame, showFrame);
    // Scaled time never moved, so all the delays above must have run on unscaled time.
    EXPECT_EQ(Time::time(), 0.0f);

    // Compared as parsed JSON, so key order and spacing do not matter. The ecpm value has to be a
    // string, not a number.
    const auto impression = nlohmann::json::parse(receiver->Find("ImpressionCallback")->text);
    EXPECT_EQ(impression, (nlohmann::json{{"adtype", "reward"},
                                          {"networkName", "StandIn"},
                                          {"placementId", "standin_reward"},
                                          {"ecpm", "12.5"},
                                          {"scenes", ""}}));
    // Revenue of one impression: ecpm is the price of a thousand, so 12.5 / 1000 = 0.0125.
    EXPECT_EQ(receiver->Find("OnAdRevenuePaid")->text, "reward,0.0125,StandIn,standin_reward");

    // Used up; the next one loads by itself.
    EXPECT_FALSE(Ads().rewardedReady());
    // A 2 s load counted from the close at 3.5 s ends at 5.5 s, between the check above at 4 s and
    // the one below at 6 s.
    RunFor(2.0);
    EXPECT_TRUE(ads.CallStatic<bool>("IsRewardedAdReady"));
    EXPECT_EQ(CountLogs(LogType::Warning) + CountLogs(LogType::Error), 0);
}

TEST_F(AdvertStandIn, WithoutFillNothingGetsReadyAndAShowFailsOnTheNextFrame) {
    Ads().settings().rewarded.fill = NativeAdsManager::Fill::Never;
    Ads().settings().interstitial.fill = NativeAdsManager::Fill::Never;
    NativeClass ads(NativeAdsManager::kClassName);
    // The first load fails at about 2.5 s, then each retry takes 1 s of waiting and 2 s of
    // loading, so failures fall near 2.5, 5.5 and 8.5 s.
    RunFor(10.0);  // several retries
    EXPECT_FALSE(ads.CallStatic<bool>("IsRewardedAdReady"));
    EXPECT_FALSE(ads.CallStatic<bool>("IsInterstialAdReady"));

    ads.CallStatic("OnShowRewardedAd");
    ads.CallStatic("OnShowInterstitalAd");
    const std::int64_t frame = Time::frameCount();
    // Still only the init event: a failed show does not call back from inside the native call.
    EXPECT_EQ(receiver->Events(), (std::vector<std::string>{"INIT_SUCCEED"}));
    engine_->Step();
    EXPECT_EQ(receiver->Events(),
              (std::vector<std::string>{"INIT_SUCCEED", "REWARD_DISPLAYFAILED", "INTERSTITIAL_DISPLAYFAILED"}));
    EXPECT_EQ(receiver->got.back().frame, frame + 1);
    RunFor(5.0);
    // A show that failed is over: no close, impression or later display follows it.
    EXPECT_EQ(receiver->got.size(), 3u);
}

TEST_F(AdvertStandIn, InterstitialsCloseAndAQuitRewardIsInterruptedWithoutAClose) {
    Ads().settings().rewardEnd = NativeAdsManager::RewardEnd::Interrupted;
    NativeClass ads(NativeAdsManager::kClassName);
    ASSERT_TRUE(RunUntil([&] { return Ads().rewardedReady() && Ads().interstitialReady(); }));
    // Drops the init event so that the lists below start with the show.
    receiver->got.clear();

    ads.CallStatic("OnShowInterstitalAd");
    RunFor(4.0);
    EXPECT_EQ(receiver->Events(), (std::vector<std::string>{"INTERSTITIAL_DISPLAYED", "ImpressionCallback",
                                                            "OnAdRevenuePaid", "INTERSTITIAL_CLOSE"}));
    EXPECT_EQ(nlohmann::json::parse(receiver->Find("ImpressionCallback")->text)["adtype"], "inter");
    receiver->got.clear();

    ads.CallStatic("OnShowRewardedAd");
    RunFor(4.0);
    // REWARD_INTERRUPT takes the place of both REWARD_REWARDED and REWARD_CLOSE, so game code that
    // waits for a close alone would miss the end.
    EXPECT_EQ(receiver->Events(), (std::vector<std::string>{"REWARD_DISPLAYED", "ImpressionCallback",
                                                            "OnAdRevenuePaid", "REWARD_INTERRUPT"}));
}

TEST_F(AdvertStandIn, BannerLoadsOnceThenShowsAndHidesAtEitherEdge) {
    NativeClass ads(NativeAdsManager::kClassName);
    const double shown = Now();
    ads.CallStatic("OnShowBanner", false);
    RunFor(3.0);
    EXPECT_EQ(receiver->Events(), (std::vector<std::string>{"INIT_SUCCEED", "BANNER_LOADED", "BANNER_DISPLAYED",
                                                            "ImpressionCallback", "OnAdRevenuePaid"}));
    // The 2 s load counts from the show call, not from the end of initialisation, which would give
    // 2.5 s. The display then follows 0.5 s later.
    ExpectArrival(receiver->Find("BANNER_LOADED"), shown + 2.0);
    ExpectArrival(receiver->Find("BANNER_DISPLAYED"), shown + 2.5);
    EXPECT_TRUE(Ads().bannerVisible());
    EXPECT_FALSE(Ads().bannerTop());

    ads.CallStatic("OnHideBanner");
    EXPECT_FALSE(Ads().bannerVisible());
    receiver->got.clear();
    ads.CallStatic("OnShowBanner", true);
    RunFor(1.0);
    // No second BANNER_LOADED: the banner stays loaded while hidden, so only the display delay
    // passes before it shows again.
    EXPECT_EQ(receiver->Events(), (std::vector<std::string>{"BANNER_DISPLAYED", "ImpressionCallback",
                                                            "OnAdRevenuePaid"}));
    EXPECT_TRUE(Ads().bannerTop());

    // Shown and hidden again before it displays: no display.
    ads.CallStatic("OnHideBanner");
    ads.CallStatic("OnShowBanner", true);
    ads.CallStatic("OnHideBanner");
    receiver->got.clear();
    RunFor(1.0);
    EXPECT_TRUE(receiver->got.empty());
}

TEST_F(AdvertStandIn, ABannerWithoutFillFailsToDisplay) {
    Ads().settings().banner.fill = NativeAdsManager::Fill::Never;
    // Not bound first: the class loads, and starts its initialisation, at the first call.
    NativeBridge::Instance().CallStatic(NativeAdsManager::kClassName, "OnShowBanner", {false});
    // Long enough for the 2 s load to end without fill. The show then reports a single failure,
    // with no BANNER_LOADED before it.
    RunFor(2.5);
    EXPECT_EQ(receiver->Events(), (std::vector<std::string>{"INIT_SUCCEED", "BANNER_DISPLAYFAILED"}));
}

TEST_F(AdvertStandIn, RandomFillFollowsTheEngineSeed) {
    // How many load attempts the first fill takes, for a seed.
    auto attemptsUntilFilled = [this](std::int32_t seed) {
        // Destroyed before the new one is built; assigning directly would construct the second
        // Engine while the first still existed. The old receiver goes with its scene, so the
        // pointer is set anew below.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        receiver = SceneObject::Create("AdsManager")->AddComponent<AdReceiver>();
        // Seeded before the class is bound, so the fill draws of each run start from the same
        // state.
        Random::InitState(seed);
        auto& rewarded = Ads().settings().rewarded;
        rewarded.fill = NativeAdsManager::Fill::Random;
        rewarded.fillChance = 0.25f;
        rewarded.loadDelay = 1.0;
        rewarded.retryDelay = 1.0;
        NativeClass ads(NativeAdsManager::kClassName);
        // Worked example for the count below: ready at 5.5 s gives (5.5 - 1.5) / 2 + 1 = 3
        // attempts. Rounding removes the few frames of delivery delay.
        RunUntil([&] { return Ads().rewardedReady(); }, 600.0);
        // Init after 0.5 s, the first load 1 s later, then a retry every 2 s (wait and load).
        return Ads().rewardedReady() ? static_cast<int>(std::lround((Now() - 1.5) / 2.0)) + 1 : -1;
    };
    std::vector<int> first, again;
    for (std::int32_t seed : {1, 2, 3, 4, 5, 6}) first.push_back(attemptsUntilFilled(seed));
    for (std::int32_t seed : {1, 2, 3, 4, 5, 6}) again.push_back(attemptsUntilFilled(seed));
    EXPECT_EQ(first, again);
    // Also catches the -1 returned when no advert was filled within 600 s; two equal lists of -1
    // would pass the comparison above.
    for (int n : first) EXPECT_GE(n, 1);
    // A quarter fill rate does not fill every first attempt.
    EXPECT_NE(std::count(first.begin(), first.end(), 1), static_cast<long>(first.size()));
}

TEST_F(AdvertStandIn, TheReceiverNameIsASettingAndAFailedInitLoadsNothing) {
    // A second receiver beside the one from SetUp, so the test sees both that messages reach the
    // named object and that the default one gets none.
    auto* other = SceneObject::Create("Ads")->AddComponent<AdReceiver>();
    Ads().settings().receiver = "Ads";
    Ads().settings().init = NativeAdsManager::InitResult::Fail;
    NativeClass ads(NativeAdsManager::kClassName);
    RunFor(1.0);
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_EQ(other->Events(), (std::vector<std::string>{"INIT_FAIL"}));
    // Called by hand because the receiver only does so on INIT_SUCCEED. It is refused with a
    // warning, and the 5 s that follow would have covered a 2 s load.
    ads.CallStatic("StartAdLoad");
    EXPECT_TRUE(Logged(LogType::Warning, "StartAdLoad before a successful initialisation"));
    RunFor(5.0);
    EXPECT_FALSE(ads.CallStatic<bool>("IsRewardedAdReady"));

    // Driven by hand: the init answer and any event, sent now and delivered next frame.
    Ads().Initialize(true);
    Ads().SendCallback("REWARD_CLICK");
    engine_->Step();
    // Both messages arrive in the one step, in the order they were sent.
    EXPECT_EQ(other->Events(), (std::vector<std::string>{"INIT_FAIL", "INIT_SUCCEED", "REWARD_CLICK"}));
}

}  // namespace
