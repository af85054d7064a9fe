#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/native/NativeClass.h"

// The analytics bridge on the root object: events and user properties go to the native
// analytics class. Nothing is sent before OnInit registers the component.
class TAManager : public engine::Component {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.analytics.ThinkingAnalyticsManager";

    static TAManager* inst() { return _instance.Get(); }
    // Binds the native class, logs it and registers the component.
    TAManager* OnInit();

    void SetTrackEvent(std::string_view eventName, const nlohmann::json& properties);
    void SetUserPropertiesOnce(const nlohmann::json& properties);

private:
    engine::NativeClass native_{kClassName};
    static inline engine::Handle<TAManager> _instance;
};
