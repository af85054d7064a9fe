#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/OnlyOnceKey.h"
#include "data/KeyEventData.h"
#include "data/OnlyOnce.h"
#include "data/RunState.h"
#include "data/tbl_user.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/system/StoredSettings.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeStandIns.h"
#include "services/AdImpressionData.h"
#include "services/AdsManager.h"
#include "services/MyAds.h"
#include "services/TAManager.h"
#include "support/DataFixture.h"

using engine::LogType;
using platform::NativeAdsManager;
using platform::NativeStandIns;

namespace {

// The advert bridge and rules over the scripted native stand-in, with a player state and a
// login record, and every remote switch on.
class AdvertRules : public DataFixture {
protected:
    // The base set-up has to run first, because root_ used right after it belongs to the base
    // fixture. The delays at the end are short enough to fit the waits of the helpers below.
    void SetUp() override {
        DataFixture::SetUp();
        // The tests read SetTrackEvent and FBLogEvent back from the native call log, so the
        // analytics component has to exist before any rule reports something.
        root_->AddComponent<TAManager>()->OnInit();
        DB& db = MakeStore();
        db.user = std::make_shared<tbl_user>();
        // A fresh player state for each test: reward counts, revenue sums and samples are compared
        // with exact totals later, so nothing may carry over.
        UserData::inst() = std::make_shared<UserData>();
        config().ad_version = 1;
        config().ad_reward = 1;
        config().ad_interstitial = 1;
        config().ad_banner = 1;
        auto& s = Native().settings();
        // With 0.1 for the start and 0.2 for the load, an advert is ready after about 0.3 s, well
        // inside the 1 s that StartRules steps. Display 0.1 plus show 0.5 likewise ends within the
        // 2 s of Watch, with time left to load the next one.
        s.initDelay = 0.1;
        for (auto* unit : {&s.rewarded, &s.interstitial, &s.banner}) {
            unit->loadDelay = 0.2;
            unit->retryDelay = 0.5;
            unit->displayDelay = 0.1;
            unit->showDuration = 0.5;
        }
    }

    // Looked up on each call, so a change goes into the configuration of the current run. Tests
    // make their changes before StartRules.
    configJson& config() { return *RunState::Current().config; }
    NativeAdsManager& Native() { return NativeStandIns::ads(); }

    // Makes the rules (after the configuration is set) and lets the adverts load.
    MyAds& StartRules() {
        MyAds* rules = MyAds::Instance();
        rules->Init();
        // Each handler records its own kind, captured by value, so grants shows which reward was
        // given as well as how often. The handlers also keep a pointer to this fixture.
        for (auto kind : {ERewardAdsCallBack::UpFurLevel, ERewardAdsCallBack::UpNpcLevel,
                          ERewardAdsCallBack::UpFoodLevel, ERewardAdsCallBack::ExtraCard})
            rules->SetRewardHandler(kind, [this, kind] { grants.push_back(kind); });
        // Without this wait the first readiness question would come before the scripted load has
        // finished.
        StepSeconds(1.0);
        return *rules;
    }

    void StepSeconds(double seconds) {
        // Counts 60 frames to the second and rounds up, so a wait is never cut short: 1.5 s gives
        // 90 frames and 0.01 s gives 1.
        const int frames = static_cast<int>(std::ceil(seconds * 60.0));
        for (int i = 0; i < frames; ++i) engine_->Step();
    }

    // A button of a screen: asks for readiness, then for the advert; then the advert plays out.
    void Watch(ERewardAdsCallBack kind) {
        // When no advert is ready nothing is requested at all, so a grant after Watch also proves
        // that the readiness answer was yes.
        if (AdsManager::inst()->IsRewardedAdReady()) MyAds::Instance()->OnShowRewardAds(kind, &card);
        StepSeconds(2.0);
    }

    int RewardCount() const { return UserData::inst()->rewardAdsCount(); }

    // Gives the requests a card to report. The tests of this fixture don't check its values.
    Card card{"1001", "sofa", "1", "2", "", "5", "", "3", ""};
    // Filled by the handlers in the order of the grants. Tests with several rounds clear it
    // between them, so a check sees one round only.
    std::vector<ERewardAdsCallBack> grants;
};

// All four kinds run in one session, so the advert has to load again after each show. If it did
// not, the next Watch would request nothing and the counts would fall behind.
TEST_F(AdvertRules, EachRewardKindIsRequestedShownAndGrantedOnce) {
    StartRules();
    const struct {
        ERewardAdsCallBack kind;
        const char* location;
    } kinds[] = {{ERewardAdsCallBack::UpFurLevel, "furnish"},
                 {ERewardAdsCallBack::UpNpcLevel, "employee"},
                 {ERewardAdsCallBack::UpFoodLevel, "menu"},
                 {ERewardAdsCallBack::ExtraCard, "draw_card"}};
    // The player's count and the call log both grow over the rounds and are compared with this
    // running number, while grants is emptied each round.
    int shown = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.location);
        grants.clear();
        Watch(k.kind);
        ++shown;
        EXPECT_EQ(grants, std::vector<ERewardAdsCallBack>{k.kind});
        EXPECT_EQ(RewardCount(), shown);
        auto& log = engine::NativeBridge::Instance().callLog();
        EXPECT_EQ(log.Count("OnShowRewardedAd"), shown);
        const auto events = log.CallsTo("SetTrackEvent");
        // Has to stop the test when it fails: size() is unsigned, and size() - 2 on a shorter list
        // would wrap round to a huge index.
        ASSERT_GE(events.size(), 2u);
        // The trigger and the close must be the last two events of the round, in that order. An
        // extra analytics event sent after the close would break this check.
        const auto& trigger = events[events.size() - 2];
        const auto& close = events.back();
        EXPECT_EQ(std::get<std::string>(trigger.args[0]), "Reward_Trigger");
        EXPECT_EQ(std::get<std::string>(close.args[0]), "Reward_Close");
        // Searches the raw JSON text, so it depends on the compact form without a space after the
        // colon, as in "location":"menu".
        EXPECT_NE(std::get<std::string>(close.args[1]).find(std::string("\"location\":\"") + k.location + "\""),
                  std::string::npos);
        EXPECT_FALSE(MyAds::Instance()->rewardPending());
    }
}

// Each native ending of a rewarded advert grants the reward once or not at all.
TEST_F(AdvertRules, NativeSequencesGrantExactlyOnceOrNever) {
    const struct {
        const char* name;
        std::vector<std::string> events;  // sent by hand after the show; empty: the stand-in plays it
        bool noFill;
        // The expected number of handler calls. It is kept apart from counted, the expected
        // _rewardAdsCount, because an interrupt raises the count by 1 and grants nothing, while a
        // display failure or an early close does neither.
        int granted;
        int counted;
    } cases[] = {
        {"no fill", {}, true, 0, 0},
        {"reward then close", {"REWARD_DISPLAYED", "REWARD_REWARDED", "REWARD_CLOSE"}, false, 1, 1},
        {"interrupt", {"REWARD_DISPLAYED", "REWARD_INTERRUPT"}, false, 0, 1},
        {"interrupt then stray reward", {"REWARD_INTERRUPT", "REWARD_REWARDED"}, false, 0, 1},
        {"display failure", {"REWARD_DISPLAYFAILED", "REWARD_REWARDED"}, false, 0, 0},
        {"duplicate reward", {"REWARD_REWARDED", "REWARD_REWARDED", "REWARD_CLOSE", "REWARD_REWARDED"}, false, 1, 1},
        {"close before reward", {"REWARD_CLOSE", "REWARD_REWARDED"}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grants.clear();
        UserData::inst()->SetRewardAdsCount(0);
        // Removes the rules of the previous case together with their handlers and any pending
        // state. Existing() may give null, as it does in the first case, and nothing is then
        // destroyed.
        if (MyAds* old = MyAds::Existing()) engine::SceneObject::DestroyImmediate(old->gameObject());
        // Chosen before StartRules, because the load happens during its wait. The no-fill case
        // stands first in the table, so no advert loaded for an earlier case can be at hand.
        Native().settings().rewarded.fill = c.noFill ? NativeAdsManager::Fill::Never : NativeAdsManager::Fill::Always;
        StartRules();
        // The refresh takes a change, not a new value, so passing the negated count brings it to
        // zero: at 1 it adds -1. This count is reset separately from the one in UserData above.
        GameData::Instance()->RefreshRewardAdsCount(-GameData::Instance()->_rewardAdsCount);
        // Calls the rules without the readiness check that Watch makes, so in the no-fill case the
        // rules themselves have to cope with a missing advert.
        MyAds::Instance()->OnShowRewardAds(ERewardAdsCallBack::UpFurLevel, &card);
        // The hand-sent ending comes first; the stand-in's own "REWARD_REWARDED" and "REWARD_CLOSE"
        // follow later as stray messages.
        for (const auto& e : c.events) Native().SendCallback(e);
        StepSeconds(1.5);
        EXPECT_EQ(static_cast<int>(grants.size()), c.granted);
        EXPECT_EQ(GameData::Instance()->_rewardAdsCount, c.counted);
        // Whatever the ending, nothing may stay pending, or a later stray reward message would
        // still find something to grant.
        EXPECT_FALSE(MyAds::Instance()->rewardPending());
    }
}

TEST_F(AdvertRules, StandInScriptsDuplicateRewardAndDisplayFailure) {
    MyAds& rules = StartRules();
    Native().settings().duplicateReward = true;
    Watch(ERewardAdsCallBack::ExtraCard);
    EXPECT_EQ(grants.size(), 1u);
    // The warning proves that the second reward message did arrive and was turned away. The single
    // grant alone would also fit a message that was never sent.
    EXPECT_TRUE(Logged(LogType::Warning, "without a pending rewarded advert"));
    Native().settings().duplicateReward = false;
    Native().settings().displayFails = true;
    grants.clear();
    Watch(ERewardAdsCallBack::ExtraCard);
    EXPECT_TRUE(grants.empty());
    EXPECT_FALSE(rules.rewardPending());
    // The bridge keeps its own showing flag beside the pending state of the rules, and a failed
    // display has to clear both.
    EXPECT_FALSE(AdsManager::inst()->isRewardShow);
    Native().settings().displayFails = false;
    Native().settings().rewardEnd = NativeAdsManager::RewardEnd::Interrupted;
    Watch(ERewardAdsCallBack::ExtraCard);
    EXPECT_TRUE(grants.empty());
    EXPECT_EQ(RewardCount(), 2);  // the reward and the interrupt
}

TEST_F(AdvertRules, BypassGrantsAtOnceOnlyWhileRemoteSwitchesAllow) {
    MyAds& rules = StartRules();
    // Either this flag or _adsSwitch being off leads to the bypass, in which the reward is granted
    // inside the call, with no frame stepped.
    rules.isVideoPlayerAdsOn = false;
    EXPECT_TRUE(AdsManager::inst()->IsRewardedAdReady());
    // Both baselines are taken after the readiness question above, so equal counts later mean that
    // the bypass neither asked the native side nor showed anything.
    const int shows = engine::NativeBridge::Instance().callLog().Count("OnShowRewardedAd");
    const int asks = engine::NativeBridge::Instance().callLog().Count("IsRewardedAdReady");
    rules.OnShowRewardAds(ERewardAdsCallBack::UpNpcLevel, &card);
    EXPECT_EQ(grants, std::vector<ERewardAdsCallBack>{ERewardAdsCallBack::UpNpcLevel});
    EXPECT_EQ(engine::NativeBridge::Instance().callLog().Count("OnShowRewardedAd"), shows);
    EXPECT_EQ(engine::NativeBridge::Instance().callLog().Count("IsRewardedAdReady"), asks);
    // Switched back on so that the next grant can come from _adsSwitch alone.
    rules.isVideoPlayerAdsOn = true;
    rules._adsSwitch = false;
    // The bypass also has to accept a null card.
    rules.OnShowRewardAds(ERewardAdsCallBack::UpFoodLevel, nullptr);
    EXPECT_EQ(grants.size(), 2u);
    // Switched off remotely: the bypass grants nothing either.
    rules._showRewardAds = false;
    rules.OnShowRewardAds(ERewardAdsCallBack::UpFoodLevel, nullptr);
    EXPECT_EQ(grants.size(), 2u);
    EXPECT_FALSE(rules.rewardPending());
    // Bypassed rewards count like watched ones: two grants give 2, and the refused third request
    // adds nothing.
    EXPECT_EQ(RewardCount(), 2);
}

TEST_F(AdvertRules, InterstitialWaitsForGameTimeAndClosedCardDraws) {
    // Both conditions must hold for a show: at least 120 s of game time and more than 3 closed
    // draws. The steps below fail one condition at a time.
    config().interAdsTime = 120;
    config().interCardNum = 3;
    MyAds& rules = StartRules();
    // Reads the log anew on each call. The method name has to match the logged one letter for
    // letter; any other spelling would count 0 and the first two checks would still pass.
    auto shows = [] { return engine::NativeBridge::Instance().callLog().Count("OnShowInterstitalAd"); };
    // Four draws satisfy the card rule, so only the elapsed time can hold back the first request.
    UserData::inst()->SetDrawCard(4);
    rules.OnShowInterstitialAds("time");
    EXPECT_EQ(shows(), 0);  // 1 s of game time
    StepSeconds(120.0);
    UserData::inst()->SetDrawCard(3);
    rules.OnShowInterstitialAds("time");
    EXPECT_EQ(shows(), 0);  // three closed draws are not more than three
    UserData::inst()->SetDrawCard(4);
    rules.OnShowInterstitialAds("time");
    EXPECT_EQ(shows(), 1);
    // Lets the advert display, play out and close. The next waiting period starts at that close.
    StepSeconds(5.0);
    EXPECT_EQ(UserData::inst()->interAdsCount(), 1);
    // The next one waits another 120 s after the close; a paused game (scale 0) does not count.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(200.0);
    engine::Time::SetTimeScale(1.0f);
    rules.OnShowInterstitialAds("time");
    EXPECT_EQ(shows(), 1);
    // Together with the few seconds stepped after the close before the pause, this passes 120 s of
    // game time. The 200 s of frames at scale 0 added nothing, as the refused request before
    // showed.
    StepSeconds(120.0);
    rules.OnShowInterstitialAds("time");
    EXPECT_EQ(shows(), 2);
}

TEST_F(AdvertRules, BannerOpensOnceAtItsCardCountEvenWithAdvertsOff) {
    // Turns the adverts off as a whole. The banner is expected all the same, since its rule looks
    // at the card count.
    config().ad_version = 0;
    config().bannerCard = 3;
    MyAds& rules = StartRules();
    auto shows = [] { return engine::NativeBridge::Instance().callLog().Count("OnShowBanner"); };
    // One below bannerCard. The limit itself counts, so 2 draws open nothing and 3 draws do.
    UserData::inst()->SetDrawCard(2);
    rules.ShowBannerAds();
    EXPECT_EQ(shows(), 0);
    UserData::inst()->SetDrawCard(3);
    rules.ShowBannerAds();
    // The repeated call must not reach the native side, because _gameOpenBanner already marks the
    // banner as opened.
    rules.ShowBannerAds();
    EXPECT_EQ(shows(), 1);
    EXPECT_TRUE(rules._gameOpenBanner);
    StepSeconds(1.0);
    EXPECT_TRUE(Native().bannerVisible());
    EXPECT_FALSE(Native().bannerTop());
    // Hiding does not reset the mark, so showing again after a hide makes no second native call.
    rules.HideBannerAds();
    rules.ShowBannerAds();
    EXPECT_EQ(shows(), 1);
}

TEST_F(AdvertRules, RegistrationDayRevenueFiresEachThresholdOnce) {
    StartRules();
    AdsManager& ads = *AdsManager::inst();
    auto conversions = [] {
        std::vector<std::string> names;
        for (const auto& c : engine::NativeBridge::Instance().callLog().CallsTo("FBLogEvent")) {
            // Other conversions may go through the same native method, so the names are filtered
            // by their prefix before they are compared.
            const auto name = std::get<std::string>(c.args[0]);
            if (name.starts_with("LTV")) names.push_back(name);
        }
        return names;
    };
    // The amount is the middle field of the comma-separated report. A sum of 0.2 is still below
    // the lowest threshold, 0.30.
    ads.OnAdRevenuePaid("reward,0.2,StandIn");
    EXPECT_TRUE(conversions().empty());
    // The sum rises to 0.45 and passes 0.30, 0.35 and 0.40 in one step, so all three must fire,
    // lowest first.
    ads.OnAdRevenuePaid("reward,0.25,StandIn");
    EXPECT_EQ(conversions(), (std::vector<std::string>{"LTV0_30", "LTV0_35", "LTV0_40"}));
    // The sum is now 1.45, above all three thresholds, but each has its OnlyOnce mark and stays
    // silent.
    ads.OnAdRevenuePaid("reward,1,StandIn");
    EXPECT_EQ(conversions().size(), 3u);
    EXPECT_TRUE(OnlyOnce::get(OnlyOnceKey::LTV0_40));
    // Another day: nothing changes.
    const float before = UserData::inst()->first_AdRevenue();
    // Puts the login two days after the registration, so the payment that follows no longer
    // belongs to the registration day and must leave the sum alone.
    DB::inst()->user->SetLogindate(*DB::inst()->user->regtime().AddSeconds(86400.0 * 2));
    ads.OnAdRevenuePaid("reward,5,StandIn");
    EXPECT_EQ(UserData::inst()->first_AdRevenue(), before);
}

// Each threshold counts the revenue that reaches it exactly.
TEST_F(AdvertRules, TheRevenueThresholdsFireAtTheirExactAmounts) {
    StartRules();
    AdsManager& ads = *AdsManager::inst();
    struct Case {
        const char* amount;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"0.29", {}},
        {"0.3", {"LTV0_30"}},
        {"0.35", {"LTV0_30", "LTV0_35"}},
        {"0.4", {"LTV0_30", "LTV0_35", "LTV0_40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The marks outlive a case. Left in place, the mark from 0.3 would keep LTV0_30 out of the
        // list expected for 0.35.
        for (OnlyOnceKey key : {OnlyOnceKey::LTV0_30, OnlyOnceKey::LTV0_35, OnlyOnceKey::LTV0_40})
            OnlyOnce::remove(key);
        // From zero, a single payment is the whole sum, so the exact limit is tested without
        // rounding from earlier additions.
        UserData::inst()->SetFirst_AdRevenue(0.0f);
        // CallsTo returns what was recorded since the last clear, so the conversions of earlier
        // cases would otherwise be listed again.
        engine::NativeBridge::Instance().callLog().Clear();
        ads.OnAdRevenuePaid(std::string("reward,") + c.amount + ",StandIn");
        std::vector<std::string> fired;
        for (const auto& call : engine::NativeBridge::Instance().callLog().CallsTo("FBLogEvent"))
            if (const auto name = std::get<std::string>(call.args[0]); name.starts_with("LTV")) fired.push_back(name);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(AdvertRules, BadAmountsNeverReachThePlayerState) {
    KeyEventData rule;
    rule.fbname = "ltv_fb";
    // A configured rule gives the impressions something to feed, so a bad amount that got through
    // would meet a waiting rule as well as the totals.
    config().keyEvents.insert_or_assign("ltv_1", rule);
    StartRules();
    AdsManager& ads = *AdsManager::inst();
    for (const char* text : {"nan", "inf", "-1", "1e60", "1,5", "abc", "", " ", "0x10", "+1"}) {
        SCOPED_TRACE(text);
        // The text "1,5" is left out here because the comma separates fields: "reward,1,5,x" would
        // deliver the valid amount 1. In the JSON form below it remains one text and has to be
        // refused.
        if (std::string(text) != "1,5") ads.OnAdRevenuePaid(std::string("reward,") + text + ",x");
        ads.ImpressionCallback(std::string(R"({"adtype":"reward","ecpm":")") + text + "\"}");
    }
    ads.ImpressionCallback("{\"adtype\":\"reward\",\"ecpm\":");  // not JSON
    // A whole reply sent as an event: not an event, and not copied into the log.
    const std::string reply = std::string(R"({"adtype":"reward","token":")") + std::string(200, 'k') + "\"}";
    ads.Callback(reply);
    ads.ImpressionCallback(R"({"adtype":"reward","ecpm":12})");  // not text
    EXPECT_EQ(UserData::inst()->first_AdRevenue(), 0.0f);
    EXPECT_EQ(UserData::inst()->totalLtv(), 0.0f);
    EXPECT_TRUE(Logged(LogType::Warning, "not a finite, non-negative number"));
    // No log line carries the report itself.
    for (const auto& l : logs_) {
        EXPECT_EQ(l.text.find("\"ecpm\""), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find(std::string(60, 'k')), std::string::npos) << l.text;
    }
    // A good one, in the C locale's form whatever the process locale, counts.
    ads.ImpressionCallback(R"({"adtype":"reward","ecpm":"2.5"})");
    // Equals the one good amount exactly, which shows that none of the refused ones left anything
    // in the total.
    EXPECT_EQ(UserData::inst()->totalLtv(), 2.5f);
    EXPECT_EQ(AdImpressionData::ParseAmount(" 0.25 "), 0.25f);
}

TEST_F(AdvertRules, EcpmRulesFireOnceInsideTheirWindow) {
    KeyEventData ever;  // argx 5, argn 3, "pre", argy 10, "ever", 24 h
    ever.fbname = "reward_ever";
    KeyEventData avg = ever;
    // Copies of the first rule that differ in one condition each: this one compares the mean of
    // the samples instead of each sample.
    avg.argytype = "avg";
    avg.fbname = "reward_avg";
    KeyEventData late = ever;
    // Needs eight samples instead of three, so it can't be decided before the eighth impression.
    late.argn = 8;
    late.fbname = "reward_late";
    KeyEventData ltv;
    ltv.argx = 50;
    ltv.fbname = "ltv_50";
    config().keyEvents.insert_or_assign("reward_ever", ever);
    // The mixed case is deliberate: this key and "LTV50" must be recognised by their beginnings
    // just like lower-case ones.
    config().keyEvents.insert_or_assign("Reward_avg", avg);
    config().keyEvents.insert_or_assign("reward_late", late);
    config().keyEvents.insert_or_assign("LTV50", ltv);
    // Registering now keeps the 24 h window of the rules open for the whole test.
    UserData::inst()->SetRegTime(Fun::GetServerDate());
    StartRules();
    AdsManager& ads = *AdsManager::inst();
    auto fired = [](const std::string& name) {
        int n = 0;
        for (const auto& c : engine::NativeBridge::Instance().callLog().CallsTo("FBLogEvent"))
            n += std::get<std::string>(c.args[0]) == name ? 1 : 0;
        return n;
    };
    // Samples 12, 6, 12: not each >= 10, mean exactly 10.
    for (const char* ecpm : {"12", "6", "12", "1", "1"}) {
        // Checked before each impression, the fifth included, so the rule may fire no earlier than
        // on the fifth, as argx 5 demands. The mean covers the first three samples: (12 + 6 + 12)
        // / 3 = 10.
        EXPECT_EQ(fired("reward_avg"), 0);
        ads.ImpressionCallback(std::string(R"({"adtype":"reward","ecpm":")") + ecpm + "\"}");
    }
    EXPECT_EQ(fired("reward_avg"), 1);
    EXPECT_EQ(fired("reward_ever"), 0);
    EXPECT_EQ(fired("reward_late"), 0);
    // The total goes from 32 to 42, 52 and 62, and the samples reach eight.
    for (int i = 0; i < 3; ++i) ads.ImpressionCallback(R"({"adtype":"reward","ecpm":"10"})");
    EXPECT_EQ(fired("reward_late"), 0);  // "pre" with 8: the first eight held a 6
    EXPECT_EQ(fired("reward_avg"), 1);
    EXPECT_EQ(fired("ltv_50"), 1);  // the total passed 50 at the seventh impression
    // The mark that stops a second firing is stored under the configuration key with its case
    // kept, not under fbname.
    EXPECT_EQ(engine::StoredSettings::GetInt("keyevent_Reward_avg", 0), 1);
    // Inter impressions do not feed reward samples.
    const auto samples = UserData::inst()->totalRewardEcpm().size();
    ads.ImpressionCallback(R"({"adtype":"inter","ecpm":"10"})");
    EXPECT_EQ(UserData::inst()->totalRewardEcpm().size(), samples);
}

TEST_F(AdvertRules, RulesPastTheirWindowNeverFire) {
    KeyEventData ltv;
    ltv.argx = 1;
    ltv.fbname = "ltv_1";
    KeyEventData reward;
    // With argx, argn and argy at 1, a single impression of 100 meets every amount condition of
    // both rules, so only the elapsed window can keep them silent.
    reward.argx = 1;
    reward.argn = 1;
    reward.argy = 1;
    reward.fbname = "reward_1";
    config().keyEvents.insert_or_assign("ltv_1", ltv);
    config().keyEvents.insert_or_assign("reward_1", reward);
    // 25 hours ago is one hour past the default window of 24.
    UserData::inst()->SetRegTime(*Fun::GetServerDate().AddSeconds(-25.0 * 3600.0));
    StartRules();
    AdsManager::inst()->ImpressionCallback(R"({"adtype":"reward","ecpm":"100"})");
    EXPECT_EQ(engine::NativeBridge::Instance().callLog().Count("FBLogEvent"), 0);
    EXPECT_TRUE(UserData::inst()->totalRewardEcpm().empty());  // no rule waits: no sample kept
    // The total is kept even when no rule can use it any more, unlike the samples.
    EXPECT_EQ(UserData::inst()->totalLtv(), 100.0f);
}

}  // namespace

namespace {

TEST(AdvertAmount, OnlyPlainFiniteNonNegativeNumbersAreRead) {
    const struct {
        const char* text;
        // An empty optional means the text is refused. Blanks around a number are allowed, but a
        // leading plus, a decimal comma, hex digits, trailing letters and values too large for a
        // float are not.
        std::optional<float> value;
    } cases[] = {{"10", 10.0f},       {"0.25", 0.25f},       {" 2.5\n", 2.5f},      {"1e3", 1000.0f},
                 {"0", 0.0f},         {"-0", 0.0f},          {"nan", std::nullopt}, {"NaN", std::nullopt},
                 {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e60", std::nullopt}, {"-1", std::nullopt},
                 {"1,5", std::nullopt}, {"+1", std::nullopt},   {"", std::nullopt},    {"0x10", std::nullopt},
                 {"12abc", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the optionals, so zero and refused stay different results. "-0" passes as 0.0f
        // because the two zeros compare equal.
        EXPECT_EQ(AdImpressionData::ParseAmount(c.text), c.value);
    }
}

}  // namespace
