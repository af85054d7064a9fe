// The analytics event catalogue, read back from the calls recorded at the native layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ABData.h"
#include "data/GameRootPort.h"
#include "data/SceneCard.h"
#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "platform/NativeDeviceUtil.h"
#include "platform/NativeStandIns.h"
#include "services/FBAnalytic.h"
#include "services/TAManager.h"
#include "services/TDAnalytic.h"
#include "support/DataFixture.h"
#include "support/ScopedPort.h"

namespace {

using Json = nlohmann::ordered_json;

// A sent report: the event name (empty for user properties) and its parameters in the order sent.
struct Report {
    std::string method;
    std::string name;
    // Filled from the JSON text of tracked events and user properties. Conversions leave it null
    // and fill flat instead.
    Json params;
    std::string flat;
    // Gives the keys in the order they were sent. This works because Json is the ordered variant;
    // the library's default object type would sort them.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& item : params.items()) keys.push_back(item.key());
        return keys;
    }
};

class AnalyticsCatalogue : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        root_->AddComponent<TAManager>()->OnInit();
        // The store has to be ready before GameData::Init runs below.
        MakeStore().initDB();
        data_ = GameData::Instance();
        data_->Init();
        // The record made here is an old player's unless a test says otherwise.
        TDAnalytic::ResetNewPlayer();
        // Drops whatever the set-up itself sent, so Reports starts empty in each test.
        engine::NativeBridge::Instance().callLog().Clear();
    }
    // Loads a restaurant with known figures: 1234 comes back as cashnum, and the six unlocked
    // cards decide the number of the card event.
    void InRestaurant() {
        EnterRestaurant("scene1");
        data_->_moneyDic->insert_or_assign("scene1", 1234);
        data_->_unlockCardDic->insert_or_assign("scene1", std::vector<int>{1, 2, 3, 4, 5, 6});
    }
    // The analytics reports sent since the set-up, oldest first.
    static std::vector<Report> Reports() {
        std::vector<Report> out;
        for (const auto& call : engine::NativeBridge::Instance().callLog().calls()) {
            // The log is shared by the native classes, and device calls such as the version
            // question must not count as reports.
            if (call.className != TAManager::kClassName) continue;
            Report r;
            r.method = call.method;
            // Throws when an argument is missing or not a text, so a changed call form shows up
            // here.
            const auto text = [&](std::size_t i) { return std::get<std::string>(call.args.at(i)); };
            if (call.method == "SetTrackEvent") {
                r.name = text(0);
                r.params = Json::parse(text(1));
            } else if (call.method == "FBLogEvent") {
                r.name = text(0);
                r.flat = text(1);
            } else if (call.method == "SetUserProperties" || call.method == "SetUserPropertiesOnce") {
                r.params = Json::parse(text(0));
            } else {
                // Other calls of the manager are not reports and are skipped without a trace.
                continue;
            }
            out.push_back(std::move(r));
        }
        return out;
    }
    // For tests that expect exactly one report. A function that returns a value can't use the
    // stopping ASSERT, so a wrong count is recorded and the last report, or an empty one, is
    // handed back.
    static Report Only() {
        const auto all = Reports();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? Report{} : all.back();
    }
    // The members are texts, numbers included, and are reported that way: num stays "1.5".
    static Card MakeCard() {
        Card card;
        card.id = "17";
        card.name = "chef";
        card.rare = "2";
        card.num = "1.5";
        card.LEVEL = "3";
        return card;
    }
    GameData* data_ = nullptr;
};

using Keys = std::vector<std::string>;

TEST_F(AnalyticsCatalogue, UserPropertiesInTheirOrderWithTheirTypes) {
    InRestaurant();
    platform::NativeStandIns::device().SetAnswer("getAppVersionName", std::string("2.3.4"));
    // The figures below differ from each other, so a value reported under the wrong key would be
    // noticed.
    data_->_diamond = 7;
    data_->_totalGameTime = 61.5;
    data_->_rewardAdsCount = 4;
    data_->_interAdsCount = 2;
    ABData::setAB(ABKeys::camSize, static_cast<int>(ABNums::c));
    TDAnalytic::SetUserProperties();
    const Report r = Only();
    EXPECT_EQ(r.method, "SetUserProperties");
    EXPECT_EQ(r.Keys(), (Keys{"login_time", "current_version", "cashnum", "diamond", "time_sum", "reward_sum",
                              "interstital_sum", "ab_view"}));
    EXPECT_EQ(r.params["login_time"], DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(r.params["current_version"], "2.3.4");
    EXPECT_EQ(r.params["cashnum"], 1234);
    EXPECT_EQ(r.params["diamond"], 7);
    EXPECT_TRUE(r.params["time_sum"].is_number_float());
    EXPECT_EQ(r.params["time_sum"], 61.5);
    EXPECT_EQ(r.params["reward_sum"], 4);
    EXPECT_EQ(r.params["interstital_sum"], 2);
    // The test group is sent as the number of its enumeration value, here 2 for ABNums::c.
    EXPECT_EQ(r.params["ab_view"], 2);
}

TEST_F(AnalyticsCatalogue, OnceOnlyPropertiesOnlyForANewPlayer) {
    // The set-up has reset the new-player mark, so this call must send nothing.
    TDAnalytic::SetUserPropertiesOnce();
    EXPECT_TRUE(Reports().empty());
    TDAnalytic::NewPlayer();
    TDAnalytic::SetUserPropertiesOnce();
    const auto all = Reports();
    // NewPlayer sends an event of its own besides setting the mark, which makes two reports with
    // the event first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "NewPlayer");
    EXPECT_EQ(all[0].params, Json::object());
    EXPECT_EQ(all[1].method, "SetUserPropertiesOnce");
    EXPECT_EQ(all[1].Keys(), (Keys{"reg_time", "install_version"}));
    EXPECT_EQ(all[1].params["install_version"], "1.0.0");
}

TEST_F(AnalyticsCatalogue, TrackedEventsInTheirOrderWithAndWithoutARestaurant) {
    const Card card = MakeCard();
    UserData::inst()->SetDrawCard(0);
    struct Case {
        const char* what;
        std::function<void()> send;
        const char* name;
        // The two lists differ by the "scene" key, and its place matters: the card result has it
        // before the card fields, the reward events just before "result". Events without it must
        // look the same in both states.
        Keys street;      // no restaurant loaded
        Keys restaurant;  // a restaurant loaded
    };
    const std::vector<Case> cases = {
        {"game start", [] { TDAnalytic::EnterGame(); }, "Game_Start", {"loading_time"}, {"loading_time"}},
        {"guide", [] { TDAnalytic::CompleteGuide("orderFirst"); }, "Guide_Complete", {"step"}, {"step"}},
        {"draw", [] { TDAnalytic::EnterDrawCard(); }, "Draw_Card", {"time", "num", "reward_sum", "interstital_sum"},
         {"time", "num", "reward_sum", "interstital_sum", "scene"}},
        {"card", [&] { TDAnalytic::ChooseCard(&card); }, "Draw_CardResult",
         {"time", "num", "card_name", "card_id", "card_rare", "effect_num"},
         {"time", "num", "scene", "card_name", "card_id", "card_rare", "effect_num"}},
        {"reward trigger", [&] { TDAnalytic::RequestRewardAds("menu", &card, true); }, "Reward_Trigger",
         {"location", "card_name", "card_id", "card_rare", "effect_num", "level", "result"},
         {"location", "card_name", "card_id", "card_rare", "effect_num", "level", "scene", "result"}},
        {"reward close without card", [] { TDAnalytic::CloseRewardAds("draw_card", nullptr, true); }, "Reward_Close",
         {"location", "result"}, {"location", "scene", "result"}},
        {"interstitial", [] { TDAnalytic::RequestInterstitalAds("time"); }, "Interstital_Trigger", {"location"},
         {"location"}},
        {"rating", [] { TDAnalytic::ReportUserEvaluation(4); }, "user_evaluation", {"star"}, {"star"}},
        {"guests", [] { TDAnalytic::ServeGuestCount(30, "cola"); }, "Cash_Num", {"customer_num", "cash_num", "food"},
         {"customer_num", "cash_num", "food"}},
        {"guest error", [] { TDAnalytic::ReportGuestError(); }, "error_GiveFoodFail", {}, {}},
    };
    // The street comes first because entering the restaurant is not undone within the test.
    for (bool restaurant : {false, true}) {
        if (restaurant) InRestaurant();
        for (const auto& c : cases) {
            // Only() accepts a single report, so those of the previous case have to go.
            engine::NativeBridge::Instance().callLog().Clear();
            c.send();
            const Report r = Only();
            EXPECT_EQ(r.name, c.name) << c.what;
            EXPECT_EQ(r.Keys(), restaurant ? c.restaurant : c.street) << c.what << (restaurant ? " in" : " out");
        }
    }
    // Nothing in the street asked for the restaurant's name.
    EXPECT_FALSE(Logged(engine::LogType::Error, Common::kNoScene));
}

TEST_F(AnalyticsCatalogue, ValuesOfTheDrawAndAdvertEvents) {
    InRestaurant();
    const Card card = MakeCard();
    // The first draw of a new player counts 1: drawCard grows on closing the screen.
    UserData::inst()->SetDrawCard(0);
    // Reports one more than the closed draws: 0 + 1 = 1.
    TDAnalytic::EnterDrawCard();
    // The sixth card of a restaurant counts 1.
    TDAnalytic::ChooseCard(&card);
    // Without a card the report still carries its location and result.
    TDAnalytic::RequestRewardAds("draw_card", nullptr, true);
    const auto all = Reports();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].params["num"], 1);
    EXPECT_EQ(all[0].params["scene"], "scene1");
    // Six cards are unlocked in InRestaurant and the number is 1, so the first five do not count.
    EXPECT_EQ(all[1].params["num"], 1);
    EXPECT_EQ(all[1].params["card_name"], "chef");
    EXPECT_EQ(all[1].params["effect_num"], "1.5");  // card members stay texts
    EXPECT_EQ(all[2].params["location"], "draw_card");
    EXPECT_EQ(all[2].params["result"], true);
}

TEST_F(AnalyticsCatalogue, TheInterstitialCloseReportsTheLastTriggerLocation) {
    // The close takes no location of its own and reports the remembered one, which is still empty
    // at this point but must be sent all the same.
    TDAnalytic::CloseInterstitalAds();  // reached before any trigger
    TDAnalytic::RequestInterstitalAds("time");
    TDAnalytic::CloseInterstitalAds();
    const auto all = Reports();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].params, Json({{"location", ""}}));
    EXPECT_EQ(all[2].name, "Interstital_Close");
    // Remembered from the trigger between the two closes.
    EXPECT_EQ(all[2].params, Json({{"location", "time"}}));
}

TEST_F(AnalyticsCatalogue, GameStartReportsTheSecondsSinceTheRootStarted) {
    // With the clock at about 2 s and a root that started at 0.5 s, the reported time should be
    // about 1.5.
    engine_->RunGameSeconds(2.0f);
    struct Root : GameRootPort {
        float GameStartTime() const override { return 0.5f; }
    } root;
    // Installs root as the game root for this scope. It is declared after root and so is destroyed
    // first, which keeps the port from pointing at a dead object.
    test::ScopedPort<GameRootPort> pinned(root);
    TDAnalytic::EnterGame();
    const Report r = Only();
    // Allows a small difference, because the start time is a float and the sum is compared as a
    // double.
    EXPECT_NEAR(r.params["loading_time"].get<double>(), engine::Time::time() - 0.5, 1e-4);
}

TEST_F(AnalyticsCatalogue, ConversionEventsInTheFlatForm) {
    FBAnalytic::SetFBAnalytic("LTV0_30", AnalyticsParams());
    FBAnalytic::FirstShowMainUI();  // not a new player: nothing
    FBAnalytic::InterstitalClose("time");
    FBAnalytic::RewardClose("menu", false);
    FBAnalytic::FinishLevel(3, 120);
    TDAnalytic::NewPlayer();
    FBAnalytic::FirstShowMainUI();
    const auto all = Reports();
    // The call made before NewPlayer sends nothing. NewPlayer adds its own tracked event at index
    // 4, which is why the checks go from 3 to 5.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].name, "LTV0_30");
    EXPECT_EQ(all[0].flat, "");
    EXPECT_EQ(all[1].flat, "location,string,time");
    EXPECT_EQ(all[2].flat, "location,string,menu,result,bool,False");
    EXPECT_EQ(all[3].name, "Level_Complete");
    EXPECT_EQ(all[3].flat, "level,int,3,sum_time,int,120");
    EXPECT_EQ(all[5].name, "FirstShowMainUI");
    // Only the beginning is compared, since the seconds depend on the run. rfind with position 0
    // tests for a prefix.
    EXPECT_EQ(all[5].flat.rfind("sum_time,int,", 0), 0u) << all[5].flat;
}

TEST_F(AnalyticsCatalogue, TheRestaurantsCallsReachTheCatalogue) {
    // The restaurant calls the catalogue directly, in this order at its set-up and checkout.
    InRestaurant();
    TDAnalytic::SetUserProperties();
    TDAnalytic::EnterGame();
    TDAnalytic::CompleteGuide("cashFirst");
    TDAnalytic::ShowSceneReward("scene_cash");  // sends nothing
    const auto all = Reports();
    // Four calls give three reports, as the scene reward is silent.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].method, "SetUserProperties");
    EXPECT_EQ(all[1].name, "Game_Start");
    EXPECT_EQ(all[2].name, "Guide_Complete");
    EXPECT_EQ(all[2].params, Json({{"step", "cashFirst"}}));
}

TEST_F(AnalyticsCatalogue, AnewRunForgetsTheNewPlayerAndTheInterstitial) {
    // Sets both pieces of remembered state, the new-player mark and the last interstitial
    // location, so the reset has something to clear.
    TDAnalytic::NewPlayer();
    TDAnalytic::RequestInterstitalAds("time");
    // Both values are read without an object and would otherwise survive into the next run: an old
    // player would be reported as new, and a close could name a trigger from the run before.
    gameRoot::ResetRunState();
    EXPECT_FALSE(TDAnalytic::isNewPlayer());
    EXPECT_EQ(TDAnalytic::interAdsLocation(), "");
}

}  // namespace
