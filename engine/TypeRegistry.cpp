/*
 * Keeps the component types in process-wide tables, from which components are created and their
 * messages, routines and fields found. Bases are linked by name and resolved at lookup, so a base
 * may be registered after the types derived from it.
 */
#include "engine/TypeRegistry.h"

#include <unordered_map>

#include "engine/Component.h"
#include "engine/Log.h"

namespace engine {

namespace {

// byName owns the entries and byType borrows them; the unique_ptr keeps each entry's address fixed
// as the tables grow.
struct Tables {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};

// Built on first call, because registrations run during static initialisation, whose order across
// source files is not defined.
Tables& GetTables() {
    static Tables tables;
    return tables;
}

}  // namespace

ComponentType& TypeRegistry::Entry(std::string name, std::type_index type) {
    auto& t = GetTables();
    auto it = t.byName.find(name);
    // A name already present gives back its existing entry, not a fresh one.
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
    // An unknown name and an abstract type both give null.
    if (!type || !type->create) return nullptr;
    return type->create();
}

const std::function<void(Component&, const MessageArg&)>* TypeRegistry::FindMessage(const ComponentType& type,
                                                                                   std::string_view method) {
    // The nearest type wins, so a derived message hides a base one of the same name. The walk ends
    // at an unregistered base.
    for (const ComponentType* t = &type; t; t = t->baseName.empty() ? nullptr : Find(t->baseName)) {
        auto it = t->messages.find(method);
        if (it != t->messages.end()) return &it->second;
        // A type naming itself as base would otherwise loop forever.
        if (t->baseName == t->name) break;
    }
    return nullptr;
}

const std::function<Routine(Component&)>* TypeRegistry::FindRoutine(const ComponentType& type,
                                                                   std::string_view name) {
    for (const ComponentType* t = &type; t; t = t->baseName.empty() ? nullptr : Find(t->baseName)) {
        auto it = t->routines.find(name);
        if (it != t->routines.end()) return &it->second;
        if (t->baseName == t->name) break;
    }
    return nullptr;
}

std::vector<const FieldInfo*> TypeRegistry::AllFields(const ComponentType& type) {
    std::vector<const ComponentType*> chain;
    // The cap of 32 levels ends the walk even if base names form a cycle.
    for (const ComponentType* t = &type; t && chain.size() < 32; t = t->baseName.empty() ? nullptr : Find(t->baseName))
        chain.push_back(t);
    std::vector<const FieldInfo*> out;
    // Walks the chain backwards so base fields come first: for C based on B based on A, the order
    // is A, B, C.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

}  // namespace engine
