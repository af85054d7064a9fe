/*
 * Registers InteractItem with the type registry, listing no fields.
 */
#include "upgrades/InteractItem.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<InteractItem>("InteractItem").Done();
}
