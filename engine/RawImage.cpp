/*
 * Registers RawImage by name, with Graphic as its base, during static initialisation.
 */
#include "engine/RawImage.h"

#include "engine/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<RawImage>("RawImage").Base<Graphic>().Done();

}  // namespace

}  // namespace engine
