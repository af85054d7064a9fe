#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// A box that carves the floor: no walking where it stands, and agents keep their radius away from it.
// World units (metres), y up. The box turns by yawDegrees about +y (glm's rotation sense).
struct NavObstacle {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    float yawDegrees = 0.0f;

    bool operator==(const NavObstacle&) const = default;
};

// Everything a navigation mesh is built from. The defaults suit a person in a small restaurant.
struct NavMeshBuildInput {
    // Walkable floor triangles in world space; three indices per triangle, either winding.
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<NavObstacle> obstacles;

    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.3f;
    float agentMaxSlopeDegrees = 45.0f;
    // Voxel size of the build: finer cells follow the furniture more closely but cost build time.
    float cellSize = 0.05f;
    float cellHeight = 0.02f;
    // Cells along a side of one tile of the mesh. Small tiles make a rebuild after furniture moved
    // cheap (only the tiles it touches are built again) but cost a full build more in tile borders.
    int tileSize = 48;

    // Same input, same hash, on every machine: lets a caller keep a built mesh (NavMeshCache).
    std::uint64_t ContentHash() const;

    bool operator==(const NavMeshBuildInput&) const = default;
};

enum class NavPathStatus {
    Complete,  // reaches the requested target
    Partial,   // ends at the reachable mesh point nearest the target
    Invalid,   // no path: start or target not near the mesh, or a partial path was refused
};

struct NavRaycastHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// A tiled navigation mesh built with Recast and queried with Detour. Built again from a previous
// mesh of the same floor and settings, it builds only the tiles an added, removed or moved obstacle
// reaches and copies the rest, which come out the same either way.
// Queries share one Detour query object: main thread only.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces any previous mesh. On failure logs why and leaves the mesh empty. `previous` (which
    // may be this mesh) lends the tiles the change does not reach when its floor and settings match.
    bool Build(const NavMeshBuildInput& input, const NavMesh* previous = nullptr);
    void Clear();
    bool IsBuilt() const { return mesh_ != nullptr; }
    // Hash of the input of the last successful build; 0 when empty.
    std::uint64_t SourceHash() const { return sourceHash_; }
    int PolygonCount() const;
    // Tiles the last successful build made itself rather than copied.
    int TilesBuilt() const { return tilesBuilt_; }
    // The input of the last successful build; empty when the mesh is.
    const NavMeshBuildInput& SourceInput() const { return input_; }

    // The built mesh as bytes to keep on disk (NavMeshCache): the input it was built from and its
    // tiles as they are, with a checksum. Empty when the mesh is.
    std::vector<std::uint8_t> ToBytes() const;
    // Takes the mesh ToBytes gave, when those bytes hold exactly `input`: it then answers every
    // query as the build it came from. On any mismatch or damage, false with the reason, and the
    // mesh is left empty (the snap extents stay).
    bool FromBytes(std::span<const std::uint8_t> bytes, const NavMeshBuildInput& input, std::string& why);

    // How far from the mesh the ends of a path or ray may lie and still be snapped onto it (half sizes).
    void SetSnapExtents(const glm::vec3& halfExtents);
    const glm::vec3& SnapExtents() const { return snapExtents_; }

    // Nearest mesh point within maxDistance of point (a sphere).
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const;

    // Straight path corners from the snapped start to the (snapped) target, both included.
    // With allowPartial false a partial path is reported Invalid and corners stay empty.
    NavPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                                bool allowPartial = true) const;

    // Moves from `from` toward `to` over the mesh, sliding along the mesh's edges instead of
    // leaving it; `out` is where the move ends, at the mesh's height. False (out untouched) when
    // `from` is not near the mesh.
    bool MoveAlongSurface(const glm::vec3& from, const glm::vec3& to, glm::vec3& out) const;

    // Walks a straight line over the mesh surface; true when an edge of the mesh stops it before `to`.
    // A start off the mesh counts as blocked at the start.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavRaycastHit& hit) const;

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::uint64_t sourceHash_ = 0;
    int tilesBuilt_ = 0;
    // What the mesh was built from, to tell a later build which tiles it can copy.
    NavMeshBuildInput input_;
    glm::vec3 snapExtents_{2.0f, 1.8f, 2.0f};
};

}  // namespace engine
