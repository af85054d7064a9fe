/*
 * Runs an identity check: a name and an 18-character number go to a web service, and the confirmed
 * birthday is stored in the user's data. OnUploadBtnEvent() checks the form and counts the
 * submission on disk, getfcmAPI() sends it and waits, and fcmCheckCallback() settles the outcome.
 * A submission without a readable answer is given back; one answered without confirmation stays
 * spent. isBtnClick is the lock: cleared before the request and set again at the start of the
 * callback, which getfcmAPI() reaches on both its paths.
 */
#include "services/AddictionPreventionUI.h"

#include <algorithm>
#include <vector>

#include "core/CFunc.h"
#include "core/DateTime.h"
#include "core/Fun.h"
#include "data/GameRootPort.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/BoundedJson.h"
#include "engine/system/StoredSettings.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "services/MinorGate.h"
#include "services/UIMainPort.h"

namespace {
// "LoadingText" is registered as a message because the method re-arms itself by that name;
// Invoke(), CancelInvoke() and this entry have to keep the same text.
const bool registered = engine::TypeRegistry::Register<AddictionPreventionUI>("AddictionPreventionUI")
                            .Base<BaseUI>()
                            .Field("uploadBtn", &AddictionPreventionUI::uploadBtn)
                            .Field("nameIF", &AddictionPreventionUI::nameIF)
                            .Field("certificatesIf", &AddictionPreventionUI::certificatesIf)
                            .Field("loadingPage", &AddictionPreventionUI::loadingPage)
                            .Field("loadText", &AddictionPreventionUI::loadText)
                            .Field("isBtnClick", &AddictionPreventionUI::isBtnClick)
                            .Field("fcmDailyMax", &AddictionPreventionUI::fcmDailyMax)
                            .Message("LoadingText", &AddictionPreventionUI::LoadingText)
                            .Done();

std::string Text(int key, const std::vector<std::string>& values = {}) { return LocalText::Get(key, values); }

void Toast(const std::string& text) { Port<UIMainPort>::Get().ShowHint(text); }

// A member read as text the way the reply records take it: text as it is, a number as its
// decimal text, absent or null as ""; anything else is a reply of the wrong shape.
bool ReadText(const nlohmann::json& object, const char* name, std::string& out) {
    // Booleans are taken as well. An absent or null member leaves the caller's text untouched,
    // which is "" in a fresh record.
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) return true;
    if (found->is_string() || found->is_number() || found->is_boolean()) {
        out = CFunc::ObjToStr(*found);
        return true;
    }
    return false;
}
}  // namespace

std::optional<AddictionPreventionUI::ResCode> AddictionPreventionUI::ResCode::Read(std::string_view body) {
    std::string error;
    const auto parsed = engine::BoundedJson::Parse(body, &error);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    ResCode reply;
    if (!ReadText(*parsed, "code", reply.code) || !ReadText(*parsed, "message", reply.message)) return std::nullopt;
    // A missing result, or one that is not an object, still makes a readable reply: the callback
    // then counts it as a failed check and does not give the submission back.
    const auto result = parsed->find("result");
    if (result != parsed->end() && result->is_object()) {
        Records records;
        if (!ReadText(*result, "res", records.res) || !ReadText(*result, "birthday", records.birthday)) {
            return std::nullopt;
        }
        reply.result = records;
    }
    return reply;
}

void AddictionPreventionUI::OnInit() {
    BaseUI::OnInit();
    if (engine::Button* button = uploadBtn.Get()) {
        const engine::Handle<AddictionPreventionUI> self(this);
        button->onClick().AddListener([self] {
            if (AddictionPreventionUI* screen = self.Get()) screen->OnUploadBtnEvent();
        });
    }
}

void AddictionPreventionUI::OnShow(const std::any& tuple) {
    BaseUI::OnShow(tuple);
    LoadingAnim();
}

void AddictionPreventionUI::LoadingAnim() {
    // A second opening restarts the cycle rather than running two.
    CancelInvoke("LoadingText");
    if (engine::Text* text = loadText.Get()) text->SetText(Text(5152));
    LoadingText();
}

void AddictionPreventionUI::LoadingText() {
    // From index 0, six calls add a dot each and the seventh puts the bare caption back and
    // returns index to 0, so at 0.3 seconds a call the cycle lasts 2.1 seconds.
    ++index;
    if (engine::Text* text = loadText.Get()) {
        if (index > 6) {
            text->SetText(Text(5152));
        } else {
            text->SetText(text->text() + ".");
        }
    }
    if (index > 6) index = 0;
    Invoke("LoadingText", 0.3f);
}

int AddictionPreventionUI::UsedSubmissions() {
    return std::max(0, CFunc::ParseInt32(CFunc::PPGetString(kDailyKey)).value_or(0));
}

void AddictionPreventionUI::OnUploadBtnEvent() {
    if (!isBtnClick) return;
    // The limit is tested before the form, and a form that fails its test costs nothing. With
    // fcmDailyMax 3 and 2 stored, this press stores 3 and goes out; the next one is stopped here.
    const int count = UsedSubmissions();
    if (count >= fcmDailyMax) {
        Toast(Text(5151, {std::to_string(fcmDailyMax)}));
        return;
    }
    const std::string name = nameIF ? nameIF->text() : std::string();
    const std::string number = certificatesIf ? certificatesIf->text() : std::string();
    if (name.empty() || number.size() != 18 || CFunc::CheckCidInfo(number) != 1) {
        Toast(Text(2431));
        return;
    }
    isBtnClick = false;
    CFunc::PPSetString(kDailyKey, std::to_string(count + 1));
    // On disk before the request: killing the game cannot buy a fourth submission.
    engine::StoredSettings::Save();
    getfcmAPI(name, number);
}

void AddictionPreventionUI::getfcmAPI(const std::string& name, const std::string& number) {
    // Trailing slashes go, so the path appended below does not begin with two.
    std::string base = CFunc::PPGetString(kServiceUrlKey);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string appcode = CFunc::PPGetString(kAppCodeKey);
    if (appcode.empty() || !engine::Url::IsHttpsOrLoopback(base)) {
        Fun::LogWarning(
            "AddictionPreventionUI: the identity service is not set up (an https address and an "
            "application code are needed); the submission is given back");
        // The empty body has no "code" in it, so the callback unlocks the button and gives the
        // submission back.
        fcmCheckCallback(0, "netError", "", {}, number);
        return;
    }
    auto request = engine::WebRequest::Post(
        base + "/eid/check?idcard=" + CFunc::WSQUrlEncode(number) + "&name=" + CFunc::WSQUrlEncode(name), "");
    request->SetHeader("Authorization", "APPCODE " + appcode);
    request->SetConnectTimeout(kConnectTimeout);
    request->SetTotalTimeout(kTotalTimeout);
    // The request is finished when this returns, so the result is read straight away; the
    // time-outs above bound how long the caller waits.
    engine::WebRequests::Instance().SendBlocking(request);
    const engine::WebResult result = request->result();
    // An HTTP error status is a reply too: its body goes to the callback, which gives the
    // submission back unless the body reads as an answer.
    const bool replied = result == engine::WebResult::Success || result == engine::WebResult::ProtocolError;
    if (!replied) {
        Fun::LogWarning(std::string("AddictionPreventionUI: no reply from the identity service (") +
                        engine::WebResultName(result) + "); the submission is given back");
    }
    fcmCheckCallback(0, replied ? "success" : "netError", replied ? request->text() : std::string(), {}, number);
}

std::optional<std::string> AddictionPreventionUI::BirthdayText(std::string_view digits, int todayYear, int todayMonth,
                                                               int todayDay) {
    // The digits are tested first, so the three parts below are plain numbers. 20100305 becomes
    // 2010-03-05; today's own date passes and a later one does not.
    if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const int year = CFunc::ParseInt32(digits.substr(0, 4)).value_or(0);
    const int month = CFunc::ParseInt32(digits.substr(4, 2)).value_or(0);
    const int day = CFunc::ParseInt32(digits.substr(6, 2)).value_or(0);
    const auto born = DateTime::FromParts(year, month, day);
    const auto today = DateTime::FromParts(todayYear, todayMonth, todayDay);
    if (!born || !today || *born > *today) return std::nullopt;
    return std::string(digits.substr(0, 4)) + "-" + std::string(digits.substr(4, 2)) + "-" +
           std::string(digits.substr(6, 2));
}

void AddictionPreventionUI::fcmCheckCallback(std::int64_t, const std::string&, const std::string& body, const std::any&,
                                             const std::any& custom) {
    isBtnClick = true;
    if (body.find("code") == std::string::npos) {
        GiveBack();
        return;
    }
    const auto reply = ResCode::Read(body);
    if (!reply) {
        Fun::LogWarning("AddictionPreventionUI: the identity reply could not be read; the submission is given back");
        GiveBack();
        return;
    }
    if (reply->code == "0" && reply->result && reply->result->res == "1") {
        const DateTime today = Fun::GetServerDate();
        const auto birthday = BirthdayText(reply->result->birthday, today.Year(), today.Month(), today.Day());
        UserData* user = UserData::inst().get();
        if (birthday && user) {
            // The number travels as std::any and is found only when the caller put a std::string
            // in it; another type gives a null pointer, and InitData() gets an empty text.
            const std::string* number = std::any_cast<std::string>(&custom);
            user->SetBirthday(*birthday);
            user->fcmData().InitData(number ? *number : std::string());
            // Saved now: the submission is already counted on disk, so must the check be.
            user->SetNeedsave(true);
            if (!UserData::saveuserData("update"))
                Fun::LogError("AddictionPreventionUI: the passed check was not saved");
            // aDult is read after InitData() has been given the number. 0 leads to MinorGate,
            // anything else closes the screen.
            if (user->fcmData().aDult != 0) {
                Close();
            } else {
                MinorGate::ShowFcmNew();
            }
            return;
        }
        Fun::LogWarning("AddictionPreventionUI: the confirmed birthday is not a date up to today; the check failed");
    }
    // Also reached after a confirmed reply with an unusable birthday; either way the submission
    // stays counted.
    ToastLeft();
}

void AddictionPreventionUI::GiveBack() {
    // The stored count is read again, and the test keeps it from going below 0. The save matches
    // the one made when it was counted up.
    const int count = UsedSubmissions();
    if (count > 0) CFunc::PPSetString(kDailyKey, std::to_string(count - 1));
    engine::StoredSettings::Save();
}

void AddictionPreventionUI::ToastLeft() {
    // The floor at 0 matters when more is stored than fcmDailyMax allows: 4 used of 3 shows 0, not
    // -1.
    Toast(Text(5150, {std::to_string(std::max(0, fcmDailyMax - UsedSubmissions()))}));
}

void AddictionPreventionUI::Close() {
    Port<GameRootPort>::Get().SetResLoadFinish();
    OnHide();
}
