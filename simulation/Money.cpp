/*
 * Registers the bill component with its value and height as named fields.
 */
#include "simulation/Money.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Money>("Money")
                            .Field("_money", &Money::_money)
                            .Field("_height", &Money::_height)
                            .Done();
}
