/*
 * Hands out navigation meshes by build input, trying memory first, then the writable folder, then
 * the packaged folder, and building as a last resort. A fresh build is stored in the writable
 * folder, which is then pruned. The content hash picks the entry or file, but the whole input must
 * also match before a mesh is used. The mutex covers the two folder paths, which are shared by the
 * whole process, and not entries_.
 */
#include "engine/navigation/NavMeshCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/system/FileIO.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// An empty path switches that folder off.
struct StoreState {
    std::mutex mutex;
    std::filesystem::path folder;
    std::filesystem::path packaged;
};

// A local static is built on first use, so the folders can be set even during static
// initialisation.
StoreState& Shared() {
    static StoreState state;
    return state;
}

// Prune knows stored meshes by this prefix and suffix and leaves other files alone, so FileName
// has to use both.
constexpr std::string_view kPrefix = "navmesh-";
constexpr std::string_view kSuffix = ".bin";

// Keeps the newest stored meshes (by modification time; a use touches its file) up to the limit.
void Prune(const std::filesystem::path& folder, const std::filesystem::path& keep) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> stored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The file just written is left out, so it survives whatever its timestamp says.
        if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix) || entry.path() == keep) continue;
        std::error_code timeError;
        const auto time = entry.last_write_time(timeError);
        if (!timeError) stored.emplace_back(time, entry.path());
    }
    if (stored.size() < NavMeshCache::kMaxStoredMeshes) return;
    std::sort(stored.begin(), stored.end());
    // keep takes one place of the limit: with a limit of 8 and 8 others, one goes and 7 remain
    // beside it. The early return above stops this unsigned subtraction from wrapping.
    const std::size_t drop = stored.size() - (NavMeshCache::kMaxStoredMeshes - 1);
    for (std::size_t i = 0; i < drop; ++i) FileIO::Remove(stored[i].second);
}

}  // namespace

void NavMeshCache::UseFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(Shared().mutex);
    Shared().folder = folder;
}

// Returns a copy made under the lock, so the caller can use it after another thread changes the
// folder.
std::filesystem::path NavMeshCache::Folder() {
    std::lock_guard lock(Shared().mutex);
    return Shared().folder;
}

void NavMeshCache::UsePackagedFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(Shared().mutex);
    Shared().packaged = folder;
}

std::filesystem::path NavMeshCache::PackagedFolder() {
    std::lock_guard lock(Shared().mutex);
    return Shared().packaged;
}

// Sixteen padded hex digits: hash 0x1a gives navmesh-000000000000001a.bin. The hash is the same on
// every machine, so a packaged file made elsewhere is found by name.
std::string NavMeshCache::FileName(const NavMeshBuildInput& input) {
    return fmt::format("{}{:016x}{}", kPrefix, input.ContentHash(), kSuffix);
}

std::filesystem::path NavMeshCache::StoredPath(const NavMeshBuildInput& input) {
    const std::filesystem::path folder = Folder();
    if (folder.empty()) return {};
    return folder / FileName(input);
}

// Looks in memory alone and neither loads nor builds.
std::shared_ptr<const NavMesh> NavMeshCache::Find(const NavMeshBuildInput& input) const {
    const auto it = entries_.find(input.ContentHash());
    if (it == entries_.end() || !(it->second.input == input)) return nullptr;
    return it->second.mesh;
}

std::shared_ptr<NavMesh> NavMeshCache::Load(const NavMeshBuildInput& input, const std::filesystem::path& path,
                                            bool touch) {
    const BytesReadResult file = FileIO::ReadBytes(path, kMaxStoredBytes);
    // A missing file is the ordinary first run and gets no warning; an unreadable or mismatched
    // one does.
    if (file.IsMissing()) return nullptr;
    auto mesh = std::make_shared<NavMesh>();
    // Starts as the read error, so the warning has a reason even when FromBytes never ran.
    std::string why = file.error;
    if (file.IsOk() && mesh->FromBytes(file.value, input, why)) {
        // Used now: the folder's pruning keeps it.
        if (touch) ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        return mesh;
    }
    Log::Warning(fmt::format("NavMesh: stored mesh {} not used ({}); building it again", path.string(), why));
    return nullptr;
}

void NavMeshCache::Store(const NavMesh& mesh, const std::filesystem::path& path) {
    std::string why;
    const std::vector<std::uint8_t> bytes = mesh.ToBytes();
    if (!FileIO::CreateDirectories(path.parent_path(), &why) || !FileIO::WriteBytesAtomic(path, bytes, &why)) {
        Log::Warning("NavMesh: could not keep the mesh: " + why);
        return;
    }
    // Reached after a successful write, so a failed one costs no older mesh.
    Prune(path.parent_path(), path);
}

// A failed build returns null and caches nothing, so the next call tries again. previous only
// helps Build and plays no part in the lookup.
std::shared_ptr<const NavMesh> NavMeshCache::GetOrBuild(const NavMeshBuildInput& input, const NavMesh* previous) {
    const std::uint64_t hash = input.ContentHash();
    const auto it = entries_.find(hash);
    if (it != entries_.end() && it->second.input == input) return it->second.mesh;
    const std::filesystem::path path = StoredPath(input);
    std::shared_ptr<NavMesh> mesh = path.empty() ? nullptr : Load(input, path, true);
    // Packaged files are loaded without touching their times, and are not copied to the writable
    // folder.
    if (const std::filesystem::path packaged = PackagedFolder(); !mesh && !packaged.empty())
        mesh = Load(input, packaged / FileName(input), false);
    if (mesh) {
        ++loads_;
    } else {
        mesh = std::make_shared<NavMesh>();
        if (!mesh->Build(input, previous)) return nullptr;
        ++builds_;
        if (!path.empty()) Store(*mesh, path);
    }
    // On a collision the newer input takes the slot; the older one is rebuilt if it comes back.
    entries_[hash] = Entry{input, mesh};
    return mesh;
}

}  // namespace engine
