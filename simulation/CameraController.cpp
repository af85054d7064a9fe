#include "simulation/CameraController.h"

#include "engine/object/TypeRegistry.h"
#include "simulation/Guest.h"

namespace {
const bool registered = engine::TypeRegistry::Register<CameraController>("CameraController").Done();
}
