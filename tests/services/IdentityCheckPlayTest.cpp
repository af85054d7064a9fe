// The identity check played on the bundled content with the check switched on, the identity
// service answered from memory: what a person sees for a match, a mismatch, a minor, a service
// that does not answer and replies that cannot be trusted; and that a passed check survives the
// game being killed right after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CheckOnPlayFixture.h"
#include "data/FCMData.h"
#include "data/UserData.h"
#include "engine/frame/Engine.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequests.h"
#include "engine/web/WebResponse.h"
#include "screens/UIMain.h"
#include "screens/UITextHint.h"
#include "screens/UIYesNo.h"
#include "services/AddictionPreventionUI.h"

namespace fs = std::filesystem;

namespace {

// The stored service address and the prefix the in-memory responder is registered under are one
// constant, so the request the screen builds from its setting is the one answered here.
constexpr const char* kService = "https://eid.play.invalid";
constexpr const char* kAppCode = "a99c0de0planted00000000000000001";
constexpr const char* kUpload = "UIMain/ShowLayer/AddictionPreventionUI/Form/BtnUpload";
// A well-formed number (the standard's own example).
constexpr const char* kNumber = "11010519491231002X";

// Joins the texts as they are, without JSON escaping, so pass plain digits. A res of "1" stands
// for a match and "2" for a mismatch; the birthday is eight digits, as in "19900307", or empty.
std::string Reply(const std::string& res, const std::string& birthday) {
    return R"({"code":"0","message":"ok","result":{"res":")" + res + R"(","birthday":")" + birthday + R"("}})";
}

// A test may replace answer, then calls BootAndGate and drives the form with Submit. It reads the
// effects from the toast, the scene, the user's record and the list of requests. BootAndGate has
// to come first, because the other helpers go through the two pointers it fills in.
class IdentityCheck : public CheckOnPlayFixture {
protected:
    // Boots, sets up the service and opens the screen under its overlay, then runs the gate as
    // whatever starts it would.
    void BootAndGate() {
        // A failed ASSERT leaves this method but not the test that called it. Callers therefore
        // wrap it in ASSERT_NO_FATAL_FAILURE; without that they would go on with null pointers.
        ASSERT_TRUE(BootToPlay());
        engine::StoredSettings::SetString(AddictionPreventionUI::kServiceUrlKey, kService);
        engine::StoredSettings::SetString(AddictionPreventionUI::kAppCodeKey, kAppCode);
        // Goes through the member answer when a request arrives, not a copy taken here, so a
        // replacement made later still counts. The address is logged before answering, so requests
        // that end in a time-out are in the list too.
        engine::WebRequests::Instance().AddResponder(kService, [this](const engine::WebRequest& request) {
            asked.push_back(request.url());
            for (const auto& [name, value] : request.headers())
                if (name == "Authorization") authorisation = value;
            return answer(request);
        });
        // Looked up again on each call, so that a test which restarts the game does not go on with
        // pointers from the earlier run.
        main_ = UIMain::inst();
        ASSERT_NE(main_, nullptr);
        screen_ = main_->_uiAddiction.Get();
        ASSERT_NE(screen_, nullptr);
        // Put back to false before the gate runs, so that a true seen afterwards comes from the
        // gate or a submission and not from the boot.
        Root()->_resLoadFinish = false;
        screen_->OnOpen();
        main_->ChannelNameMgr();
    }
    // Tests read the outcome straight after this returns, so the answer from memory has to be
    // fully handled within the tap.
    void Submit(const std::string& name, const std::string& number) {
        screen_->nameIF->SetText(name);
        screen_->certificatesIf->SetText(number);
        EXPECT_TRUE(Tap(kUpload));
    }
    // Empty both when there is no hint object and when it is hidden, so comparing with "" means
    // that no toast is showing.
    std::string Toast() const {
        UITextHint* hint = main_->uiTextHint.Get();
        return hint && hint->gameObject()->activeSelf() ? hint->centerTxt->text() : std::string();
    }
    // Needed between submissions: a toast left from the last one would otherwise be read as the
    // result of the next.
    void ClearToast() {
        if (UITextHint* hint = main_->uiTextHint.Get()) hint->CloseEnd();
    }
    // Counts submissions used, which can be fewer than the requests in asked: a time-out adds a
    // request there and leaves this at 0.
    static int Used() { return AddictionPreventionUI::UsedSubmissions(); }
    // The screen object is also active while its overlay covers the form, so both have to be
    // looked at.
    bool FormUp() const { return screen_->gameObject()->activeSelf() && !screen_->loadingPage->activeSelf(); }

    // By default an adult's match. Tests that need another reply assign theirs before BootAndGate.
    std::function<std::optional<engine::WebResponse>(const engine::WebRequest&)> answer =
        [](const engine::WebRequest&) {
            return engine::WebResponse{200, {}, Reply("1", "19900307")};
        };
    std::vector<std::string> asked;
    std::string authorisation;
    // Both pointers are borrowed from the scene and stay null until BootAndGate has run.
    UIMain* main_ = nullptr;
    AddictionPreventionUI* screen_ = nullptr;
};

using IdentityCheckPlayTest = IdentityCheck;

TEST_F(IdentityCheckPlayTest, AnAdultsMatchLetsTheStartUpGoOnAndSurvivesAKill) {
    ASSERT_NO_FATAL_FAILURE(BootAndGate());
    ASSERT_TRUE(FormUp()) << "no age recorded: the form";
    // rfind with position 0 can match at the very start alone, which makes this a test for the
    // prefix.
    EXPECT_EQ(screen_->loadText->text().rfind("Checking", 0), 0u);

    Submit("张 三", kNumber);
    ASSERT_EQ(asked.size(), 1u);
    // The name is sent as percent-encoded UTF-8. The space typed between its two characters shows
    // that a blank becomes %20 and not a plus sign.
    EXPECT_EQ(asked[0], std::string(kService) + "/eid/check?idcard=" + kNumber + "&name=%E5%BC%A0%20%E4%B8%89");
    EXPECT_EQ(authorisation, std::string("APPCODE ") + kAppCode);
    EXPECT_FALSE(screen_->gameObject()->activeSelf());
    EXPECT_TRUE(Root()->_resLoadFinish);
    EXPECT_EQ(Toast(), "");
    const FCMData& record = User()->fcmData();
    EXPECT_EQ(record.aDult, 1);
    // 2027 - 1990 gives 37, less one because 7 March has not come yet on 4 January.
    EXPECT_EQ(record.uAge, 36);  // born 1990-03-07, today 2027-01-04
    EXPECT_EQ(record.Sec, 999999);
    EXPECT_EQ(record.idCard, "");
    EXPECT_EQ(User()->birthday().value_or(""), "1990-03-07");
    EXPECT_EQ(Used(), 1);

    // Killed now: what is on disk is all the next start has.
    const fs::path snapshot = DataFolder() / "killed";
    // Copied before Restart, so nothing written while the first run closes can get into the
    // snapshot. The copy then takes the place of the data folder.
    fs::copy(DataFolder() / "data", snapshot, fs::copy_options::recursive);
    Restart(false);
    fs::remove_all(DataFolder() / "data");
    fs::rename(snapshot, DataFolder() / "data");
    // Reads the settings again from the folder just put back; the values still in memory belong to
    // the first run.
    engine::StoredSettings::Load();
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(BootAndGate());
    EXPECT_EQ(User()->fcmData().aDult, 1);
    EXPECT_FALSE(screen_->gameObject()->activeSelf()) << "passes silently";
    EXPECT_TRUE(Root()->_resLoadFinish);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Toast(), "");
    EXPECT_FALSE(main_->uiYesNo->gameObject()->activeSelf());
    // Still 1: the count came back from disk with the rest, and the silent pass used no further
    // submission.
    EXPECT_EQ(Used(), 1);
}

TEST_F(IdentityCheckPlayTest, MismatchesUseTheThreeSubmissionsAndRefusedEntriesUseNone) {
    answer = [](const engine::WebRequest&) { return engine::WebResponse{200, {}, Reply("2", "")}; };
    ASSERT_NO_FATAL_FAILURE(BootAndGate());
    ASSERT_TRUE(FormUp());

    // Refused before any request: empty name, the old 15-character form, a wrong check digit.
    for (const auto& [name, number] : std::vector<std::pair<std::string, std::string>>{
             {"", kNumber}, {"张三", "110105491231002"}, {"张三", "110105194912310021"}}) {
        ClearToast();
        Submit(name, number);
        EXPECT_EQ(Toast(), "Please enter your full name and a valid 18-digit ID number.") << number;
    }
    // Neither a request nor a used submission after three refusals, so the entry is tested before
    // anything is counted or sent.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(Used(), 0);

    // The three mismatches bring the used count to 1, 2 and 3, which leaves 2, 1 and 0.
    for (int left : {2, 1, 0}) {
        ClearToast();
        Submit("张三", kNumber);
        EXPECT_EQ(Toast(), "Verification failed. Attempts left: " + std::to_string(left));
        EXPECT_TRUE(screen_->isBtnClick);
        EXPECT_TRUE(FormUp());
    }
    EXPECT_EQ(asked.size(), 3u);
    ClearToast();
    Submit("张三", kNumber);
    EXPECT_EQ(Toast(), "You have used all 3 attempts.");
    // Still three requests after the fourth tap: the limit is applied before sending.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(User()->fcmData().uAge, FCMState::noset);
}

TEST_F(IdentityCheckPlayTest, AMinorIsTurnedAwayByANoticeWhoseOneButtonSavesAndQuits) {
    answer = [](const engine::WebRequest&) { return engine::WebResponse{200, {}, Reply("1", "20150101")}; };
    ASSERT_NO_FATAL_FAILURE(BootAndGate());
    Submit("李四", kNumber);
    EXPECT_EQ(User()->fcmData().aDult, 0);
    // Born 2015-01-01, so twelve since three days before the test's today, 2027-01-04.
    EXPECT_EQ(User()->fcmData().uAge, 12);
    EXPECT_TRUE(screen_->gameObject()->activeSelf()) << "the form stays under the notice";
    EXPECT_FALSE(Root()->_resLoadFinish);

    UIYesNo* notice = main_->uiYesNo.Get();
    ASSERT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_EQ(notice->txtTitle->text(), "Play Time Notice");
    EXPECT_FALSE(notice->btnYes->gameObject()->activeSelf());
    EXPECT_FALSE(notice->btnClose->gameObject()->activeSelf());
    EXPECT_TRUE(notice->btnNo->gameObject()->activeSelf());
    EXPECT_EQ(notice->txtNo->text(), "Quit Game");

    // Looked at before the tap as well, so the quit seen after it is the button's doing.
    EXPECT_FALSE(engine_->quitRequested());
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIYesNo/Bg/BtnNo"));
    EXPECT_TRUE(engine_->quitRequested());
    EXPECT_FALSE(User()->needsave()) << "saved before quitting";

    // At the next start the gate shows the notice again, and no form.
    Restart(true);
    ASSERT_NO_FATAL_FAILURE(BootAndGate());
    EXPECT_TRUE(main_->uiYesNo->gameObject()->activeSelf());
    EXPECT_FALSE(Root()->_resLoadFinish);
    // The overlay still covers the form here, unlike after the submission above, because this time
    // the gate itself showed the notice.
    EXPECT_TRUE(screen_->loadingPage->activeSelf());
}

TEST_F(IdentityCheckPlayTest, NoReplyOrOneThatCannotBeReadGivesTheSubmissionBack) {
    struct Case {
        const char* name;
        engine::WebResponse reply;
        int used;           // submissions counted after it
        const char* toast;  // "" for none
    };
    // What counts is whether the reply can be read. A failed connection, a body that does not
    // parse or a code of the wrong kind leaves the count at 0. A readable reply that does not
    // confirm the person uses one, and so does a match with an impossible birthday: "19901340" has
    // month 13, "20270105" is tomorrow and "1990037" has seven digits.
    const std::vector<Case> cases = {
        {"time-out", {200, {}, "", engine::WebResult::Timeout}, 0, ""},
        {"refused", {200, {}, "", engine::WebResult::ConnectionError}, 0, ""},
        {"garbage", {200, {}, "<html>busy</html>"}, 0, ""},
        {"code of the wrong kind", {200, {}, R"({"code":[0]})"}, 0, ""},
        {"truncated", {200, {}, R"({"code":"0","result":{"res":"1")"}, 0, ""},
        {"error status with a body",
         {403, {}, R"({"code":"403","message":"bad appcode"})"},
         1,
         "Verification failed. Attempts left: 2"},
        {"result not an object", {200, {}, R"({"code":"0","result":"1"})"}, 1, "Verification failed. Attempts left: 2"},
        {"malformed birthday", {200, {}, Reply("1", "19901340")}, 1, "Verification failed. Attempts left: 2"},
        {"birthday after today", {200, {}, Reply("1", "20270105")}, 1, "Verification failed. Attempts left: 2"},
        {"short birthday", {200, {}, Reply("1", "1990037")}, 1, "Verification failed. Attempts left: 2"},
    };
    // The answer below reads through this pointer, so it must be set before a submission; it is
    // null while the game boots.
    const Case* current = nullptr;
    answer = [&](const engine::WebRequest&) { return current->reply; };
    ASSERT_NO_FATAL_FAILURE(BootAndGate());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        // Starts the count again for each case. Five of them use a submission, so without this the
        // fourth of those would meet the limit of three and send nothing.
        engine::StoredSettings::DeleteKey(AddictionPreventionUI::kDailyKey);
        ClearToast();
        Submit("王五", kNumber);
        EXPECT_EQ(Used(), c.used);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_TRUE(screen_->isBtnClick);
        EXPECT_TRUE(FormUp());
        // Holds for the replies with res "1" too: a match whose birthday is refused leaves neither
        // an age nor a birthday behind.
        EXPECT_EQ(User()->fcmData().uAge, FCMState::noset);
        EXPECT_FALSE(User()->birthday().has_value());
    }
    EXPECT_EQ(asked.size(), cases.size());

    // No address or code set up: nothing is sent and nothing is used.
    engine::StoredSettings::SetString(AddictionPreventionUI::kServiceUrlKey, "http://eid.example.com");
    // The last case left a count of 1; with it removed, the 0 below speaks for this submission
    // alone.
    engine::StoredSettings::DeleteKey(AddictionPreventionUI::kDailyKey);
    Submit("王五", kNumber);
    EXPECT_EQ(asked.size(), cases.size());
    EXPECT_EQ(Used(), 0);
    EXPECT_TRUE(screen_->isBtnClick);
}

}  // namespace
