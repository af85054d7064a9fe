#include "screens/UIGame.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIGame>("UIGame").Done();
}
