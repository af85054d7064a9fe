#include "simulation/House.h"

#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<House>("House").Done();
}
