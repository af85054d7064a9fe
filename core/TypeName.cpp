/*
 * Names a type from the registry when it is registered, otherwise by demangling its runtime name.
 */
#include "core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/object/TypeRegistry.h"

std::string TypeName::Of(std::type_index type) {
    if (const engine::ComponentType* registered = engine::TypeRegistry::Find(type)) return registered->name;
    int status = 0;
    // __cxa_demangle allocates with malloc, so the buffer must be released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}
