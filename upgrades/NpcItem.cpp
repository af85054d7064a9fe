/*
 * Registers NpcItem under its name, with no fields.
 */
#include "upgrades/NpcItem.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NpcItem>("NpcItem").Done();
}
