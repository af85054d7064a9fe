#include "simulation/NoviceController.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NoviceController>("NoviceController").Done();
}
