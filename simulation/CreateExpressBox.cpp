#include "simulation/CreateExpressBox.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CreateExpressBox>("CreateExpressBox").Done();
}
