/*
 * Registers MenuUpItem under its name, with no fields.
 */
#include "upgrades/MenuUpItem.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<MenuUpItem>("MenuUpItem").Done();
}
