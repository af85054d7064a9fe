/*
 * Builds a tiled Detour mesh from floor triangles and box obstacles with Recast, answers queries
 * on it and stores it as bytes. Build checks the input, then takes each tile through rasterising,
 * carving, eroding and polygon making, or copies it from a previous mesh when no changed obstacle
 * is near. Mesh, query and source input belong together; a failed build or load leaves the object
 * empty. Path, move and ray queries first snap their points to a nearby polygon. FromBytes accepts
 * saved bytes only for the very input they were built from.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/system/Log.h"

namespace engine {

namespace {

// BuildTile puts this flag on walkable polygons and the query filter asks for it, so a polygon
// without it is ignored by the queries.
constexpr unsigned short kWalkFlag = 0x01;
// Detour's own limit, DT_VERTS_PER_POLYGON; dtCreateNavMeshData refuses polygons with more.
constexpr int kMaxVertsPerPoly = 6;
// A path search that runs out of nodes returns its best path so far, marked as partial.
constexpr int kMaxQueryNodes = 2048;
// findPath cuts a longer corridor at this length; its last polygon is then not the target's, which
// CalculatePath treats as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Recast keeps the clear height of a span in 8 bits, erodes by at most 127 cells, and stores heights in 13 bits.
constexpr int kMaxHeightCells = 255;
constexpr int kMaxRadiusCells = 127;
constexpr int kMaxFloorHeightCells = RC_SPAN_MAX_HEIGHT;
// Heightfield columns: 2048 x 2048 keeps a build near 100 MB at worst.
constexpr long long kMaxGridCells = 2048LL * 2048LL;
// A Detour polygon reference keeps 22 bits for tile and polygon; the rest is the salt.
constexpr int kPolyRefBits = 22;
// With 14 bits for tiles, 8 of the 22 are left for polygons: up to 16384 tiles of at most 256
// polygons each.
constexpr int kMaxTileBits = 14;
constexpr int kMinTileCells = 16;
constexpr int kMaxTileCells = 2048;
// A target this close (horizontally) to its snapped point counts as reached.
constexpr float kReachTolerance = 0.001f;

// Recast's own error messages go to the engine log.
class BuildContext : public rcContext {
public:
    // The argument switches the context's logging on, without which doLog would not be called.
    BuildContext() : rcContext(true) {}

protected:
    // Progress messages match neither test and are dropped; errors and warnings go on to the log.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        const std::string text = "NavMesh: Recast: " + std::string(msg, static_cast<std::size_t>(len > 0 ? len : 0));
        if (category == RC_LOG_ERROR) {
            Log::Error(text);
        } else if (category == RC_LOG_WARNING) {
            Log::Warning(text);
        }
    }
};

// Objects from an rcAlloc function must go back through the matching rcFree one. With these
// deleters BuildTile can return at any step without leaking.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns false so that a failing step can log and leave in a single return statement.
bool BuildFailed(const std::string& why) {
    Log::Error("NavMesh: build failed: " + why);
    return false;
}

// FNV-1a over the exact bit patterns; -0 and +0 compare equal, so they hash alike too.
class Hasher {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ULL;
        }
    }
    // Feeds the bytes from low to high by shifting, so the result does not depend on the machine's
    // byte order.
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            const auto byte = static_cast<unsigned char>(v >> (8 * i));
            Bytes(&byte, 1);
        }
    }
    void F32(float v) { U64(std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v)); }
    void Vec(const glm::vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// The status alone is not enough: findNearestPoly also succeeds when the box holds no polygon and
// then leaves the reference 0. On success nearest is the point on the polygon found.
bool Nearest(const dtNavMeshQuery& query, const dtQueryFilter& filter, const glm::vec3& point, const float* extents,
             dtPolyRef& ref, float* nearest) {
    ref = 0;
    return dtStatusSucceed(query.findNearestPoly(glm::value_ptr(point), extents, &filter, &ref, nearest)) && ref != 0;
}

std::string Num(float v) { return fmt::format("{}", v); }

// Checks what the later steps take for granted, before anything is built. The order matters: the
// cell counts at the end divide by cell sizes that must already be known to be positive.
bool ValidateInput(const NavMeshBuildInput& in) {
    if (in.indices.empty()) return BuildFailed("no floor triangles");
    if (in.indices.size() % 3 != 0) {
        return BuildFailed(fmt::format("{} floor indices is not a whole number of triangles", in.indices.size()));
    }
    // Recast counts in int, and Build lays the vertices out as three floats each, so three times
    // the vertex count has to fit as well.
    if (in.vertices.size() > static_cast<std::size_t>(INT32_MAX / 3) ||
        in.indices.size() > static_cast<std::size_t>(INT32_MAX)) {
        return BuildFailed("floor mesh too large");
    }
    for (std::size_t i = 0; i < in.vertices.size(); ++i) {
        if (!Finite(in.vertices[i])) return BuildFailed(fmt::format("floor vertex {} is not finite", i));
    }
    for (std::size_t i = 0; i < in.indices.size(); ++i) {
        // MarkWalkable and Recast use these indices without a check of their own.
        if (in.indices[i] >= in.vertices.size()) {
            return BuildFailed(fmt::format("floor index {} refers to vertex {} of {}", i, in.indices[i],
                                           in.vertices.size()));
        }
    }
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!positive(in.cellSize)) return BuildFailed("cell size must be positive, got " + Num(in.cellSize));
    if (!positive(in.cellHeight)) return BuildFailed("cell height must be positive, got " + Num(in.cellHeight));
    if (!positive(in.agentHeight)) return BuildFailed("agent height must be positive, got " + Num(in.agentHeight));
    if (!nonNegative(in.agentRadius)) {
        return BuildFailed("agent radius must not be negative, got " + Num(in.agentRadius));
    }
    if (!nonNegative(in.agentMaxClimb)) {
        return BuildFailed("agent max climb must not be negative, got " + Num(in.agentMaxClimb));
    }
    // At 90 degrees the cosine in MarkWalkable would drop to about 0 and vertical walls would
    // count as floor.
    if (!nonNegative(in.agentMaxSlopeDegrees) || in.agentMaxSlopeDegrees >= 90.0f) {
        return BuildFailed("agent max slope must lie in [0, 90) degrees, got " + Num(in.agentMaxSlopeDegrees));
    }
    if (in.tileSize < kMinTileCells || in.tileSize > kMaxTileCells) {
        return BuildFailed(fmt::format("tile size must lie in [{}, {}] cells, got {}", kMinTileCells, kMaxTileCells,
                                       in.tileSize));
    }
    // Cell counts in double, so that nothing overflows before it is refused.
    auto cells = [](float length, float cell) { return std::ceil(static_cast<double>(length) / cell); };
    // A height of 2 with cells 0.25 high is 8 cells; at that cell height the limit of 255 is
    // passed above 63.75.
    if (cells(in.agentHeight, in.cellHeight) > kMaxHeightCells) {
        return BuildFailed(fmt::format("agent height {} is more than {} cells of height {}", in.agentHeight,
                                       kMaxHeightCells, in.cellHeight));
    }
    if (cells(in.agentMaxClimb, in.cellHeight) > kMaxHeightCells) {
        return BuildFailed(fmt::format("agent max climb {} is more than {} cells of height {}", in.agentMaxClimb,
                                       kMaxHeightCells, in.cellHeight));
    }
    if (cells(in.agentRadius, in.cellSize) > kMaxRadiusCells) {
        return BuildFailed(fmt::format("agent radius {} is more than {} cells of size {}", in.agentRadius,
                                       kMaxRadiusCells, in.cellSize));
    }
    return true;
}

// Walkable by slope, whichever way the triangle is wound; scenes come from tools with either handedness.
std::vector<unsigned char> MarkWalkable(const NavMeshBuildInput& in) {
    // Slopes are compared as cosines, without an arccosine for each triangle. For a limit of 45
    // degrees minUp is about 0.707: level floor, with 1, passes, and a ramp of 60 degrees, with
    // 0.5, does not.
    const float minUp = std::cos(glm::radians(in.agentMaxSlopeDegrees));
    std::vector<unsigned char> areas(in.indices.size() / 3, RC_NULL_AREA);
    for (std::size_t t = 0; t < areas.size(); ++t) {
        const glm::vec3& a = in.vertices[in.indices[3 * t]];
        const glm::vec3& b = in.vertices[in.indices[3 * t + 1]];
        const glm::vec3& c = in.vertices[in.indices[3 * t + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle with no area has a normal of length 0. Testing that first avoids the
        // division, and the triangle stays unwalkable.
        if (len > 0.0f && std::fabs(n.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

// The floor an agent stands on is blocked when the box reaches into the agent's height above it.
struct Footprint {
    // Four corners as x, y, z triples in order around the box, the layout rcMarkConvexPolyArea
    // reads.
    std::array<float, 12> corners{};
    float bottom = 0.0f;
    float top = 0.0f;
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
};

// A size of 0 is accepted. A negative one would swap bottom and top in FootprintOf, and NaN fails
// the finite tests.
bool UsableObstacle(const NavObstacle& o) {
    return Finite(o.center) && Finite(o.size) && std::isfinite(o.yawDegrees) && o.size.x >= 0.0f &&
           o.size.y >= 0.0f && o.size.z >= 0.0f;
}

Footprint FootprintOf(const NavObstacle& o) {
    // The box turns about the vertical axis only, so its top and bottom stay level and a ground
    // rectangle with a height range describes it fully.
    const glm::quat turn = glm::angleAxis(glm::radians(o.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 half = o.size * 0.5f;
    const std::array<glm::vec3, 4> local{glm::vec3(-half.x, 0.0f, -half.z), glm::vec3(half.x, 0.0f, -half.z),
                                         glm::vec3(half.x, 0.0f, half.z), glm::vec3(-half.x, 0.0f, half.z)};
    Footprint f;
    for (std::size_t k = 0; k < local.size(); ++k) {
        const glm::vec3 p = o.center + turn * local[k];
        f.corners[3 * k] = p.x;
        f.corners[3 * k + 1] = p.y;
        f.corners[3 * k + 2] = p.z;
        // The first corner starts the bounds; starting from 0 would stretch them to the world's
        // origin.
        f.minX = k == 0 ? p.x : std::min(f.minX, p.x);
        f.maxX = k == 0 ? p.x : std::max(f.maxX, p.x);
        f.minZ = k == 0 ? p.z : std::min(f.minZ, p.z);
        f.maxZ = k == 0 ? p.z : std::max(f.maxZ, p.z);
    }
    f.bottom = o.center.y - half.y;
    f.top = o.center.y + half.y;
    return f;
}

// The usable obstacles' footprints; a bad one is named once and skipped.
std::vector<Footprint> Footprints(const NavMeshBuildInput& in) {
    std::vector<Footprint> out;
    out.reserve(in.obstacles.size());
    for (std::size_t i = 0; i < in.obstacles.size(); ++i) {
        if (!UsableObstacle(in.obstacles[i])) {
            Log::Warning(fmt::format("NavMesh: obstacle {} has a bad centre, size or yaw; skipped", i));
            continue;
        }
        out.push_back(FootprintOf(in.obstacles[i]));
    }
    return out;
}

// Compares upright bounding rectangles in the ground plane, touching edges included, and ignores
// height. A turned box may count as overlapping though its real outline misses: that costs some
// extra work but overlooks no obstacle.
bool Overlaps(const Footprint& f, const float* bmin, const float* bmax) {
    return f.maxX >= bmin[0] && f.minX <= bmax[0] && f.maxZ >= bmin[2] && f.minZ <= bmax[2];
}

void CarveObstacles(rcContext& ctx, const std::vector<Footprint>& footprints, float agentHeight,
                    rcCompactHeightfield& chf) {
    for (const Footprint& f : footprints) {
        if (!Overlaps(f, chf.bmin, chf.bmax)) continue;
        // Floor between bottom - agentHeight and top is blocked. For an agent 2 high, a box from
        // 1.5 to 3 blocks floor at 0, since its range starts at -0.5; a box from 2.5 to 4 starts
        // at 0.5 and leaves that floor open.
        rcMarkConvexPolyArea(&ctx, f.corners.data(), 4, f.bottom - agentHeight, f.top, RC_NULL_AREA, chf);
    }
}

// The obstacles in one list and not the other (each copy counted), whichever list it is in.
std::vector<NavObstacle> ChangedObstacles(const std::vector<NavObstacle>& before, const std::vector<NavObstacle>& after) {
    // Each old obstacle can be matched once, so two equal boxes before and one after leave one as
    // changed. A moved obstacle is reported twice, at its old and its new place, since the tiles
    // at both need building.
    std::vector<NavObstacle> changed;
    std::vector<bool> matched(before.size(), false);
    for (const NavObstacle& o : after) {
        bool found = false;
        for (std::size_t i = 0; i < before.size() && !found; ++i) {
            if (!matched[i] && before[i] == o) matched[i] = found = true;
        }
        if (!found) changed.push_back(o);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!matched[i]) changed.push_back(before[i]);
    return changed;
}

// Same floor and settings: the tiles an unchanged area gives are the same, so they can be copied.
bool SameGround(const NavMeshBuildInput& a, const NavMeshBuildInput& b) {
    // Obstacles are not compared here, as ChangedObstacles deals with them. Any new input field
    // that shapes a tile has to join this comparison, or Build would copy outdated tiles.
    return a.vertices == b.vertices && a.indices == b.indices && a.agentRadius == b.agentRadius &&
           a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlopeDegrees == b.agentMaxSlopeDegrees && a.cellSize == b.cellSize &&
           a.cellHeight == b.cellHeight && a.tileSize == b.tileSize;
}

// The fewest bits that can number v things: 5 needs 3, because 4 is below 5 and 8 is not, and 1
// needs none.
int BitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

std::uint64_t NavMeshBuildInput::ContentHash() const {
    Hasher h;
    h.U64(2);  // format version of this hash
    // Each list is preceded by its length, so values moving from the end of one list to the start
    // of the next change the hash.
    h.U64(vertices.size());
    for (const glm::vec3& v : vertices) h.Vec(v);
    h.U64(indices.size());
    for (std::uint32_t i : indices) h.U64(i);
    h.U64(obstacles.size());
    for (const NavObstacle& o : obstacles) {
        h.Vec(o.center);
        h.Vec(o.size);
        h.F32(o.yawDegrees);
    }
    for (float v : {agentRadius, agentHeight, agentMaxClimb, agentMaxSlopeDegrees, cellSize, cellHeight}) h.F32(v);
    h.U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(tileSize)));
    return h.Value();
}

void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

// The filter is made once and survives Clear, so each mesh built or loaded later is queried with
// the same flags.
NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(kWalkFlag);
    filter_->setExcludeFlags(0);
}

// The destructor and moves are defined here, where the Detour headers make dtQueryFilter a
// complete type, which unique_ptr needs to destroy it.
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::Clear() {
    // The query holds a plain pointer to the mesh, so it goes first.
    query_.reset();
    mesh_.reset();
    sourceHash_ = 0;
    tilesBuilt_ = 0;
    input_ = NavMeshBuildInput{};
}

void NavMesh::SetSnapExtents(const glm::vec3& halfExtents) {
    if (!Finite(halfExtents) || halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Log::Warning("NavMesh: snap extents must be finite and not negative; kept the previous ones");
        return;
    }
    snapExtents_ = halfExtents;
}

namespace {

// What every tile of one build shares.
struct TileJob {
    // These pointers borrow from Build's arguments and local variables and hold only while its
    // tile loop runs.
    const NavMeshBuildInput* in = nullptr;
    const std::vector<float>* verts = nullptr;
    const std::vector<int>* tris = nullptr;
    const std::vector<unsigned char>* areas = nullptr;
    const std::vector<Footprint>* footprints = nullptr;
    rcConfig cfg{};  // the whole floor's bounds; width and height are the tile's with its border
};

// The data comes from dtAlloc and has no owner of its own: it must be handed to a mesh by addTile
// or freed with dtFree.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};

// Builds tile (tx, tz). An empty tile (nothing walkable in it) gives no data and succeeds.
bool BuildTile(BuildContext& ctx, const TileJob& job, const float* floorMin, int tx, int tz, TileData& out) {
    out = TileData{};
    const NavMeshBuildInput& in = *job.in;
    rcConfig cfg = job.cfg;
    // With tiles of 64 cells, cells of 0.25 and a border of 5, tileWorld is 16 and pad 1.25. Tile
    // 1 then owns 16 to 32 from the floor's corner and is rasterised from 14.75 to 33.25.
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Only x and z are narrowed to the tile. The height bounds stay those of the whole floor, so
    // neighbouring tiles round heights alike and meet at their edges.
    cfg.bmin[0] = floorMin[0] + static_cast<float>(tx) * tileWorld - pad;
    cfg.bmin[2] = floorMin[2] + static_cast<float>(tz) * tileWorld - pad;
    cfg.bmax[0] = floorMin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
    cfg.bmax[2] = floorMin[2] + static_cast<float>(tz + 1) * tileWorld + pad;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return BuildFailed("could not create the heightfield");
    }
    const int vertexCount = static_cast<int>(job.verts->size() / 3);
    const int triangleCount = static_cast<int>(job.tris->size() / 3);
    // Each tile is given the whole floor; Recast skips or clips the triangles outside the tile's
    // bounds.
    if (!rcRasterizeTriangles(&ctx, job.verts->data(), vertexCount, job.tris->data(), job.areas->data(),
                              triangleCount, *solid, cfg.walkableClimb)) {
        return BuildFailed("could not rasterize the floor");
    }
    // The order matters: the first filter makes low steps walkable, and the next two take away
    // ledges and places with too little headroom, so steps added by the first are tested as well.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return BuildFailed("could not build the compact heightfield");
    }
    // The steps below read only the compact field, so the larger one is released before they
    // allocate more.
    solid.reset();
    if (chf->spanCount == 0) return true;  // no floor under this tile
    // Carve before eroding, so the agent radius is kept from obstacles as well as from the floor's edge.
    CarveObstacles(ctx, *job.footprints, in.agentHeight, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return BuildFailed("could not erode by agent radius");
    if (!rcBuildDistanceField(&ctx, *chf)) return BuildFailed("could not build the distance field");
    // Regions grow from the distance field, which therefore has to exist already. The border is
    // marked off here, so that the tile's polygons end at its own edge and not in the padding.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return BuildFailed("could not build regions");
    }

    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours,
                         RC_CONTOUR_TESS_WALL_EDGES)) {
        return BuildFailed("could not build contours");
    }
    // A tile can lose its whole floor to slope, carving or erosion. That is no failure: out stays
    // empty and the caller adds nothing.
    if (contours->nconts == 0) return true;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        return BuildFailed("could not build polygons");
    }
    if (poly->npolys == 0) return true;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return BuildFailed("could not build the detail mesh");
    }
    for (int i = 0; i < poly->npolys; ++i) {
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, whereas the fields of the same names in cfg count cells.
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = in.agentMaxClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y; here it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Taken from the polygon mesh and not from cfg: Recast has already removed the border from
    // these bounds, and the packed vertices are relative to them.
    std::memcpy(params.bmin, poly->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // With the tree Detour finds the polygons near a point without testing each polygon of the
    // tile.
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        return BuildFailed(fmt::format("could not pack the Detour tile {}, {} ({} vertices, {} polygons)", tx, tz,
                                       poly->nverts, poly->npolys));
    }
    return true;
}

}  // namespace

int NavMesh::PolygonCount() const {
    if (!mesh_) return 0;
    const dtNavMesh& mesh = *mesh_;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // getMaxTiles counts slots, and a slot without a header is free.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

// When this returns false the object is empty, even if it held a mesh before, because Clear runs
// ahead of the checks. Pass this object as previous to rebuild in place. The input must not be the
// one stored in this object, which is emptied before it is read.
bool NavMesh::Build(const NavMeshBuildInput& in, const NavMesh* previous) {
    // The previous mesh may be this one: keep what is needed of it until the new one stands.
    std::unique_ptr<dtNavMesh, MeshDeleter> oldMesh;
    // Declared after oldMesh and so destroyed before it, as the query points to that mesh.
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> oldQuery;
    NavMeshBuildInput oldInput;
    const dtNavMesh* reuseMesh = nullptr;
    const NavMeshBuildInput* reuseInput = nullptr;
    if (previous == this) {
        oldMesh = std::move(mesh_);
        oldQuery = std::move(query_);
        oldInput = std::move(input_);
        reuseMesh = oldMesh.get();
        reuseInput = &oldInput;
    } else if (previous) {
        // A previous object without a mesh gives null here, and then each tile is built.
        reuseMesh = previous->mesh_.get();
        reuseInput = &previous->input_;
    }
    Clear();
    if (!ValidateInput(in)) return false;

    BuildContext ctx;
    std::vector<float> verts(in.vertices.size() * 3);
    for (std::size_t i = 0; i < in.vertices.size(); ++i) {
        verts[3 * i] = in.vertices[i].x;
        verts[3 * i + 1] = in.vertices[i].y;
        verts[3 * i + 2] = in.vertices[i].z;
    }
    const std::vector<int> tris(in.indices.begin(), in.indices.end());
    const std::vector<unsigned char> areas = MarkWalkable(in);

    rcConfig cfg{};
    cfg.cs = in.cellSize;
    cfg.ch = in.cellHeight;
    cfg.walkableSlopeAngle = in.agentMaxSlopeDegrees;
    // Rounding goes against the agent: height and radius up, climb down. With cells of 0.25 in
    // both directions a radius of 0.3 becomes 2 cells, while a climb of 0.4 becomes only 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(in.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(in.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / cfg.cs));
    // Edges of 12 world units, 48 cells at a cell size of 0.25. The cap applies before the cast,
    // since tiny cells could give more than an int holds.
    cfg.maxEdgeLen = static_cast<int>(std::min(12.0 / cfg.cs, 1e6));
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells. An isolated patch below 64 is dropped unless it reaches the tile's
    // border, and a region below 400 is merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // Surface heights are sampled every 6 cells and may stray from the floor by about one cell
    // height.
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), static_cast<int>(in.vertices.size()), cfg.bmin, cfg.bmax);
    // Grid size in doubles: a huge floor with tiny cells must not overflow before it is refused.
    const double gridW = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
    const double gridH = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
    if (gridW * gridH > static_cast<double>(kMaxGridCells)) {
        return BuildFailed(fmt::format("floor of {} x {} cells is more than {}; use larger cells", gridW, gridH,
                                       kMaxGridCells));
    }
    // The agent's height is included because bmax is raised by it below. With cells 0.25 high the
    // limit of 8191 cells allows 2047.75 in total.
    const double rise = std::ceil((static_cast<double>(cfg.bmax[1]) - cfg.bmin[1] + in.agentHeight) / cfg.ch);
    if (rise > kMaxFloorHeightCells) {
        return BuildFailed(fmt::format("floor rises {} cells, more than {}; use taller cells", rise,
                                       kMaxFloorHeightCells));
    }
    cfg.bmax[1] += in.agentHeight;
    int gridWidth = 0;
    int gridHeight = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridWidth, &gridHeight);
    // A floor without width along x or z would give an empty grid.
    if (gridWidth <= 0 || gridHeight <= 0) return BuildFailed("floor has no extent");

    // Square tiles with a border wide enough that erosion at a tile's edge sees its neighbour's cells.
    cfg.tileSize = in.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    // A tile of 64 cells with a border of 5 on both sides needs a field 74 cells wide.
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.width;
    // Rounded up: 130 cells in tiles of 64 make 3 tiles, the last with only 2 cells of floor.
    const int tilesX = (gridWidth + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gridHeight + cfg.tileSize - 1) / cfg.tileSize;
    const int tileBits = BitsFor(static_cast<unsigned>(tilesX) * static_cast<unsigned>(tilesZ));
    if (tileBits > kMaxTileBits) {
        return BuildFailed(fmt::format("floor of {} x {} tiles is too many; use larger tiles", tilesX, tilesZ));
    }
    dtNavMeshParams meshParams{};
    std::memcpy(meshParams.orig, cfg.bmin, sizeof(meshParams.orig));
    meshParams.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    meshParams.tileHeight = meshParams.tileWidth;
    meshParams.maxTiles = tilesX * tilesZ;
    // Tiles and polygons share the 22 bits. A floor of 12 tiles takes 4 bits and leaves 18, which
    // is room for 262144 polygons in each tile.
    meshParams.maxPolys = 1 << (kPolyRefBits - tileBits);

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh) return BuildFailed("out of memory for the Detour mesh");
    if (dtStatusFailed(mesh->init(&meshParams))) return BuildFailed("could not initialise the Detour mesh");

    const std::vector<Footprint> footprints = Footprints(in);
    // With the same floor and settings only the tiles near an obstacle that came, went or moved
    // are built; the others are copied from the previous mesh as they are.
    const bool reuse = reuseMesh && reuseInput && SameGround(*reuseInput, in);
    // Unusable obstacles are left out, since they carved nothing in either build and their coming
    // or going changes no tile.
    std::vector<Footprint> changed;
    if (reuse) {
        for (const NavObstacle& o : ChangedObstacles(reuseInput->obstacles, in.obstacles))
            if (UsableObstacle(o)) changed.push_back(FootprintOf(o));
    }
    TileJob job;
    job.in = &in;
    job.verts = &verts;
    job.tris = &tris;
    job.areas = &areas;
    job.footprints = &footprints;
    job.cfg = cfg;
    const float tileWorld = meshParams.tileWidth;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    int built = 0;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            // The same padded bounds as in BuildTile, and the two must stay alike: an obstacle in
            // the border still affects erosion inside the tile, so it has to count as touching it.
            const float lo[3] = {cfg.bmin[0] + static_cast<float>(tx) * tileWorld - pad, cfg.bmin[1],
                                 cfg.bmin[2] + static_cast<float>(tz) * tileWorld - pad};
            const float hi[3] = {cfg.bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad, cfg.bmax[1],
                                 cfg.bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad};
            const bool touched = !reuse || std::any_of(changed.begin(), changed.end(), [&](const Footprint& f) {
                return Overlaps(f, lo, hi);
            });
            TileData tile;
            if (touched) {
                // The new mesh is still local, so leaving here frees it along with the tiles added
                // so far.
                if (!BuildTile(ctx, job, cfg.bmin, tx, tz, tile)) return false;
                // Counts tiles that were built, including those that came out empty, but not
                // copied ones.
                ++built;
            } else if (const dtMeshTile* old = reuseMesh->getTileAt(tx, tz, 0); old && old->header) {
                tile.size = old->dataSize;
                // A copy is needed because both meshes free their own tile data; sharing it would
                // free it twice. Links inside the copied data do no harm, as addTile sets them up
                // anew for this mesh.
                tile.data = static_cast<unsigned char*>(dtAlloc(tile.size, DT_ALLOC_PERM));
                if (!tile.data) return BuildFailed("out of memory for a Detour tile");
                std::memcpy(tile.data, old->data, static_cast<std::size_t>(tile.size));
            }
            // Covers tiles built without walkable floor and tiles that were already absent from
            // the previous mesh.
            if (!tile.data) continue;
            if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.data);  // addTile does not take ownership when it fails
                return BuildFailed(fmt::format("could not add the Detour tile {}, {}", tx, tz));
            }
        }
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) {
        return BuildFailed("could not initialise the Detour query");
    }
    // Moving the pointer does not move the mesh, so the address the query got in init stays good.
    // The members are set before the count because PolygonCount reads mesh_; an empty result is
    // cleared again.
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    if (PolygonCount() == 0) {
        Clear();
        return BuildFailed("no walkable area is left after slope, radius and obstacles");
    }
    // Kept for the next build, which compares against it to find reusable tiles, and for ToBytes,
    // which stores it with the mesh.
    input_ = in;
    sourceHash_ = in.ContentHash();
    tilesBuilt_ = built;
    return true;
}

// On false, out keeps its old value. Having no mesh is a plain false without a log line; bad
// arguments are logged.
bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& out) const {
    if (!mesh_) return false;
    if (!Finite(point) || !std::isfinite(maxDistance) || maxDistance < 0.0f) {
        Log::Warning("NavMesh: SamplePosition needs a finite point and a finite, non-negative distance");
        return false;
    }
    // For a distance of 1 the corners of this box lie about 1.73 away, so a point found there is
    // turned down below.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!Nearest(*query_, *filter_, point, extents, ref, nearest)) return false;
    const glm::vec3 found(nearest[0], nearest[1], nearest[2]);
    // The search is a box; the contract is a sphere.
    if (glm::distance(found, point) > maxDistance) return false;
    out = found;
    return true;
}

// Works in three steps: snap both ends to polygons, find the chain of polygons between them, then
// pull a straight line through that chain to get the corners. The list is emptied first and stays
// empty when the result is Invalid. Without allowPartial, a path that does not reach the target is
// Invalid as well.
NavPathStatus NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                                     bool allowPartial) const {
    corners.clear();
    if (!mesh_) return NavPathStatus::Invalid;
    if (!Finite(from) || !Finite(to)) {
        Log::Warning("NavMesh: CalculatePath needs finite points");
        return NavPathStatus::Invalid;
    }
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    const float* extents = glm::value_ptr(snapExtents_);
    if (!Nearest(*query_, *filter_, from, extents, startRef, start) ||
        !Nearest(*query_, *filter_, to, extents, endRef, end)) {
        return NavPathStatus::Invalid;
    }
    // Only the horizontal gap counts. A target 1 above its snapped point is reached, while one
    // that had to be pulled 0.01 sideways makes the path partial.
    bool partial = std::hypot(end[0] - to.x, end[2] - to.z) > kReachTolerance;

    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int polyCount = 0;
    const dtStatus found =
        query_->findPath(startRef, endRef, start, end, filter_.get(), polys.data(), &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return NavPathStatus::Invalid;
    // The status reports a target the search did not reach. Comparing the last polygon also
    // catches a chain that was cut at kMaxPathPolys.
    if (dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef) {
        partial = true;
        // The search stopped short: aim at the point of its last polygon nearest the target.
        float clamped[3];
        if (dtStatusFailed(query_->closestPointOnPoly(polys[polyCount - 1], end, clamped, nullptr))) {
            return NavPathStatus::Invalid;
        }
        std::memcpy(end, clamped, sizeof(end));
    }
    // Tested after the search, when both reasons for a partial path are known, and before corners
    // are worked out for nothing.
    if (partial && !allowPartial) return NavPathStatus::Invalid;

    std::array<float, kMaxCorners * 3> points{};
    int count = 0;
    const dtStatus straight = query_->findStraightPath(start, end, polys.data(), polyCount, points.data(), nullptr,
                                                       nullptr, &count, kMaxCorners);
    if (dtStatusFailed(straight) || count == 0) return NavPathStatus::Invalid;
    // A path with more corners than fit keeps its first 256 and ends early, so it no longer counts
    // as complete.
    if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) {
        partial = true;
        if (!allowPartial) return NavPathStatus::Invalid;
    }
    corners.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) corners.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Moves toward the target and slides along the mesh's edge where the way is blocked, instead of
// leaving the mesh. The output is set only on success.
bool NavMesh::MoveAlongSurface(const glm::vec3& from, const glm::vec3& to, glm::vec3& out) const {
    if (!mesh_ || !Finite(from) || !Finite(to)) return false;
    dtPolyRef startRef = 0;
    float start[3];
    // A walker stands on the mesh: a small search box finds its polygon at a fraction of the cost.
    constexpr float kOnMesh[3] = {0.05f, 0.5f, 0.05f};
    // The wider snap box is searched only when the small one finds nothing, for a walker that has
    // drifted off the mesh.
    if (!Nearest(*query_, *filter_, from, kOnMesh, startRef, start) &&
        !Nearest(*query_, *filter_, from, glm::value_ptr(snapExtents_), startRef, start)) {
        return false;
    }
    constexpr int kMaxVisited = 16;
    std::array<dtPolyRef, kMaxVisited> visited{};
    int visitedCount = 0;
    float result[3];
    if (dtStatusFailed(query_->moveAlongSurface(startRef, start, glm::value_ptr(to), filter_.get(), result,
                                                visited.data(), &visitedCount, kMaxVisited))) {
        return false;
    }
    // moveAlongSurface does not put its result on the surface's height, so that is looked up on
    // the last polygon visited. If the lookup gives none, the result's own height stands.
    float height = result[1];
    if (visitedCount > 0) query_->getPolyHeight(visited[static_cast<std::size_t>(visitedCount - 1)], result, &height);
    out = glm::vec3(result[0], height, result[2]);
    return true;
}

bool NavMesh::Raycast(const glm::vec3& from, const glm::vec3& to, NavRaycastHit& hit) const {
    // True means blocked. The hit starts as blocked on the spot, with no distance and no normal,
    // and the early returns below report it that way.
    hit = NavRaycastHit{from, glm::vec3(0.0f), 0.0f};
    if (!mesh_) return true;
    if (!Finite(from) || !Finite(to)) {
        Log::Warning("NavMesh: Raycast needs finite points");
        return true;
    }
    dtPolyRef startRef = 0;
    float start[3];
    if (!Nearest(*query_, *filter_, from, glm::value_ptr(snapExtents_), startRef, start)) return true;
    const glm::vec3 origin(start[0], start[1], start[2]);
    // From here on a failure reports the snapped start instead of the point passed in.
    hit.position = origin;
    dtRaycastHit ray{};
    if (dtStatusFailed(query_->raycast(startRef, start, glm::value_ptr(to), filter_.get(), 0, &ray))) return true;
    if (ray.t >= 1.0f) {  // FLT_MAX when nothing was hit
        // The end is reported as the caller gave it, height included, without being projected onto
        // the mesh.
        hit.position = to;
        hit.distance = glm::distance(origin, to);
        return false;
    }
    // Detour walks the ray in the ground plane; the height is interpolated along it.
    hit.position = origin + (to - origin) * ray.t;
    hit.normal = glm::vec3(ray.hitNormal[0], ray.hitNormal[1], ray.hitNormal[2]);
    hit.distance = glm::distance(origin, hit.position);
    return true;
}

}  // namespace engine

namespace engine {

namespace {

// Byte form: "NVMS", the format and Detour versions, the input, the Detour mesh parameters, the
// tiles (grid position, size, data), then an FNV-1a checksum of everything before it.
constexpr std::uint32_t kFileMagic = 'N' | 'V' << 8 | 'M' << 16 | 'S' << 24;
// FromBytes tests this for equality, so a file with any other number is refused and not converted.
constexpr std::uint32_t kFileVersion = 1;
constexpr std::size_t kChecksumBytes = 8;

// Appends values as they lie in memory, so byte order and struct layout are those of the machine
// and the Detour build that write them.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    template <typename T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        out_.insert(out_.end(), p, p + sizeof(T));
    }
    void Bytes(const std::uint8_t* data, std::size_t size) { out_.insert(out_.end(), data, data + size); }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads values in the order ByteWriter put them. at_ advances only after a check that enough is
// left, so it never passes the end and the subtractions cannot wrap around.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <typename T>
    bool Get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (bytes_.size() - at_ < sizeof(T)) return false;
        // Copied out, since a value may start at any offset and a direct read could be misaligned.
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    // The next `size` bytes, or none when fewer are left.
    std::span<const std::uint8_t> Take(std::size_t size) {
        // A request for 0 bytes gives an empty span too, so callers compare the returned size with
        // the one they asked for.
        if (bytes_.size() - at_ < size) return {};
        const auto part = bytes_.subspan(at_, size);
        at_ += size;
        return part;
    }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// FromBytes also writes its expected input through here and compares the bytes, so field order and
// number widths are part of the file format. The fixed-width counts keep it independent of the
// size of size_t.
void WriteInput(ByteWriter& w, const NavMeshBuildInput& in) {
    w.Put<std::uint64_t>(in.vertices.size());
    for (const glm::vec3& v : in.vertices) w.Put(v);
    w.Put<std::uint64_t>(in.indices.size());
    for (std::uint32_t i : in.indices) w.Put(i);
    w.Put<std::uint64_t>(in.obstacles.size());
    for (const NavObstacle& o : in.obstacles) {
        w.Put(o.center);
        w.Put(o.size);
        w.Put(o.yawDegrees);
    }
    for (float v :
         {in.agentRadius, in.agentHeight, in.agentMaxClimb, in.agentMaxSlopeDegrees, in.cellSize, in.cellHeight})
        w.Put(v);
    w.Put<std::int32_t>(in.tileSize);
}

std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
    Hasher h;
    h.Bytes(bytes.data(), bytes.size());
    return h.Value();
}

// A Detour tile's data is read through the counts in its header; a tile whose counts or indices
// point outside its data would have the queries read beyond it.
bool TileDataSound(const std::uint8_t* data, std::size_t size, int x, int z, int maxPolys, std::string& why) {
    if (size < sizeof(dtMeshHeader) || size > static_cast<std::size_t>(INT32_MAX)) {
        why = "a tile is too small or too large";
        return false;
    }
    dtMeshHeader header;
    std::memcpy(&header, data, sizeof(header));
    // The header's own grid position has to agree with the one stored beside the tile, because
    // addTile places a tile by its header.
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.x != x || header.y != z ||
        header.layer != 0) {
        why = fmt::format("tile {}, {} has a foreign header", x, z);
        return false;
    }
    const int counts[] = {header.vertCount,       header.polyCount,      header.maxLinkCount, header.detailMeshCount,
                          header.detailVertCount, header.detailTriCount, header.bvNodeCount,  header.offMeshConCount};
    for (int c : counts) {
        // A negative count would turn into a huge number when cast to size_t below, and the upper
        // bound keeps the sums and the copies moderate.
        if (c < 0 || c > (1 << 20)) {
            why = fmt::format("tile {}, {} has a count out of range", x, z);
            return false;
        }
    }
    // A polygon reference has room for maxPolys polygons a tile.
    if (header.polyCount > maxPolys) {
        why = fmt::format("tile {}, {} holds more polygons than the mesh can name", x, z);
        return false;
    }
    // Detour pads each part of a tile to a multiple of 4 bytes: 13 becomes 16, and 12 stays 12.
    auto part = [](std::size_t unit, int count) {
        return (unit * static_cast<std::size_t>(count) + 3) & ~std::size_t{3};
    };
    const std::size_t needed = part(sizeof(dtMeshHeader), 1) + part(sizeof(float) * 3, header.vertCount) +
                               part(sizeof(dtPoly), header.polyCount) + part(sizeof(dtLink), header.maxLinkCount) +
                               part(sizeof(dtPolyDetail), header.detailMeshCount) +
                               part(sizeof(float) * 3, header.detailVertCount) + part(4, header.detailTriCount) +
                               part(sizeof(dtBVNode), header.bvNodeCount) +
                               part(sizeof(dtOffMeshConnection), header.offMeshConCount);
    // BuildTile makes no off-mesh connections and gives each polygon one detail mesh. The loop
    // below relies on that when it indexes details by polygon number.
    if (needed > size || header.offMeshConCount != 0 || header.detailMeshCount != header.polyCount) {
        why = fmt::format("tile {}, {} does not hold what its header counts", x, z);
        return false;
    }
    // The parts in Detour's order after the header.
    const std::uint8_t* at = data + part(sizeof(dtMeshHeader), 1);
    at += part(sizeof(float) * 3, header.vertCount);
    // Copied into a vector because the file's bytes may not be aligned for dtPoly; the details and
    // tree nodes below are handled the same way.
    std::vector<dtPoly> polys(static_cast<std::size_t>(header.polyCount));
    if (!polys.empty()) std::memcpy(polys.data(), at, sizeof(dtPoly) * polys.size());
    // The links are stepped over without a check, since addTile builds them afresh.
    at += part(sizeof(dtPoly), header.polyCount) + part(sizeof(dtLink), header.maxLinkCount);
    std::vector<dtPolyDetail> details(static_cast<std::size_t>(header.detailMeshCount));
    if (!details.empty()) std::memcpy(details.data(), at, sizeof(dtPolyDetail) * details.size());
    at += part(sizeof(dtPolyDetail), header.detailMeshCount) + part(sizeof(float) * 3, header.detailVertCount);
    // Four bytes for each triangle, three vertex numbers and a flag byte, so they can be read in
    // place at any alignment.
    const std::uint8_t* tris = at;
    at += part(4, header.detailTriCount);
    std::vector<dtBVNode> nodes(static_cast<std::size_t>(header.bvNodeCount));
    if (!nodes.empty()) std::memcpy(nodes.data(), at, sizeof(dtBVNode) * nodes.size());

    auto bad = [&](const char* what) {
        why = fmt::format("tile {}, {} has {} out of range", x, z, what);
        return false;
    };
    for (std::size_t p = 0; p < polys.size(); ++p) {
        const dtPoly& poly = polys[p];
        // The vertex count is tested before the loop, which reads poly.verts and poly.neis, arrays
        // of DT_VERTS_PER_POLYGON entries.
        if (poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND) return bad("a polygon");
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= header.vertCount) return bad("a polygon vertex");
            // 0 means no neighbour. Otherwise it is the neighbour's index plus one, so a value
            // equal to polyCount is still valid; with DT_EXT_LINK set it names a side of the tile
            // instead.
            const unsigned short nei = poly.neis[j];
            if (nei != 0 && (nei & DT_EXT_LINK) == 0 && nei > header.polyCount) return bad("a neighbour");
        }
        const dtPolyDetail& d = details[p];
        // Added in long long, because the bases are unsigned values from the file and a 32-bit sum
        // could wrap to a small number.
        if (static_cast<long long>(d.vertBase) + d.vertCount > header.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > header.detailTriCount) {
            return bad("a detail mesh");
        }
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t) {
            // Vertex numbers count the polygon's own vertices first and then the extra detail
            // ones: with 4 and 2 of them, 0 to 5 are valid.
            for (int k = 0; k < 3; ++k)
                if (tris[4 * t + k] >= poly.vertCount + d.vertCount) return bad("a detail triangle");
        }
    }
    // A leaf holds a polygon index. A negative value says how many nodes to skip when the box
    // misses, so in a tree of 7 nodes -7 may lead just past the end but no further.
    for (const dtBVNode& node : nodes)
        if (node.i >= header.polyCount || node.i < -header.bvNodeCount) return bad("a bounding-volume node");
    return true;
}

}  // namespace

std::vector<std::uint8_t> NavMesh::ToBytes() const {
    std::vector<std::uint8_t> out;
    // An object without a mesh gives no bytes, which FromBytes refuses as too short.
    if (!mesh_) return out;
    ByteWriter w(out);
    w.Put(kFileMagic);
    w.Put(kFileVersion);
    w.Put<std::int32_t>(DT_NAVMESH_VERSION);
    WriteInput(w, input_);
    // Written whole, because maxTiles and maxPolys decide how a polygon reference is split into
    // tile and polygon.
    const dtNavMeshParams& params = *mesh_->getParams();
    w.Put(params);
    const dtNavMesh& mesh = *mesh_;
    std::vector<const dtMeshTile*> tiles;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header) tiles.push_back(tile);
    // In the order of their slots, which is the order a build added them: loaded in that order they
    // take the same slots, so every polygon keeps its reference.
    w.Put<std::uint32_t>(static_cast<std::uint32_t>(tiles.size()));
    for (const dtMeshTile* tile : tiles) {
        w.Put<std::int32_t>(tile->header->x);
        w.Put<std::int32_t>(tile->header->y);
        w.Put<std::uint32_t>(static_cast<std::uint32_t>(tile->dataSize));
        w.Bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
    }
    // Covers what has been written so far, so it has to stay the last write.
    w.Put(Checksum(out));
    return out;
}

// Checks from the outside in: checksum, format, input, mesh parameters, then each tile. The mesh
// held before is dropped in any case. On failure why holds the reason; on success it is left
// alone.
bool NavMesh::FromBytes(std::span<const std::uint8_t> bytes, const NavMeshBuildInput& input, std::string& why) {
    Clear();
    // Clears again because the last check, for polygons, fails after mesh_ and query_ have been
    // set.
    auto fail = [&](std::string text) {
        Clear();
        why = std::move(text);
        return false;
    };
    if (bytes.size() < kChecksumBytes) return fail("too short");
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - kChecksumBytes, kChecksumBytes);
    const auto body = bytes.first(bytes.size() - kChecksumBytes);
    if (Checksum(body) != stored) return fail("checksum mismatch");
    ByteReader r(body);
    std::uint32_t magic = 0, version = 0;
    std::int32_t detourVersion = 0;
    if (!r.Get(magic) || magic != kFileMagic) return fail("not a navigation mesh file");
    // The tiles are stored in Detour's own binary layout, so its version has to match as well as
    // the file's.
    if (!r.Get(version) || version != kFileVersion || !r.Get(detourVersion) || detourVersion != DT_NAVMESH_VERSION)
        return fail("another format version");
    std::vector<std::uint8_t> expected;
    ByteWriter w(expected);
    WriteInput(w, input);
    const auto storedInput = r.Take(expected.size());
    // Compared bit for bit, which is stricter than ContentHash: -0 in place of +0 counts as
    // another input.
    if (storedInput.size() != expected.size() || !std::equal(expected.begin(), expected.end(), storedInput.begin()))
        return fail("built from another input");
    dtNavMeshParams params{};
    std::uint32_t tileCount = 0;
    if (!r.Get(params) || !r.Get(tileCount)) return fail("truncated");
    // init allocates by these numbers, so they are bounded first. The negated comparisons refuse
    // NaN too.
    if (params.maxTiles <= 0 || params.maxTiles > (1 << kMaxTileBits) ||
        tileCount > static_cast<unsigned>(params.maxTiles) || params.maxPolys <= 0 || !(params.tileWidth > 0.0f) ||
        !(params.tileHeight > 0.0f))
        return fail("mesh parameters out of range");
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return fail("could not initialise the Detour mesh");
    for (std::uint32_t t = 0; t < tileCount; ++t) {
        std::int32_t x = 0, z = 0;
        std::uint32_t size = 0;
        if (!r.Get(x) || !r.Get(z) || !r.Get(size)) return fail("truncated");
        const auto data = r.Take(size);
        // Take returns an empty span when too little is left, which differs from any size but 0; a
        // tile of size 0 is then refused by TileDataSound.
        if (data.size() != size) return fail("truncated");
        // Has to come before addTile, which already walks the tile's polygons to link them.
        if (!TileDataSound(data.data(), data.size(), x, z, params.maxPolys, why)) return fail(why);
        // The mesh frees its tiles through Detour's allocator, so the copy has to come from
        // dtAlloc, and the caller's bytes are no longer needed afterwards.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
        if (!copy) return fail("out of memory for a Detour tile");
        std::memcpy(copy, data.data(), size);
        if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            return fail(fmt::format("could not add the Detour tile {}, {}", x, z));
        }
    }
    // Each byte before the checksum has to be accounted for; leftovers mean the tile count and the
    // content disagree.
    if (r.Left() != 0) return fail("trailing bytes");
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes)))
        return fail("could not initialise the Detour query");
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    if (PolygonCount() == 0) return fail("no polygons");
    input_ = input;
    sourceHash_ = input.ContentHash();
    // No tile was built for a loaded mesh. Because the input is stored as well, it can still serve
    // as the previous mesh of a later Build.
    tilesBuilt_ = 0;
    return true;
}

}  // namespace engine
