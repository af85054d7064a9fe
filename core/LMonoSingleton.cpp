#include "core/LMonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/TypeRegistry.h"

namespace lmono {

bool IsLive(const engine::Component* component) {
    if (!component || component->IsDestroying()) return false;
    for (const engine::SceneObject* o = component->gameObject(); o; o = o->parent())
        if (o->IsDestroying()) return false;
    return component->gameObject() != nullptr;
}

std::string ObjectName(std::type_index type) {
    if (const engine::ComponentType* registered = engine::TypeRegistry::Find(type)) return registered->name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace lmono
