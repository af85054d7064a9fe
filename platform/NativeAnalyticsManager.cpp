/*
 * Declares the analytics calls the bridge can make and checks the text of those that carry a
 * property map. JsonForm builds the checking handler for one method; it only logs, so a malformed
 * call still returns normally. The remaining methods have no handler or a preset answer.
 */
#include "platform/NativeAnalyticsManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/system/Log.h"

namespace platform {

using engine::NativeStandIn;
using engine::NativeValue;
using engine::NativeType;
using engine::Log;

namespace {

// Checks the JSON form of a property map at this argument index.
NativeStandIn::Handler JsonForm(std::string method, std::size_t index) {
    // The name and index are captured by value because the handler outlives this call. The index
    // must point at a String parameter: std::get throws on any other type.
    return [method = std::move(method), index](const std::vector<NativeValue>& args) {
        const auto& text = std::get<std::string>(args[index]);
        // The false argument makes parse return a discarded value instead of throwing. Valid JSON
        // such as [1] or 5 is still warned about, as it is no object.
        const auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            Log::Warning("Analytics stand-in: " + method + " expects a JSON object, got: " + text);
        }
        return NativeValue{};
    };
}

}  // namespace

NativeAnalyticsManager::NativeAnalyticsManager() : NativeStandIn(kClassName) {
    using T = NativeType;
    AddMethod("SetUserProperties", {T::String}, T::Void, JsonForm("SetUserProperties", 0));
    AddMethod("SetUserPropertiesOnce", {T::String}, T::Void, JsonForm("SetUserPropertiesOnce", 0));
    // Index 1 checks the second argument; the first is plain text and goes unchecked.
    AddMethod("SetTrackEvent", {T::String, T::String}, T::Void, JsonForm("SetTrackEvent", 1));
    // Flat form: key, type word and value, joined by commas; nothing to check.
    AddMethod("FBLogEvent", {T::String, T::String}, T::Void, nullptr);
    AddAnswer("GetDeviceId", {}, T::String, std::string(kDefaultDeviceId));
    AddMethod("AddUserProperties", {T::String}, T::Void, JsonForm("AddUserProperties", 0));
    // Shares its name with the entry above and differs in the parameter list; its text is not
    // checked as JSON.
    AddMethod("AddUserProperties", {T::String, T::Float}, T::Void, nullptr);
    AddAnswer("UnSetUserProperties", {T::String}, T::String, std::string(), true);
    AddMethod("DeleteUser", {}, T::Void, nullptr);
    AddMethod("SetSuperProperties", {T::String}, T::Void, JsonForm("SetSuperProperties", 0));
    AddMethod("UnSetSuperProperty", {T::String}, T::Void, nullptr);
    AddMethod("ClearSuperProperties", {}, T::Void, nullptr);
    AddAnswer("GetSuperProperties", {}, T::String, std::string("{}"));
    AddMethod("FacebookEvent", {T::String}, T::Void, nullptr);
}

}  // namespace platform
