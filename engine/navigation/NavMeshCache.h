#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/navigation/NavMesh.h"

namespace engine {

// Built meshes by input hash, so coming back to a restaurant whose floor and furniture are unchanged
// costs no rebuild. The input is kept beside the mesh and compared, so a hash collision cannot hand
// out the wrong floor.
//
// With a folder in use (UseFolder) each mesh built is also kept there, "navmesh-<hash>.bin", and a
// later process takes it from there instead of building it again; a file that does not hold exactly
// the input asked for (damaged, of another version, another input under the same hash) is logged
// and the mesh built again. The folder keeps the kMaxStoredMeshes meshes written or used last.
// A packaged folder (UsePackagedFolder: meshes baked into the content) is read after it and never
// written to.
class NavMeshCache {
public:
    static constexpr std::size_t kMaxStoredMeshes = 16;
    // A stored mesh larger than this is refused unread (a real one is a few hundred kilobytes).
    static constexpr std::uintmax_t kMaxStoredBytes = 64u << 20;

    // The folder every cache keeps its meshes in, for the whole process; empty (the default): none.
    static void UseFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();
    // Read-only meshes shipped with the content, looked at when the folder has none; empty: none.
    static void UsePackagedFolder(const std::filesystem::path& folder);
    static std::filesystem::path PackagedFolder();
    // Where the mesh for this input is kept in the folder (empty without one).
    static std::filesystem::path StoredPath(const NavMeshBuildInput& input);
    // The mesh's file name in either folder.
    static std::string FileName(const NavMeshBuildInput& input);

    // The cached mesh for this input, or a new build of it; null (and nothing cached) when the build fails.
    // A new build copies what it can of `previous` (the mesh in use before the change).
    std::shared_ptr<const NavMesh> GetOrBuild(const NavMeshBuildInput& input, const NavMesh* previous = nullptr);
    // Null when not cached.
    std::shared_ptr<const NavMesh> Find(const NavMeshBuildInput& input) const;

    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }
    // Meshes this cache built, and those it took from the folder.
    int builds() const { return builds_; }
    int loads() const { return loads_; }

private:
    struct Entry {
        NavMeshBuildInput input;
        std::shared_ptr<const NavMesh> mesh;
    };
    // `touch`: mark the file used, for the folder's pruning.
    std::shared_ptr<NavMesh> Load(const NavMeshBuildInput& input, const std::filesystem::path& path, bool touch);
    static void Store(const NavMesh& mesh, const std::filesystem::path& path);

    std::map<std::uint64_t, Entry> entries_;
    int builds_ = 0;
    int loads_ = 0;
};

}  // namespace engine
