#include "simulation/OfflineManager.h"

#include "engine/system/Log.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<OfflineManager>("OfflineManager").Done();
}

void OfflineManager::Init() {
    ++initCalls;
    engine::Log::Info("OfflineManager.Init");
}
