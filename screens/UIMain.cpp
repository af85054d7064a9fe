#include "screens/UIMain.h"

#include "engine/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIMain>("UIMain").Done();
}
