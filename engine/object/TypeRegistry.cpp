#include "engine/object/TypeRegistry.h"

#include <unordered_map>

#include "engine/object/Component.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

struct Tables {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};

Tables& GetTables() {
    static Tables tables;
    return tables;
}

}  // namespace

ComponentType& TypeRegistry::Entry(std::string name, std::type_index type) {
    auto& t = GetTables();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) {
        auto entry = std::make_unique<ComponentType>();
        entry->name = name;
        entry->type = type;
        it = t.byName.emplace(name, std::move(entry)).first;
    }
    t.byType[type] = it->second.get();
    return *it->second;
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    auto& t = GetTables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
    auto& t = GetTables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) {
    const ComponentType* type = Find(name);
    if (!type || !type->create) return nullptr;
    return type->create();
}

const ComponentType* TypeRegistry::BaseOf(const ComponentType& type) {
    if (type.baseType == std::type_index(typeid(void)) || type.baseType == type.type) return nullptr;
    return Find(type.baseType);
}

namespace {

// The type and its registered bases, most derived first; bounded in case of a broken table.
template <class Fn>
auto WalkChain(const ComponentType& type, Fn&& fn) -> decltype(fn(type)) {
    int depth = 0;
    for (const ComponentType* t = &type; t && depth < 32; t = TypeRegistry::BaseOf(*t), ++depth)
        if (auto found = fn(*t)) return found;
    return {};
}

}  // namespace

bool TypeRegistry::IsA(const ComponentType& type, std::string_view name) {
    return WalkChain(type, [name](const ComponentType& t) { return t.name == name; });
}

bool TypeRegistry::IsA(const Component& component, std::string_view name) {
    const ComponentType* type = Find(std::type_index(typeid(component)));
    return type && IsA(*type, name);
}

const TypeRegistry::MessageFn* TypeRegistry::FindMessage(const ComponentType& type, std::string_view method) {
    return WalkChain(type, [method](const ComponentType& t) -> const MessageFn* {
        auto it = t.messages.find(method);
        return it == t.messages.end() ? nullptr : &it->second;
    });
}

const TypeRegistry::RoutineFn* TypeRegistry::FindRoutine(const ComponentType& type, std::string_view name) {
    return WalkChain(type, [name](const ComponentType& t) -> const RoutineFn* {
        auto it = t.routines.find(name);
        return it == t.routines.end() ? nullptr : &it->second;
    });
}

std::vector<const FieldInfo*> TypeRegistry::AllFields(const ComponentType& type) {
    std::vector<const ComponentType*> chain;
    WalkChain(type, [&chain](const ComponentType& t) {
        chain.push_back(&t);
        return false;
    });
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

}  // namespace engine
