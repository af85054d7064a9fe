/*
 * Registers ShopItem under its name, with no fields.
 */
#include "upgrades/ShopItem.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ShopItem>("ShopItem").Done();
}
