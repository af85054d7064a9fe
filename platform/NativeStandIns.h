#pragma once

#include "engine/native/NativeBridge.h"

namespace platform {

class NativeAdsManager;
class NativeAnalyticsManager;
class NativeDeviceUtil;

// The app's native classes as the engine's bridge carries them: the advert, analytics and device
// stand-ins, registered into every new bridge once Platform::Install ran.
class NativeStandIns {
public:
    // Registers the three stand-ins into the bridge; those it has already are kept.
    static void Register(engine::NativeBridge& bridge);

    // The bridge's stand-ins (the running engine's bridge by default), for settings and answers;
    // registered first when the bridge lacks them.
    static NativeAdsManager& ads(engine::NativeBridge& bridge = engine::NativeBridge::Instance());
    static NativeAnalyticsManager& analytics(engine::NativeBridge& bridge = engine::NativeBridge::Instance());
    static NativeDeviceUtil& device(engine::NativeBridge& bridge = engine::NativeBridge::Instance());
};

}  // namespace platform
