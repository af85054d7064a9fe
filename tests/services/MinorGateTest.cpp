// The minor-protection gate: which channel is checked, from which recorded version on, and what
// the age record decides (close, form, notice); the age record itself.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/FCMData.h"
#include "data/GameRootPort.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/frame/DeviceClock.h"
#include "engine/object/SceneObject.h"
#include "engine/system/StoredSettings.h"
#include "platform/NativeDeviceUtil.h"
#include "platform/NativeStandIns.h"
#include "services/AddictionPreventionUI.h"
#include "services/MinorGate.h"
#include "services/UIMainPort.h"
#include "support/DataFixture.h"
#include "support/ScopedPort.h"

namespace {

// Records what the gate asks of the screens above it.
struct FakeScreens : UIMainPort {
    std::vector<std::string> hints;
    // Seen takes a count above zero as the notice outcome, so it has to be cleared between table
    // rows.
    int notices = 0;
    std::string title, desc, yes, no;
    // Kept and not called, so that a test can press the button itself by calling the stored
    // answer.
    Answer yesCall, noCall;
    std::any noParam;
    // Both start as the opposite of what the notice is expected to pass, so the checks on them
    // cannot succeed on values left untouched.
    bool closeAfterClick = false, showClose = true;
    void ShowHint(const std::string& text) override { hints.push_back(text); }
    // The parameter that goes with the yes answer has no name here and is dropped; the one for the
    // no answer is kept, because the notice test hands it back.
    void ShowYesNo(const std::string& t, const std::string& d, const std::string& y, const std::string& n, Answer yc,
                   std::any, Answer nc, std::any np, bool close, bool showCloseButton) override {
        ++notices;
        title = t, desc = d, yes = y, no = n;
        yesCall = std::move(yc), noCall = std::move(nc), noParam = std::move(np);
        closeAfterClick = close, showClose = showCloseButton;
    }
};

// Stands in for the game root with counters. ExitApp returns here, so a test can go on after the
// quit button and see that it was pressed once.
struct FakeRoot : GameRootPort {
    int loadFinished = 0;
    int exits = 0;
    void SetResLoadFinish() override { ++loadFinished; }
    void ExitApp() override { ++exits; }
};

// Each text the gate shows reads "<key>", or "<key>:<value>" where the text takes one value, so
// that the tests see which text with which value.
void FillTexts() {
    for (int key : {2426, 2427, 2431, 2434, 5152})
        RunState::Current().localizedText[key] = "<" + std::to_string(key) + ">";
    // {0} marks where the one value goes, so a shown text carries both its key and that value.
    for (int key : {5150, 5151}) RunState::Current().localizedText[key] = "<" + std::to_string(key) + ":{0}>";
}

// What SetAge writes into the record: no age, 30 or 12.
enum class Age { None, Adult, Minor };
// What the gate can do: let the start-up go on, leave the form to be filled in, or turn the player
// away.
enum class Outcome { Closed, Form, Notice };

// Runs the gate on a screen built by hand, with fakes behind the two ports it reports to. Tests
// set the channel, the configuration and the age record, call MinorGate, and read the result from
// the fakes' counters and from which scene objects are active.
class MinorGateTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // After the fixture's reset of the run, which unbinds every port.
        screensPort_.emplace(screens_);
        rootPort_.emplace(root_);
        FillTexts();
        // A new user for each test, so that a version or an age recorded by an earlier one does
        // not decide this one.
        UserData::inst() = std::make_shared<UserData>();
        screenObject_ = engine::SceneObject::Create("AddictionPreventionUI");
        overlay_ = engine::SceneObject::Create("LoadingPage", screenObject_);
        screen_ = screenObject_->AddComponent<AddictionPreventionUI>();
        // The overlay has to be assigned by hand, since no scene file fills in the component's
        // fields here.
        screen_->loadingPage = overlay_;
        screen_->OnOpen();
    }
    void TearDown() override {
        // The native device is reached through a static call and outlives the fixture, so the
        // channel name is put back to empty for later tests.
        platform::NativeStandIns::device().SetAnswer("getChannelName", std::string());
        // The ports are let go in the reverse of the order they were bound, and before the base
        // class takes down its run.
        rootPort_.reset();
        screensPort_.reset();
        DataFixture::TearDown();
    }

    // A reference to the live configuration, so an assignment through it is what the gate reads
    // next. The configuration must be loaded, as the pointer is not tested.
    configJson& config() { return *RunState::Current().config; }
    static void SetChannel(const std::string& channel) {
        // An ASSERT in a helper ends the helper alone: the test is marked failed but runs on with
        // the old answer.
        ASSERT_TRUE(platform::NativeStandIns::device().SetAnswer("getChannelName", channel));
    }
    static void SetVersionCode(std::int64_t code) {
        ASSERT_TRUE(platform::NativeStandIns::device().SetAnswer("getAppVersionCode", code));
    }
    static void SetAge(Age age) {
        FCMData& record = UserData::inst()->fcmData();
        // The age 0 is what marks a record without an age. The adult flag cannot do it, as it is 0
        // for None and for Minor alike.
        record.uAge = age == Age::None ? 0 : age == Age::Adult ? 30 : 12;
        record.aDult = age == Age::Adult ? 1 : 0;
    }
    // Form is inferred from silence: neither a notice nor a finished load. The table test
    // therefore looks at the overlay as well, which shows that the form was really uncovered.
    Outcome Seen() const {
        if (screens_.notices > 0) return Outcome::Notice;
        if (root_.loadFinished > 0) return Outcome::Closed;
        return Outcome::Form;
    }

    engine::SceneObject* screenObject_ = nullptr;
    engine::SceneObject* overlay_ = nullptr;
    AddictionPreventionUI* screen_ = nullptr;
    FakeScreens screens_;
    FakeRoot root_;
    // Optional because the binding has to wait until the base SetUp has reset the run. Declared
    // after the fakes, so the bindings are also destroyed before the objects they were made with.
    std::optional<test::ScopedPort<UIMainPort>> screensPort_;
    std::optional<test::ScopedPort<GameRootPort>> rootPort_;
};

TEST_F(MinorGateTest, ChannelVersionAndAgeDecide) {
    using Map = OrderedMap<std::string, int>;
    struct Case {
        const char* name;
        std::string channel;
        // fcm switches the check on per channel and fcmver gives the version from which it
        // applies. The entry "moren" serves channels without one of their own, and each map falls
        // back separately.
        Map fcm, fcmver;
        int appcodeNum;  // the record's before the gate runs
        Age age;
        Outcome outcome;
    };
    const Map on{{"moren", 1}}, off{{"moren", 0}}, zero{{"moren", 0}};
    // The check applies when the switch is not 0 and the recorded version is at least the
    // threshold: version 5 is exempt at threshold 6 and checked at 5. For "vivo" with its own
    // threshold 9 and the "moren" switch 1, 5 is below 9 and the gate closes. A missing switch
    // counts as on and a missing threshold as 0, so version 0 is checked with empty maps and -5 is
    // not.
    const std::vector<Case> cases = {
        {"defaults check every channel", "huawei", on, zero, 5, Age::None, Outcome::Form},
        {"defaults, adult passes", "huawei", on, zero, 5, Age::Adult, Outcome::Closed},
        {"defaults, minor is turned away", "huawei", on, zero, 5, Age::Minor, Outcome::Notice},
        {"switch off", "huawei", off, zero, 5, Age::Minor, Outcome::Closed},
        {"no channel name uses moren", "", on, zero, 5, Age::None, Outcome::Form},
        {"own switch off", "vivo", {{"moren", 1}, {"vivo", 0}}, zero, 5, Age::Minor, Outcome::Closed},
        {"own switch on, moren off", "vivo", {{"moren", 0}, {"vivo", 2}}, zero, 5, Age::None, Outcome::Form},
        {"below the threshold", "huawei", on, {{"moren", 6}}, 5, Age::Minor, Outcome::Closed},
        {"at the threshold", "huawei", on, {{"moren", 5}}, 5, Age::Minor, Outcome::Notice},
        {"own threshold, moren switch", "vivo", on, {{"moren", 0}, {"vivo", 9}}, 5, Age::None, Outcome::Closed},
        {"only fcm lists it: moren threshold",
         "vivo",
         {{"vivo", 1}, {"moren", 0}},
         {{"moren", 5}},
         5,
         Age::None,
         Outcome::Form},
        {"fcm without moren fails closed", "huawei", {{"vivo", 0}}, zero, 5, Age::None, Outcome::Form},
        {"fcmver without moren: threshold 0", "huawei", on, {{"vivo", 99}}, 0, Age::None, Outcome::Form},
        {"empty maps: check on, threshold 0", "huawei", {}, {}, 0, Age::Minor, Outcome::Notice},
        {"negative version below 0", "huawei", on, {}, -5, Age::None, Outcome::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned over in place, so the counters start from zero while the ports keep pointing at
        // the same two objects.
        screens_ = {};
        root_ = {};
        // The row before may have hidden the screen or dropped the overlay; both are put back up
        // so that the two checks at the end tell what this row did.
        screen_->OnOpen();
        overlay_->SetActive(true);
        SetChannel(c.channel);
        config().fcm = c.fcm;
        config().fcmver = c.fcmver;
        UserData::inst()->SetAppcodeNum(c.appcodeNum);
        SetAge(c.age);

        MinorGate::ChannelNameMgr(screen_);
        EXPECT_EQ(Seen(), c.outcome);
        // Holds for 0 and -5 as well: these too are recorded values, and the gate must not replace
        // them with the device's version.
        EXPECT_EQ(UserData::inst()->appcodeNum(), c.appcodeNum) << "recorded once only";
        // Closing hides the screen; the form drops the overlay; the notice leaves both up.
        EXPECT_EQ(screenObject_->activeSelf(), c.outcome != Outcome::Closed);
        EXPECT_EQ(overlay_->activeSelf(), c.outcome != Outcome::Form);
    }
}

TEST_F(MinorGateTest, TheVersionCodeIsRecordedOnceAndHeldInTheIntRange) {
    struct Case {
        int loginnum;
        std::int64_t versionCode;
        int recorded;
    };
    // At login number 1 the device's version code is taken, held at the int limit of 2147483647.
    // At a higher login number 1 is recorded whatever the device says. 4294967297 is 2^32 + 1, so
    // cutting it to 32 bits would give 1 and look like an updated player's record.
    const Case cases[] = {
        {1, 12, 12},                                       // installed with this version
        {2, 12, 1},                                        // met the gate after an update
        {1, 5000000000, std::numeric_limits<int>::max()},  // never wrapped to a negative number
        {1, 4294967297, std::numeric_limits<int>::max()},  // whose low 32 bits are 1
        {1, -3, -3},
    };
    config().fcmver = {{"moren", 2}};
    for (const auto& c : cases) {
        // The version is written once per user, so each row needs a new one.
        UserData::inst() = std::make_shared<UserData>();
        UserData::inst()->SetLoginnum(c.loginnum);
        SetVersionCode(c.versionCode);
        MinorGate::ChannelNameMgr(screen_);
        EXPECT_EQ(UserData::inst()->appcodeNum(), c.recorded) << c.versionCode;
        // The device now answers something else; the record staying as it was shows that the
        // second run does not read it again.
        SetVersionCode(77);
        MinorGate::ChannelNameMgr(screen_);
        EXPECT_EQ(UserData::inst()->appcodeNum(), c.recorded) << "kept";
    }
    // Recorded with 1 after an update: exempt from a threshold of 2.
    root_ = {};
    UserData::inst() = std::make_shared<UserData>();
    // The device still answers 77 from the loop, which would reach the threshold of 2. Login
    // number 3 makes the gate record 1 instead, and 1 is below 2, so it closes although no age is
    // recorded.
    UserData::inst()->SetLoginnum(3);
    MinorGate::ChannelNameMgr(screen_);
    EXPECT_EQ(root_.loadFinished, 1);
}

TEST_F(MinorGateTest, TheNoticeHasOneButtonThatQuitsAndAnAdultNeverSeesIt) {
    SetAge(Age::Minor);
    MinorGate::ShowFcmNew();
    ASSERT_EQ(screens_.notices, 1);
    EXPECT_EQ(screens_.title, "<2434>");
    EXPECT_EQ(screens_.desc, "<2427>");
    EXPECT_EQ(screens_.yes, "");
    EXPECT_EQ(screens_.no, "<2426>");
    // No text and no answer for yes leave the quit button as the one choice.
    EXPECT_FALSE(screens_.yesCall);
    EXPECT_TRUE(screens_.closeAfterClick);
    EXPECT_FALSE(screens_.showClose);
    // any_cast throws unless the stored type is exactly std::string, so a plain character pointer
    // with the same text would fail the test too.
    EXPECT_EQ(std::any_cast<std::string>(screens_.noParam), "fcmkick");
    // An ASSERT, because the answer is called a few lines on. The exit count is read before that
    // call to show that the notice alone does not quit.
    ASSERT_TRUE(screens_.noCall);
    EXPECT_EQ(root_.exits, 0);
    screens_.noCall(screens_.noParam);
    EXPECT_EQ(root_.exits, 1);

    SetAge(Age::Adult);
    MinorGate::ShowFcmNew();
    // The count is still the one from the minor's notice, as it was not reset, so 1 means the
    // adult's call showed nothing.
    EXPECT_EQ(screens_.notices, 1);
}

TEST_F(MinorGateTest, AttributionTestReadsTheStoredAttribution) {
    struct Case {
        const char* attribution;
        int fcmtf;
        int expected;
    };
    // 0 stands for nothing stored or an empty object. 1 covers an organic result, an empty
    // spreadurl and text that cannot be read as expected. A non-organic result with an address
    // gives 2 when fcmtf is 1 and 3 when it is 0.
    const Case cases[] = {
        {"", 0, 0},
        {"{}", 1, 0},
        {R"({"info":{"result":"organic","spreadurl":"x"}})", 1, 1},
        {R"({"info":{"result":"non_organic","spreadurl":""}})", 1, 1},
        {R"({"info":{"result":"non_organic","spreadurl":"https://ad"}})", 1, 2},
        {R"({"info":{"result":"non_organic","spreadurl":"https://ad"}})", 0, 3},
        {R"({"info":"x"})", 1, 1},
        {"not json", 1, 1},
    };
    for (const auto& c : cases) {
        engine::StoredSettings::SetString("fcm_attribution", c.attribution);
        config().fcmtf = c.fcmtf;
        EXPECT_EQ(MinorGate::CheckNetwork(), c.expected) << c.attribution;
        // The result is also stored as text, so 3 is kept as "3".
        EXPECT_EQ(engine::StoredSettings::GetString("fcm_TF"), std::to_string(c.expected));
    }
}

TEST_F(MinorGateTest, TheAgeRecordKeepsNoIdentityNumber) {
    // The game clock's today is the fixture's device date, 2024-03-05 (a Tuesday).
    struct Case {
        const char* birthday;
        int age;
        int adult;
        int sec;
    };
    // The age is the difference in years, less one while the birthday is still to come: 2006-03-05
    // gives 18 on the day itself, 2006-03-06 gives 17, and 2020-12-31 gives 4 - 1 = 3. An empty or
    // unreadable birthday ends as age 0 and is treated as a minor's.
    const Case cases[] = {
        {"2006-03-05", 18, 1, 999999},  // eighteen today
        {"2006-03-06", 17, 0, 5400},    // a day later
        {"2006-02-28", 18, 1, 999999},
        {"2000-02-29", 24, 1, 999999},
        {"2020-12-31", 3, 0, 5400},
        {"2030-01-01", 0, 0, 5400},  // never negative
        {"", 0, 0, 5400},
        {"garbage", 0, 0, 5400},
    };
    for (const auto& c : cases) {
        UserData::inst()->SetBirthday(std::string(c.birthday));
        // Cleared after the birthday is set, so the flag found at the end was raised by InitData.
        UserData::inst()->SetNeedsave(false);
        FCMData& record = UserData::inst()->fcmData();
        // Any value but 0 will do; it makes the reset by InitData visible.
        record.mCost = 12.0f;
        // The number passed in carries a birth date in 1949, which would give 74. The ages
        // expected below show that the stored birthday decides.
        record.InitData("11010519491231002X");
        EXPECT_EQ(record.uAge, c.age) << c.birthday;
        EXPECT_EQ(record.aDult, c.adult) << c.birthday;
        EXPECT_EQ(record.Sec, c.sec) << c.birthday;
        EXPECT_EQ(record.mCost, 0.0f);
        EXPECT_EQ(record.idCard, "");
        EXPECT_TRUE(UserData::inst()->needsave());
    }
    // A minor's seconds follow the device's day of the week.
    UserData::inst()->SetBirthday(std::string("2015-01-01"));
    // Noon, so that a time zone less than twelve hours from UTC still sees the same day of the
    // week.
    const auto saturday = std::chrono::sys_days(std::chrono::year{2024} / 3 / 9) + std::chrono::hours(12);
    engine::DeviceClock::SetFixedTime(saturday);
    UserData::inst()->fcmData().InitData("");
    EXPECT_EQ(UserData::inst()->fcmData().Sec, 10800);
    // A day earlier is Friday, 8 March 2024, which gets the weekday seconds again.
    engine::DeviceClock::SetFixedTime(saturday - std::chrono::hours(24));
    UserData::inst()->fcmData().InitData("");
    EXPECT_EQ(UserData::inst()->fcmData().Sec, 5400);

    // The saved record has the member, empty.
    const std::string saved = UserData::inst()->ToJsonObject().dump();
    // The member has to stay in the saved form even though it is empty. The search below covers
    // the whole text, so the number would also be found under another name.
    EXPECT_NE(saved.find("\"idCard\":\"\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("11010519491231002X"), std::string::npos);
}

TEST(MinorGateHelpers, BirthYearAgeAndNightHours) {
    EXPECT_EQ(FCMData::AgeOn("2006-03-05", 2024, 3, 5), 18);
    EXPECT_EQ(FCMData::AgeOn("2006-03-05", 2024, 3, 4), 17);
    // Someone born on 29 February turns a year older on that day in a leap year: still 19 on the
    // 28th, 20 on the 29th.
    EXPECT_EQ(FCMData::AgeOn("2004-02-29", 2024, 2, 28), 19);
    EXPECT_EQ(FCMData::AgeOn("2004-02-29", 2024, 2, 29), 20);
    // Ten characters fit neither length of identity number, so there is no age to give.
    EXPECT_EQ(FCMData::clcAge("1234567890"), FCMState::noset);
    const int year = DateTime::Now().Year();
    // The 15-character form has a two-digit year, 49, read as 1949. Unlike AgeOn, clcAge subtracts
    // years alone and does not ask whether the birthday has passed.
    EXPECT_EQ(FCMData::clcAge("110105491231002"), year - 1949);
    EXPECT_EQ(FCMData::clcAge("11010519491231002X"), year - 1949);
    // A year that is not made of digits counts as 0, so the whole current year comes back as the
    // age.
    EXPECT_EQ(FCMData::clcAge("110105abcd1231002X"), year);

    struct Case {
        int hour;
        bool night;
    };
    // The night runs over midnight, from 22 up to and including 7; the rows on both sides of each
    // end, 21 and 22, 7 and 8, fix the limits.
    const Case cases[] = {{21, false}, {22, true}, {23, true}, {0, true}, {7, true}, {8, false}, {12, false}};
    for (const auto& c : cases) {
        engine::DateTimeParts local;
        local.year = 2024, local.month = 3, local.day = 5, local.hour = c.hour;
        // The hour is meant as local time and converted from it, so the test does not depend on
        // the machine's time zone.
        engine::DeviceClock::SetFixedTime(engine::DeviceClock::FromLocal(local));
        EXPECT_EQ(FCMData::CheckDonotLoginTime(), c.night) << c.hour;
    }
    // This test has no fixture to put the clock back; left fixed, the time would carry over into
    // later tests of the same process.
    engine::DeviceClock::ResetToReal();
}

}  // namespace
