#include "simulation/House.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<House>("House").Done();
}
