#include "simulation/PlayerTrigger.h"

#include "engine/frame/Engine.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/Food.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Guest.h"
#include "simulation/Station.h"

namespace {
const bool registered = engine::TypeRegistry::Register<PlayerTrigger>("PlayerTrigger")
                            .Field("_progress", &PlayerTrigger::_progress)
                            .Done();
}

PlayerTrigger* PlayerTrigger::Find() {
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    for (PlayerTrigger* found : running->scenes().FindObjectsOfType<PlayerTrigger>())
        if (lmono::IsLive(found)) return found;
    return nullptr;
}

int PlayerTrigger::GetActiveUICount() { return actCount; }
void PlayerTrigger::RefreshProgress(bool, float) {}
void PlayerTrigger::ClearProgressState() {}
std::vector<glm::vec3> PlayerTrigger::GetPath(const glm::vec3&) { return {}; }
void PlayerTrigger::OnTriggerStay(engine::Collider*) {}
void PlayerTrigger::OnTriggerExit(engine::Collider*) {}
