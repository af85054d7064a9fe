#pragma once

#include "engine/native/NativeStandIn.h"

namespace platform {

// Stand-in for the app's native analytics manager: records user properties, tracked events and
// conversion events (the call log holds them) and answers the device identifier and the super
// properties with settable values. Properties that should be JSON objects but are not get a warning,
// as the native side could not read them.
class NativeAnalyticsManager : public engine::NativeStandIn {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.analytics.ThinkingAnalyticsManager";
    static constexpr const char* kDefaultDeviceId = "standin-device-0001";

    NativeAnalyticsManager();
};

}  // namespace platform
