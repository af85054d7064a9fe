#include "engine/object/TypeRegistry.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/RegistryRevision.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

struct Tables {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;

    // Every message sent by name (animation events above all) looks its type up and walks
    // the chain of bases. The answers are kept here and forgotten whenever a type is
    // registered (again); the builder chain after Register runs before any message is sent.
    // The engine runs on one thread.
    struct RecentType {
        const char* name = nullptr;  // the type's name string: one address per type
        const ComponentType* type = nullptr;
    };
    std::array<RecentType, 64> recentTypes{};
    std::unordered_map<const ComponentType*, std::vector<std::pair<std::string, const TypeRegistry::MessageFn*>>>
        recentMessages;

    std::uint64_t revision = 0;

    void Forget() {
        ++revision;
        recentTypes.fill({});
        recentMessages.clear();
    }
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
    t.Forget();
    return *it->second;
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    auto& t = GetTables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
    auto& t = GetTables();
    const char* name = type.name();
    auto& recent = t.recentTypes[(reinterpret_cast<std::uintptr_t>(name) >> 3) % t.recentTypes.size()];
    if (recent.name == name) return recent.type;
    auto it = t.byType.find(type);
    const ComponentType* found = it == t.byType.end() ? nullptr : it->second;
    recent = {name, found};
    return found;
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
    auto& known = GetTables().recentMessages[&type];
    for (const auto& [name, fn] : known)
        if (name == method) return fn;
    const MessageFn* found = WalkChain(type, [method](const ComponentType& t) -> const MessageFn* {
        auto it = t.messages.find(method);
        return it == t.messages.end() ? nullptr : &it->second;
    });
    // A type answers a handful of names; a sender making up names without end isn't kept.
    if (known.size() < 64) known.emplace_back(std::string(method), found);
    return found;
}

std::uint64_t RegistryRevision() { return GetTables().revision; }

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
