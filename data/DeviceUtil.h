#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/native/NativeClass.h"

// The bridge to the native device class: vibration, the app's version code and name, the
// distribution channel, the store's rating prompt and error forwarding, plus a few device queries
// nothing in the game uses. Bound (and logged) on first use of inst().
class DeviceUtil {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.tools.DeviceUtil";

    // The run's bridge (RunState::deviceUtil): a new run binds (and logs) the class again at its
    // first use.
    static DeviceUtil& inst();

    // Vibrates for the duration (passed on as a 64-bit integer).
    void Vibrator(int milliseconds);
    std::int64_t getAppVersionCode();
    std::string getAppVersionName();
    // The channel name for the key; the empty text when the native layer has none.
    std::string GetChannelName(std::string_view channelKey);
    // Hands an error, assertion or exception log to the native layer's crash report.
    void OnEngineError(const std::string& condition, const std::string& stackTrace);
    // Opens the store's rating prompt; always true.
    bool showStore();
    bool IsNotchScreen();
    int GetStatusBarHeight();
    void ShowPermissionHint();
    // The app's page in the system settings.
    void doAppSetting();
    // Saves a picture ("pic") or else a video to the album.
    void SaveMedia(std::string_view filePath, std::string_view sType);

    // The storage permission's steps (nothing in the game asks yet). Asks for it unless held
    // (true); a second ask after a refusal first shows the "phoneSetTip" screen, which sends the
    // player to the settings.
    bool CheckStoragePermission(int ntype);
    // After the system's answer: held (3) or refused (2); held clears what it was asked for.
    void CheckAuthorizationStatus();
    void OnStorageGrant();
    // 0 at start, 1 asked, 2 refused, 3 held.
    int nStorageStep = 0;
    // What the permission was asked for (the caller's code); 0 once held.
    int nStorageType = 0;

    // A dotted version as one number: each part times 100 to the power of its place from the
    // right ("1.1.1" is 10101). A part that is not a number counts 0. Summed in 64 bits and kept
    // inside the int range, so a long or huge version cannot wrap to a wrong number.
    static int getVerCode(std::string_view sver);

    const engine::NativeClass& ajc() const { return ajc_; }

private:
    DeviceUtil();
    engine::NativeClass ajc_;
};
