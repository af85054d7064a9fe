#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/navigation/NavMesh.h"

namespace engine {

// Built meshes by input hash, so coming back to a restaurant whose floor and furniture are unchanged
// costs no rebuild. The input is kept beside the mesh and compared, so a hash collision cannot hand
// out the wrong floor.
class NavMeshCache {
public:
    // The cached mesh for this input, or a new build of it; null (and nothing cached) when the build fails.
    // A new build copies what it can of `previous` (the mesh in use before the change).
    std::shared_ptr<const NavMesh> GetOrBuild(const NavMeshBuildInput& input, const NavMesh* previous = nullptr);
    // Null when not cached.
    std::shared_ptr<const NavMesh> Find(const NavMeshBuildInput& input) const;

    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        NavMeshBuildInput input;
        std::shared_ptr<const NavMesh> mesh;
    };
    std::map<std::uint64_t, Entry> entries_;
};

}  // namespace engine
