/*
 * Passes vibration, version and engine error requests straight to static native methods through
 * one shared instance.
 */
#include "services/DeviceUtil.h"

#include <cstdint>

DeviceUtil& DeviceUtil::inst() {
    static DeviceUtil instance;
    return instance;
}

// The cast makes the argument a 64-bit integer for the native call.
void DeviceUtil::Vibrator(int milliseconds) { native_.CallStatic("vibrator", static_cast<std::int64_t>(milliseconds)); }

std::string DeviceUtil::GetVersionName() { return native_.CallStatic<std::string>("getAppVersionName"); }

void DeviceUtil::OnEngineError(const std::string& condition, const std::string& stackTrace) {
    native_.CallStatic("OnEngineError", condition, stackTrace);
}
