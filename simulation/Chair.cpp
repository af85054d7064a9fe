/*
 * Registers Chair with the type registry, without any fields.
 */
#include "simulation/Chair.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/Guest.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Chair>("Chair").Done();
}
