#pragma once

#include "engine/native/NativeStandIn.h"

namespace platform {

// Stand-in for the app's native device utility class. Vibration, store review, error forwarding,
// the settings page and album saves are recorded (the call log holds them); the version code and
// name, the channel name, the notch and the status-bar height answer settable values.
// Error forwarding is "OnEngineError"(condition, stackTrace).
class NativeDeviceUtil : public engine::NativeStandIn {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.tools.DeviceUtil";

    NativeDeviceUtil();
};

}  // namespace platform
