#include "services/TAManager.h"

#include "engine/system/Log.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<TAManager>("TAManager").Done();
}

TAManager* TAManager::OnInit() {
    engine::Log::Info("ThinkingAnalyticsManagerOnInit===" + native_.ToString());
    _instance = this;
    return this;
}

void TAManager::SetTrackEvent(std::string_view eventName, const nlohmann::json& properties) {
    native_.CallStatic("SetTrackEvent", eventName, properties.dump());
}

void TAManager::SetUserPropertiesOnce(const nlohmann::json& properties) {
    native_.CallStatic("SetUserPropertiesOnce", properties.dump());
}
