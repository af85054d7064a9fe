#pragma once

#include <string>
#include <string_view>

namespace engine {

// The phone's runtime permissions, as the app asks for them. Headless there is no system dialog:
// a request is answered at once with the answer set for it (refused unless a test or the driver
// grants it), and a granted permission stays granted until Reset.
class Permission {
public:
    static constexpr const char* ExternalStorageWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

    static bool HasUserAuthorizedPermission(std::string_view permission);
    // Asks the user; the answer is known at the next HasUserAuthorizedPermission.
    static void RequestUserPermission(std::string_view permission);

    // What the user answers the next requests.
    static void SetAnswer(bool grant);
    // Requests made since the last Reset.
    static int requestCount();
    // Nothing granted, requests refused, no requests counted (tests start from here).
    static void Reset();
};

}  // namespace engine
