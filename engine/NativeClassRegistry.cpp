#include "engine/NativeClassRegistry.h"

#include <vector>

#include "engine/Log.h"

namespace engine {

NativeStandIn& NativeClassRegistry::Register(std::unique_ptr<NativeStandIn> standIn) {
    // Copied before ownership moves into the map; standIn must not be null.
    const std::string name = standIn->className();
    auto found = classes_.find(name);
    if (found != classes_.end()) {
        Log::Warning("Native class " + name + " registered again; the new one replaces it");
        found->second = std::move(standIn);
        return *found->second;
    }
    return *classes_.emplace(name, std::move(standIn)).first->second;
}

NativeStandIn* NativeClassRegistry::Find(std::string_view className) const {
    auto found = classes_.find(className);
    return found == classes_.end() ? nullptr : found->second.get();
}

bool NativeClassRegistry::Remove(std::string_view className) {
    auto found = classes_.find(className);
    if (found == classes_.end()) return false;
    classes_.erase(found);
    return true;
}

void NativeClassRegistry::RunDueTimers(double now) {
    // A timer may register or remove classes; walk a snapshot of the names.
    std::vector<std::string> names;
    names.reserve(classes_.size());
    for (const auto& entry : classes_) names.push_back(entry.first);
    // Finding each name again skips classes removed by an earlier timer. Names added during the
    // loop wait for the next call.
    for (const auto& name : names)
        if (NativeStandIn* standIn = Find(name)) standIn->RunDueTimers(now);
}

}  // namespace engine
