#include "simulation/GeneratePoint.h"

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GeneratePoint>("GeneratePoint").Done();
}

void GeneratePoint::Init() {}
