#include "platform/NativeStandIns.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/NativeAdsManager.h"
#include "platform/NativeAnalyticsManager.h"
#include "platform/NativeDeviceUtil.h"

namespace platform {

namespace {

template <class T> T& Get(engine::NativeBridge& bridge) {
    if (T* standIn = bridge.registry().Find<T>(T::kClassName)) return *standIn;
    // Registers the whole set, not just T, so one accessor call prepares the bridge for the others
    // too.
    NativeStandIns::Register(bridge);
    T* standIn = bridge.registry().Find<T>(T::kClassName);
    // Only a test that put another class under the same name gets here.
    if (!standIn) throw std::logic_error(std::string("native class ") + T::kClassName + " is not the app's stand-in");
    return *standIn;
}

template <class T> void RegisterOne(engine::NativeBridge& bridge) {
    // Testing the name first keeps an existing object with its settings and state when
    // registration is repeated. The registry takes ownership of a new one.
    if (!bridge.IsKnown(T::kClassName)) bridge.registry().Register(std::make_unique<T>());
}

}  // namespace

void NativeStandIns::Register(engine::NativeBridge& bridge) {
    RegisterOne<NativeAdsManager>(bridge);
    RegisterOne<NativeAnalyticsManager>(bridge);
    RegisterOne<NativeDeviceUtil>(bridge);
}

NativeAdsManager& NativeStandIns::ads(engine::NativeBridge& bridge) { return Get<NativeAdsManager>(bridge); }
NativeAnalyticsManager& NativeStandIns::analytics(engine::NativeBridge& bridge) {
    return Get<NativeAnalyticsManager>(bridge);
}
NativeDeviceUtil& NativeStandIns::device(engine::NativeBridge& bridge) { return Get<NativeDeviceUtil>(bridge); }

}  // namespace platform
