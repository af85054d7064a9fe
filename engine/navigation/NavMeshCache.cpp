#include "engine/navigation/NavMeshCache.h"

#include <utility>

namespace engine {

std::shared_ptr<const NavMesh> NavMeshCache::Find(const NavMeshBuildInput& input) const {
    const auto it = entries_.find(input.ContentHash());
    if (it == entries_.end() || !(it->second.input == input)) return nullptr;
    return it->second.mesh;
}

std::shared_ptr<const NavMesh> NavMeshCache::GetOrBuild(const NavMeshBuildInput& input, const NavMesh* previous) {
    const std::uint64_t hash = input.ContentHash();
    const auto it = entries_.find(hash);
    if (it != entries_.end() && it->second.input == input) return it->second.mesh;
    auto mesh = std::make_shared<NavMesh>();
    if (!mesh->Build(input, previous)) return nullptr;
    // On a collision the newer input takes the slot; the older one is rebuilt if it comes back.
    entries_[hash] = Entry{input, mesh};
    return mesh;
}

}  // namespace engine
