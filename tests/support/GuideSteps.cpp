/*
 * Recovers the tutorial steps from the native call log by filtering the analytics bridge's
 * tracking calls and reading the step out of their JSON parameters.
 */
#include "support/GuideSteps.h"

#include <variant>

#include <nlohmann/json.hpp>

#include "engine/native/NativeBridge.h"
#include "services/TAManager.h"

namespace test {

std::vector<std::string> GuideStepsSent() {
    std::vector<std::string> steps;
    for (const engine::NativeCall& call :
         engine::NativeBridge::Instance().callLog().CallsTo("SetTrackEvent", TAManager::kClassName)) {
        if (call.args.size() < 2) continue;
        const auto* name = std::get_if<std::string>(&call.args[0]);
        const auto* params = std::get_if<std::string>(&call.args[1]);
        if (!name || !params || *name != "Guide_Complete") continue;
        // With exceptions turned off, malformed JSON yields a discarded value that is_object()
        // rejects, so the call is skipped.
        const nlohmann::json parsed = nlohmann::json::parse(*params, nullptr, false);
        if (parsed.is_object() && parsed.contains("step") && parsed["step"].is_string())
            steps.push_back(parsed["step"].get<std::string>());
    }
    return steps;
}

}  // namespace test
