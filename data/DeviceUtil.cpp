/*
 * Passes device requests to the native class as static calls, tracks the storage permission and
 * turns version texts into comparable numbers. Most methods are a single forwarded call. The
 * permission takes two calls: CheckStoragePermission asks and returns, and
 * CheckAuthorizationStatus must run after the player's answer to record it. getVerCode uses
 * neither the native class nor any state.
 */
#include "data/DeviceUtil.h"

#include <charconv>
#include <limits>
#include <string>
#include <vector>

#include "core/Fun.h"
#include "core/UIMgr.h"
#include "data/LocalText.h"
#include "data/RunState.h"
#include "engine/native/Permission.h"

DeviceUtil::DeviceUtil() : ajc_(kClassName) { Fun::Log("DeviceUtil===" + ajc_.ToString()); }

DeviceUtil& DeviceUtil::inst() {
    std::shared_ptr<DeviceUtil>& held = RunState::Current().deviceUtil;
    // The constructor is private, so std::make_shared could not reach it; the object is created
    // here and handed to the run's pointer.
    if (!held) held.reset(new DeviceUtil());
    return *held;
}

void DeviceUtil::Vibrator(int milliseconds) { ajc_.CallStatic("vibrator", static_cast<std::int64_t>(milliseconds)); }

std::int64_t DeviceUtil::getAppVersionCode() { return ajc_.CallStatic<std::int64_t>("getAppVersionCode"); }

std::string DeviceUtil::getAppVersionName() { return ajc_.CallStatic<std::string>("getAppVersionName"); }

std::string DeviceUtil::GetChannelName(std::string_view channelKey) {
    return ajc_.CallStatic<std::string>("getChannelName", channelKey);
}

void DeviceUtil::OnEngineError(const std::string& condition, const std::string& stackTrace) {
    ajc_.CallStatic("OnEngineError", condition, stackTrace);
}

bool DeviceUtil::showStore() {
    ajc_.CallStatic("checkStoreReview");
    return true;
}

bool DeviceUtil::IsNotchScreen() { return ajc_.CallStatic<bool>("IsNotchScreen"); }

int DeviceUtil::GetStatusBarHeight() { return ajc_.CallStatic<int>("GetStatusBarHeight"); }

void DeviceUtil::ShowPermissionHint() { ajc_.CallStatic("ShowPermissionHint"); }

bool DeviceUtil::CheckStoragePermission(int ntype) {
    // The caller's code is kept even if the permission is already held; CheckAuthorizationStatus
    // or OnStorageGrant sets it back to 0.
    nStorageType = ntype;
    if (engine::Permission::HasUserAuthorizedPermission(engine::Permission::ExternalStorageWrite)) {
        nStorageStep = 3;
        return true;
    }
    // Refused before: the system may not ask again, so the tip points to the settings page.
    if (nStorageStep == 2)
        if (UIMgr* screens = UIMgr::inst())
            screens->OnOpen("phoneSetTip", std::vector<std::string>{LocalText::Get(906), LocalText::Get(901)});
    // Reached after a first ask and after a refusal alike. False means the answer is still open,
    // not that the player refused.
    nStorageStep = 1;
    engine::Permission::RequestUserPermission(engine::Permission::ExternalStorageWrite);
    return false;
}

void DeviceUtil::CheckAuthorizationStatus() {
    // Only an open request is settled here, so a step of 0 or 2 stays as it is.
    if (nStorageStep == 1)
        nStorageStep =
            engine::Permission::HasUserAuthorizedPermission(engine::Permission::ExternalStorageWrite) ? 3 : 2;
    if (nStorageStep == 3) nStorageType = 0;
}

void DeviceUtil::OnStorageGrant() { nStorageType = 0; }

void DeviceUtil::doAppSetting() { ajc_.CallStatic("startSettingPage"); }

void DeviceUtil::SaveMedia(std::string_view filePath, std::string_view sType) {
    ajc_.CallStatic("saveToAlbum", filePath, sType == "pic" ? 0 : 1);
}

// Works from the last part to the first: "1.2.10" adds 10 * 1, 2 * 100 and 1 * 10000, giving
// 10210. Parts of 100 or more run into the next place, so "1.100" equals "2.0".
int DeviceUtil::getVerCode(std::string_view sver) {
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    std::int64_t sum = 0;
    std::int64_t weight = 1;  // 100 to the power of the place, held just past the int range
    std::size_t end = sver.size();
    while (end > 0) {
        const std::size_t dot = sver.rfind('.', end - 1);
        const std::size_t begin = dot == std::string_view::npos ? 0 : dot + 1;
        const std::string_view part = sver.substr(begin, end - begin);
        end = dot == std::string_view::npos ? 0 : dot;
        // The weight is left alone here, so "1..2" gives 102, the same as "1.2".
        if (part.empty()) continue;  // empty parts are dropped and take no place
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part has to be digits with an optional minus: "3b" counts 0 but still takes
        // its place, so "1.3b" is 100. A number too large for 64 bits is consumed to its end and
        // left unset, which is why it gets a limit by its sign.
        if (ptr != part.data() + part.size()) value = 0;         // not a number
        else if (ec == std::errc::result_out_of_range) value = part.front() == '-' ? kMin : kMax;
        if (value > kMax) value = kMax;
        if (value < kMin) value = kMin;
        // |value| and weight are both at most 2^31, so the product fits in 64 bits.
        sum += value * weight;
        // Clamped after every part, so the running sum is small enough for the next product to be
        // added without overflow.
        if (sum > kMax) sum = kMax;
        if (sum < kMin) sum = kMin;
        // The weights run 1, 100, 10000, 1000000, 100000000 and then stay at 2^31, where one
        // positive part is enough to reach the limit.
        weight = weight > kMax / 100 ? kMax + 1 : weight * 100;
    }
    return static_cast<int>(sum);
}
