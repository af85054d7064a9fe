#include "screens/UIGame.h"

#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIGame>("UIGame").Done();
}
