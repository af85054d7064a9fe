#pragma once

#include <any>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

// The real-name identity check of the minor-protection gate: a full name and an 18-character
// identity number are tested locally, then sent to the identity service; a confirmed birthday
// records the player's age. Three submissions for life ("fcmdaily"). The screen starts under its
// loading overlay; the gate (MinorGate) hides the overlay for a player with no recorded age, or
// closes the screen. Reached through UIMain's _uiAddiction; nothing in the game opens it.
//
// The service's base address and application code are stored settings (kServiceUrlKey,
// kAppCodeKey), never logged; neither is the request's address or its authorisation header.
class AddictionPreventionUI : public BaseUI {
public:
    // The service's reply: every member is text (numbers arrive as their decimal text).
    struct Records {
        std::string res;       // "1": name and number match
        std::string birthday;  // eight digits, year month day
    };
    struct ResCode {
        std::string code;  // "0": the request was processed
        std::string message;
        // Absent when the reply's result is not an object.
        std::optional<Records> result;
        // The body as ResCode, or nothing for a body that does not parse or holds a member of
        // the wrong kind.
        static std::optional<ResCode> Read(std::string_view body);
    };

    engine::Handle<engine::Button> uploadBtn;
    engine::Handle<engine::InputField> nameIF;
    engine::Handle<engine::InputField> certificatesIf;
    engine::Handle<engine::SceneObject> loadingPage;
    engine::Handle<engine::Text> loadText;
    // Submissions are accepted; false while a request is under way.
    bool isBtnClick = true;
    // The most submissions a player ever gets.
    int fcmDailyMax = 3;
    // The loading text's dot counter.
    int index = 0;

    void OnInit() override;
    void OnShow(const std::any& tuple) override;

    // The loading text: text 5152 followed by one to six dots and then none, a step every 0.3 s.
    void LoadingAnim();
    void LoadingText();
    // The submit button.
    void OnUploadBtnEvent();
    // Sends the request (blocking) and hands its reply to fcmCheckCallback.
    void getfcmAPI(const std::string& name, const std::string& number);
    // The reply: a passed check records the birthday and the age and saves them at once; a
    // failed one shows the submissions left. No reply, or one that cannot be read, gives the
    // submission back.
    void fcmCheckCallback(std::int64_t cid, const std::string& state, const std::string& body, const std::any& data,
                          const std::any& custom);
    // Lets the start-up go on and hides the screen.
    void Close();

    // The submissions made so far (stored "fcmdaily"; 0 when absent or not a number).
    static int UsedSubmissions();
    // "yyyyMMdd" as "yyyy-MM-dd" when it is a real date not after today; nothing otherwise.
    static std::optional<std::string> BirthdayText(std::string_view digits, int todayYear, int todayMonth,
                                                   int todayDay);

    static constexpr const char* kDailyKey = "fcmdaily";
    static constexpr const char* kServiceUrlKey = "fcm_service_url";
    static constexpr const char* kAppCodeKey = "fcm_appcode";
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};
    static constexpr std::chrono::milliseconds kTotalTimeout{10000};

private:
    void GiveBack();
    void ToastLeft();
};
