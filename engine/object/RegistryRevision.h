#pragma once

#include <cstdint>

namespace engine {

// Moves on whenever a component type is registered (again), so answers of the type registry kept
// elsewhere (message functions found by name) know to look again. Apart from TypeRegistry.h so
// that the few who keep such answers are the only ones to include it.
std::uint64_t RegistryRevision();

}  // namespace engine
