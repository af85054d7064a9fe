/*
 * Reads one timeline event from JSON, refusing it when it names no function. The optional argument
 * keys are read in the order string, int, float, each overwriting the one before.
 */
#include "engine/animation/AnimationEvent.h"

#include "engine/content/AssetJsonReader.h"

namespace engine {

std::optional<AnimationEvent> AnimationEvent::FromJson(const nlohmann::json& json, std::string_view context) {
    AssetJsonReader r(json, std::string(context) + " event");
    if (!r.IsObject()) return std::nullopt;
    AnimationEvent e;
    e.functionName = r.String("function");
    if (e.functionName.empty()) {
        r.Error("an event needs a \"function\" name");
        return std::nullopt;
    }
    e.time = r.Float("time", 0.0f);
    e.normalized = r.Bool("normalized", false);
    // Counts the argument keys present. With both "string" and "float" given, the float stays as
    // the parameter and the conflict is logged.
    int arguments = 0;
    if (r.Has("string")) {
        e.parameter = r.String("string");
        ++arguments;
    }
    if (r.Has("int")) {
        e.parameter = r.Int("int", 0);
        ++arguments;
    }
    if (r.Has("float")) {
        e.parameter = r.Float("float", 0.0f);
        ++arguments;
    }
    if (arguments > 1) r.Error("event \"" + e.functionName + "\" has more than one argument; the last one is used");
    return e;
}

}  // namespace engine
