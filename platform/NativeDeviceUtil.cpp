/*
 * Declares the device calls with their signatures, giving preset answers to the queries and no
 * handler to most of the actions.
 */
#include "platform/NativeDeviceUtil.h"

#include <cstdint>
#include <string>

#include "engine/system/Log.h"

namespace platform {

using engine::NativeStandIn;
using engine::NativeValue;
using engine::NativeType;
using engine::Log;

NativeDeviceUtil::NativeDeviceUtil() : NativeStandIn(kClassName) {
    using T = NativeType;
    AddMethod("vibrator", {T::Long}, T::Void, [](const std::vector<NativeValue>& args) {
        // A Long argument arrives as std::int64_t; asking the variant for another integer type
        // would throw.
        const std::int64_t ms = std::get<std::int64_t>(args[0]);
        // The phone refuses a negative duration.
        if (ms < 0) Log::Warning("Device stand-in: vibrator with a negative duration " + std::to_string(ms));
        return NativeValue{};
    });
    // The explicit type matches the declared Long; a bare 1 would be an int, the type
    // GetStatusBarHeight answers with.
    AddAnswer("getAppVersionCode", {}, T::Long, std::int64_t{1});
    AddAnswer("getAppVersionName", {}, T::String, std::string("1.0.0"));
    AddAnswer("getChannelName", {T::String}, T::String, std::string());
    AddMethod("OnEngineError", {T::String, T::String}, T::Void, nullptr);
    AddMethod("checkStoreReview", {}, T::Void, nullptr);
    AddAnswer("IsNotchScreen", {}, T::Bool, false);
    AddAnswer("GetStatusBarHeight", {}, T::Int, 0);
    AddMethod("ShowPermissionHint", {}, T::Void, nullptr);
    AddMethod("startSettingPage", {}, T::Void, nullptr);
    AddMethod("saveToAlbum", {T::String, T::Int}, T::Void, nullptr);
}

}  // namespace platform
