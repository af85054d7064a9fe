#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/object/MessageArg.h"

namespace engine {

// A call placed on a clip's timeline: when the playhead reaches `time`, the message
// `functionName` is sent to the object that plays the clip, with `parameter` as its argument.
struct AnimationEvent {
    float time = 0.0f;     // seconds from the clip start, or a fraction of the clip when normalized
    bool normalized = false;
    std::string functionName;
    MessageArg parameter;  // empty, or one string, int or float

    AnimationEvent() = default;
    AnimationEvent(float eventTime, std::string function, MessageArg arg = {}, bool isNormalized = false)
        : time(eventTime), normalized(isNormalized), functionName(std::move(function)), parameter(std::move(arg)) {}

    float SecondsIn(float clipLength) const { return normalized ? time * clipLength : time; }

    // {"time": 1.0, "normalized": false, "function": "FinishCarryBox"} with at most one of
    // "string", "int" or "float" as the argument. Empty (logged) without a function name.
    static std::optional<AnimationEvent> FromJson(const nlohmann::json& json, std::string_view context);
};

}  // namespace engine
