#pragma once

#include <string>

#include "engine/native/NativeClass.h"

// The bridge to the native device class, bound on first use of inst().
class DeviceUtil {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.tools.DeviceUtil";

    static DeviceUtil& inst();

    // Vibrates for the duration (passed on as a 64-bit integer).
    void Vibrator(int milliseconds);
    // Hands an error, assertion or exception log to the native layer's crash report.
    void OnEngineError(const std::string& condition, const std::string& stackTrace);
    // The app's version name.
    std::string GetVersionName();

private:
    DeviceUtil() : native_(kClassName) {}
    engine::NativeClass native_;
};
