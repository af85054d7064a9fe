#include "simulation/GameManager.h"

#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GameManager>("GameManager").Done();
}
