#include "simulation/NPCManager.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NPCManager>("NPCManager").Done();
}
