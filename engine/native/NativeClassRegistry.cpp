#include "engine/native/NativeClassRegistry.h"

#include <vector>

#include "engine/system/Log.h"

namespace engine {

NativeStandIn* NativeClassRegistry::Register(std::unique_ptr<NativeStandIn> standIn) {
    if (!standIn) return nullptr;
    const std::string name = standIn->className();
    if (classes_.count(name) > 0) {
        Log::Error("Native class " + name + " is registered already; the second one is dropped");
        return nullptr;
    }
    return classes_.emplace(name, std::move(standIn)).first->second.get();
}

NativeStandIn* NativeClassRegistry::Find(std::string_view className) const {
    // The map compares through std::less<>, so the view is looked up without building a
    // std::string first.
    auto found = classes_.find(className);
    return found == classes_.end() ? nullptr : found->second.get();
}

void NativeClassRegistry::RunDueTimers(double now) {
    // A timer may register classes; walk a snapshot. Classes are never removed.
    std::vector<NativeStandIn*> all;
    all.reserve(classes_.size());
    for (const auto& entry : classes_) all.push_back(entry.second.get());
    for (NativeStandIn* standIn : all) standIn->RunDueTimers(now);
}

}  // namespace engine
