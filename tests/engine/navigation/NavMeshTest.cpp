/*
 * Checks the navigation mesh without an engine: building from floor triangles and box obstacles,
 * path, sample and ray queries, partial rebuilds, and the cache that keeps meshes in memory and on
 * disk. Many tests start from one room with a box in the middle and compare results with distances
 * worked out from that box, allowing for agent radius and cell size. Later tests treat a mesh as
 * the list of answers it gives to fixed queries, so a reused or stored mesh must answer exactly as
 * a fresh build does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <DetourNavMesh.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavPathFollower.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "support/KillAtRandom.h"
#include "support/TempFolder.h"

namespace {

using engine::NavMesh;
using engine::NavMeshBuildInput;
using engine::NavObstacle;
using engine::NavPathFollower;
using engine::NavPathStatus;

// Collects what is logged while it lives.
class LogCapture {
public:
    // The handler holds this, so the object must stay where it was made; the destructor
    // unsubscribes before the entries go. Messages logged earlier are not seen, so a test creates
    // it before the calls it wants to check.
    LogCapture() {
        id_ = engine::Log::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
            entries_.emplace_back(type, text);
        });
    }
    ~LogCapture() { engine::Log::Unsubscribe(id_); }
    bool Has(engine::LogType type, const std::string& part) const {
        return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
            return e.first == type && e.second.find(part) != std::string::npos;
        });
    }
    std::size_t Count(engine::LogType type) const {
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == type; }));
    }

private:
    int id_ = 0;
    std::vector<std::pair<engine::LogType, std::string>> entries_;
};

// A flat quad on y = 0 from (x0, z0) to (x1, z1), appended to the input.
void AddFloor(NavMeshBuildInput& in, float x0, float z0, float x1, float z1, bool reversed = false) {
    // Indices are shifted by the vertices already there, so a second floor refers to its own
    // corners: with base 4 the first triangle becomes 4, 6, 5.
    const auto base = static_cast<std::uint32_t>(in.vertices.size());
    in.vertices.insert(in.vertices.end(), {{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}});
    // In this order the triangle normals point up, along +y; the reversed order makes them point
    // down.
    std::vector<std::uint32_t> tris{0, 2, 1, 0, 3, 2};
    if (reversed) tris = {0, 1, 2, 0, 2, 3};
    for (std::uint32_t i : tris) in.indices.push_back(base + i);
}

// The 12 x 12 m floor with a 2 x 1 x 2 m box in the middle.
NavMeshBuildInput RoomWithBox() {
    NavMeshBuildInput in;
    AddFloor(in, -6.0f, -6.0f, 6.0f, 6.0f);
    // Centre 0.5 and height 1 put the box on the floor. It covers -1 to 1 in x and z, so with a
    // 0.3 m agent radius the mesh ends near 1.3, a number the tests below rely on.
    in.obstacles.push_back(NavObstacle{{0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, 0.0f});
    return in;
}

// Ground-plane distance from p to a (possibly turned) box; negative inside.
float Clearance(const glm::vec3& p, const NavObstacle& box) {
    // The point is turned back into the box's own frame, where the sides follow the axes. For the
    // room's box, (1.3, 0, 0) gives dx = 0.3, dz = -1 and a clearance of 0.3; (0.2, 0, 0.6) gives
    // -0.8 and -0.4, and the larger, -0.4, is the depth below the nearest side.
    const glm::quat turn = glm::angleAxis(glm::radians(box.yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 local = glm::inverse(turn) * (p - box.center);
    const float dx = std::fabs(local.x) - box.size.x * 0.5f;
    const float dz = std::fabs(local.z) - box.size.z * 0.5f;
    if (dx <= 0.0f && dz <= 0.0f) return std::max(dx, dz);
    return std::hypot(std::max(dx, 0.0f), std::max(dz, 0.0f));
}

// Smallest clearance along the whole polyline, sampled every 2 cm.
float PathClearance(const std::vector<glm::vec3>& corners, const NavObstacle& box) {
    // Corners alone prove little, as the straight line between two clear corners may still cut the
    // box. Fewer than two corners leave the huge first value, which passes any lower bound.
    float least = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const float len = glm::distance(corners[i - 1], corners[i]);
        // At least one step, so two corners closer than 2 cm do not lead to a division by zero.
        const int steps = std::max(1, static_cast<int>(len / 0.02f));
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            least = std::min(least, Clearance(corners[i - 1] + (corners[i] - corners[i - 1]) * t, box));
        }
    }
    return least;
}

float Flat(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Contour simplification may cut up to about 1.3 cells into the radius.
constexpr float kMinClearance = 0.3f - 0.1f;

class NavMeshRoom : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running on an unbuilt mesh.
    void SetUp() override { ASSERT_TRUE(mesh.Build(input)); }
    NavMeshBuildInput input = RoomWithBox();
    NavMesh mesh;
};

TEST_F(NavMeshRoom, PathGoesAroundTheBoxKeepingTheAgentRadius) {
    const glm::vec3 from(-5.0f, 0.0f, 0.2f);
    const glm::vec3 to(5.0f, 0.0f, -0.2f);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh.CalculatePath(from, to, corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(Flat(corners.front(), from), 1e-3f);
    EXPECT_LT(Flat(corners.back(), to), 1e-3f);
    for (const glm::vec3& c : corners) EXPECT_GT(Clearance(c, input.obstacles[0]), kMinClearance);
    EXPECT_GT(PathClearance(corners, input.obstacles[0]), kMinClearance);
    const float length = NavPathFollower::PathLength(corners);
    // Round one side, over the mesh corners at 1.3 m, the way is about 10.45 m against 10.01 m
    // straight.
    EXPECT_GT(length, glm::distance(from, to) + 0.05f);
    EXPECT_LT(length, 12.0f);  // goes round the box, not round the room
    EXPECT_GT(mesh.PolygonCount(), 0);
}

TEST_F(NavMeshRoom, TargetInsideTheBoxGivesPartialPathToNearestMeshPoint) {
    const glm::vec3 from(-5.0f, 0.0f, 0.0f);
    const glm::vec3 inside(0.2f, 0.0f, 0.6f);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh.CalculatePath(from, inside, corners), NavPathStatus::Partial);
    ASSERT_FALSE(corners.empty());
    glm::vec3 nearest;
    // A partial path ends where SamplePosition finds the nearest mesh point, so both must agree.
    ASSERT_TRUE(mesh.SamplePosition(inside, 2.0f, nearest));
    EXPECT_LT(glm::distance(corners.back(), nearest), 1e-3f);
    // Nearest side of the box is +z, 0.4 m away, and the mesh ends a radius beyond it.
    EXPECT_NEAR(corners.back().z, 1.0f + 0.3f, 0.1f);
    EXPECT_GT(Clearance(corners.back(), input.obstacles[0]), kMinClearance);

    // With partial paths refused the same query fails, and the corners of the call before are
    // cleared, not left over.
    EXPECT_EQ(mesh.CalculatePath(from, inside, corners, false), NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
}

TEST(NavMesh, TargetOnAnUnconnectedFloorIsPartial) {
    NavMeshBuildInput in = RoomWithBox();
    AddFloor(in, 7.0f, -2.0f, 10.0f, 2.0f);  // a separate platform, 1 m off the room's edge
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    std::vector<glm::vec3> corners;
    // The target lies on a mesh of its own, so it is found but cannot be reached; the path stops
    // at the room's edge, near 6 - 0.3 = 5.7.
    ASSERT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {8.5f, 0.0f, 0.0f}, corners), NavPathStatus::Partial);
    EXPECT_LT(corners.back().x, 6.0f);
    EXPECT_GT(corners.back().x, 5.0f);
    EXPECT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {8.5f, 0.0f, 0.0f}, corners, false), NavPathStatus::Invalid);
}

TEST_F(NavMeshRoom, EndsFarOffTheMeshGiveNoPath) {
    // Filled beforehand to show that a failed query empties the list.
    std::vector<glm::vec3> corners{{1.0f, 2.0f, 3.0f}};
    EXPECT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}, corners), NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
    EXPECT_EQ(mesh.CalculatePath({40.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, corners), NavPathStatus::Invalid);
    // A wider snap reaches it, as a partial path.
    mesh.SetSnapExtents({40.0f, 2.0f, 40.0f});
    EXPECT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}, corners), NavPathStatus::Partial);
}

TEST_F(NavMeshRoom, SamplePositionFindsTheNearestPointWithinASphere) {
    struct Case {
        const char* name;
        glm::vec3 point;
        float maxDistance;
        bool found;
    };
    // The mesh point nearest to (7, 7) is about (5.7, 5.7): 1.3 m away on each axis, inside a cube
    // of half-size 1.6, but 1.84 m in a straight line, so the sphere misses it. From the box's
    // centre the mesh begins about 1.3 m away, between the reaches 0.5 and 2.
    const Case cases[] = {
        {"on the floor", {3.0f, 0.0f, 3.0f}, 0.5f, true},
        {"above the floor", {3.0f, 0.8f, 3.0f}, 1.0f, true},
        {"too high above", {3.0f, 3.0f, 3.0f}, 1.0f, false},
        {"far off the mesh", {50.0f, 0.0f, 50.0f}, 2.0f, false},
        {"far off, wide search", {50.0f, 0.0f, 50.0f}, 100.0f, true},
        {"in the box's corner of the search cube only", {7.0f, 0.0f, 7.0f}, 1.6f, false},
        {"inside the obstacle, short reach", {0.0f, 0.0f, 0.0f}, 0.5f, false},
        {"inside the obstacle, long reach", {0.0f, 0.0f, 0.0f}, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that lies far off the mesh, so a write to out on failure would show.
        glm::vec3 out(-99.0f);
        ASSERT_EQ(mesh.SamplePosition(c.point, c.maxDistance, out), c.found);
        if (!c.found) {
            EXPECT_EQ(out, glm::vec3(-99.0f));  // untouched
            continue;
        }
        EXPECT_LE(glm::distance(out, c.point), c.maxDistance);
        EXPECT_GT(Clearance(out, input.obstacles[0]), kMinClearance);
        EXPECT_LT(std::fabs(out.y), 0.05f);
        EXPECT_LT(std::max(std::fabs(out.x), std::fabs(out.z)), 6.0f - 0.2f);  // kept off the floor's edge
    }
    glm::vec3 out;
    ASSERT_TRUE(mesh.SamplePosition({3.0f, 0.5f, -2.0f}, 1.0f, out));
    EXPECT_LT(Flat(out, {3.0f, 0.0f, -2.0f}), 1e-4f);
}

TEST_F(NavMeshRoom, RaycastStopsAtTheCarvedBox) {
    engine::NavRaycastHit hit;
    // True means the ray was blocked. It ends at the mesh edge, a radius before the box at x =
    // -1.3, and the normal points back towards the start.
    EXPECT_TRUE(mesh.Raycast({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.position.x, -1.3f, 0.1f);
    EXPECT_NEAR(hit.distance, 5.0f - 1.3f, 0.1f);
    EXPECT_LT(hit.normal.x, -0.9f);

    // A free ray reports its whole length as the distance, while one that starts off the mesh
    // counts as blocked at 0.
    EXPECT_FALSE(mesh.Raycast({-5.0f, 0.0f, 3.0f}, {5.0f, 0.0f, 3.0f}, hit));
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_TRUE(mesh.Raycast({40.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 3.0f}, hit));  // starts off the mesh
    EXPECT_EQ(hit.distance, 0.0f);
}

TEST(NavMesh, ObstacleYawTurnsTheCarving) {
    // A 8 m wall along x blocks a walk along z at x = -3; turned a quarter it runs along z and leaves it free.
    struct Case {
        float yaw;
        bool blocked;
    };
    // At 45 degrees the wall's end reaches about x = -2.97. That is just short of the walk at -3,
    // but the agent radius kept round the wall covers it, so the path must bend.
    for (const Case c : {Case{0.0f, true}, Case{90.0f, false}, Case{-90.0f, false}, Case{45.0f, true}}) {
        SCOPED_TRACE(c.yaw);
        NavMeshBuildInput in;
        AddFloor(in, -6.0f, -6.0f, 6.0f, 6.0f);
        in.obstacles.push_back(NavObstacle{{0.0f, 0.5f, 0.0f}, {8.0f, 1.0f, 0.4f}, c.yaw});
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(in));
        std::vector<glm::vec3> corners;
        ASSERT_EQ(mesh.CalculatePath({-3.0f, 0.0f, -5.0f}, {-3.0f, 0.0f, 5.0f}, corners), NavPathStatus::Complete);
        // A straight path has just its two ends; a third corner means it had to bend.
        EXPECT_EQ(corners.size() > 2, c.blocked);
        EXPECT_GT(PathClearance(corners, in.obstacles[0]), kMinClearance);
    }
}

TEST(NavMesh, ObstacleAboveHeadHeightOrBelowTheFloorDoesNotCarve) {
    // With a height of 0.4 the first box spans 2.3 to 2.7 and the second -1.2 to -0.8, so neither
    // reaches into the space an agent takes up above the floor.
    for (float y : {2.5f, -1.0f}) {
        SCOPED_TRACE(y);
        NavMeshBuildInput in;
        AddFloor(in, -6.0f, -6.0f, 6.0f, 6.0f);
        in.obstacles.push_back(NavObstacle{{0.0f, y, 0.0f}, {2.0f, 0.4f, 2.0f}, 0.0f});
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(in));
        std::vector<glm::vec3> corners;
        ASSERT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, corners), NavPathStatus::Complete);
        EXPECT_EQ(corners.size(), 2u);
    }
}

TEST(NavMesh, FloorWindingDoesNotMatter) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        NavMeshBuildInput in;
        AddFloor(in, -6.0f, -6.0f, 6.0f, 6.0f, reversed);
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(in));
        glm::vec3 out;
        EXPECT_TRUE(mesh.SamplePosition({0.0f, 0.0f, 0.0f}, 0.1f, out));
    }
}

TEST(NavMesh, BadInputFailsCleanlyWithAnErrorLog) {
    // spoil turns a good room into the bad input, and logged is the part of the message that shows
    // which check refused it. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case {
        const char* name;
        void (*spoil)(NavMeshBuildInput&);
        const char* logged;
    };
    const Case cases[] = {
        {"no triangles", [](NavMeshBuildInput& in) { in.indices.clear(); }, "no floor triangles"},
        {"no vertices at all", [](NavMeshBuildInput& in) { in = NavMeshBuildInput{}; }, "no floor triangles"},
        {"partial triangle", [](NavMeshBuildInput& in) { in.indices.pop_back(); }, "whole number of triangles"},
        {"index out of range", [](NavMeshBuildInput& in) { in.indices[4] = 99; }, "refers to vertex 99 of 4"},
        {"vertex not finite",
         [](NavMeshBuildInput& in) { in.vertices[2].y = std::numeric_limits<float>::quiet_NaN(); },
         "floor vertex 2 is not finite"},
        {"zero cell size", [](NavMeshBuildInput& in) { in.cellSize = 0.0f; }, "cell size must be positive"},
        {"negative radius", [](NavMeshBuildInput& in) { in.agentRadius = -0.1f; }, "agent radius"},
        {"slope of 90", [](NavMeshBuildInput& in) { in.agentMaxSlopeDegrees = 90.0f; }, "max slope"},
        {"agent too tall for the cells", [](NavMeshBuildInput& in) { in.cellHeight = 0.005f; }, "more than 255"},
        {"floor too large for the cells",
         [](NavMeshBuildInput& in) {
             // Two corners move out to x = 1,000,000, so the floor spans more cells than the build
             // accepts.
             in.vertices[1].x = 1e6f;
             in.vertices[2].x = 1e6f;
         },
         "use larger cells"},
        {"radius too wide for the cells", [](NavMeshBuildInput& in) { in.agentRadius = 1e30f; }, "agent radius"},
        {"climb too high for the cells", [](NavMeshBuildInput& in) { in.agentMaxClimb = 6.0f; }, "max climb"},
        {"floor too tall for the cells",
         [](NavMeshBuildInput& in) { in.vertices[2].y = 200.0f; },
         "use taller cells"},
        {"floor too steep",
         [](NavMeshBuildInput& in) {
             // Height rises 2 m for each metre along z, a slope of about 63 degrees.
             for (glm::vec3& v : in.vertices) v.y = 2.0f * (v.z + 6.0f);
         },
         "no walkable area"},
        {"obstacle covers the floor",
         [](NavMeshBuildInput& in) { in.obstacles[0].size = {20.0f, 1.0f, 20.0f}; },
         "no walkable area"},
        {"degenerate triangles",
         [](NavMeshBuildInput& in) { in.indices = {0, 0, 0, 1, 1, 2}; },
         "no walkable area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshBuildInput in = RoomWithBox();
        c.spoil(in);
        NavMesh mesh;
        ASSERT_TRUE(mesh.Build(RoomWithBox()));  // a failed rebuild must not leave the old mesh behind
        LogCapture log;
        EXPECT_FALSE(mesh.Build(in));
        EXPECT_TRUE(log.Has(engine::LogType::Error, "NavMesh: build failed: "));
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.logged));
        EXPECT_FALSE(mesh.IsBuilt());
        EXPECT_EQ(mesh.SourceHash(), 0u);
        glm::vec3 out;
        EXPECT_FALSE(mesh.SamplePosition({0.0f, 0.0f, 3.0f}, 5.0f, out));
        std::vector<glm::vec3> corners;
        EXPECT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, corners), NavPathStatus::Invalid);
    }
}

TEST(NavMesh, BadObstacleIsSkippedWithAWarning) {
    NavMeshBuildInput in = RoomWithBox();
    // Unlike a bad floor, a bad obstacle does not fail the build: it is left out, and the path
    // runs straight where the box stood.
    in.obstacles[0].size.x = -2.0f;
    LogCapture log;
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "obstacle 0"));
    std::vector<glm::vec3> corners;
    EXPECT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, corners), NavPathStatus::Complete);
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(NavMeshRoom, QueriesWithNonFinitePointsAreRefusedWithAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    glm::vec3 out;
    std::vector<glm::vec3> corners;
    engine::NavRaycastHit hit;
    // Each of the four calls logs one warning, which the count at the end relies on. The ray
    // answers true, meaning blocked, while the others report failure.
    EXPECT_FALSE(mesh.SamplePosition({nan, 0.0f, 0.0f}, 1.0f, out));
    EXPECT_FALSE(mesh.SamplePosition({0.0f, 0.0f, 3.0f}, -1.0f, out));
    EXPECT_EQ(mesh.CalculatePath({0.0f, 0.0f, 3.0f}, {0.0f, nan, 0.0f}, corners), NavPathStatus::Invalid);
    EXPECT_TRUE(mesh.Raycast({0.0f, 0.0f, 3.0f}, {nan, 0.0f, 0.0f}, hit));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 4u);
}

TEST(NavMesh, ContentHashFollowsTheInput) {
    const NavMeshBuildInput base = RoomWithBox();
    EXPECT_EQ(base.ContentHash(), RoomWithBox().ContentHash());

    NavMeshBuildInput negZero = base;
    // -0.0 equals 0.0 but has other bytes, so a hash over the raw bytes would tell equal inputs
    // apart.
    negZero.obstacles[0].yawDegrees = -0.0f;
    EXPECT_EQ(negZero.ContentHash(), base.ContentHash());

    NavMeshBuildInput turned = base;
    turned.obstacles[0].yawDegrees = 1.0f;
    NavMeshBuildInput wider = base;
    wider.agentRadius = 0.35f;
    NavMeshBuildInput moreBoxes = base;
    moreBoxes.obstacles.push_back(base.obstacles[0]);
    for (const NavMeshBuildInput* other : {&turned, &wider, &moreBoxes}) {
        EXPECT_NE(other->ContentHash(), base.ContentHash());
    }

    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(base));
    EXPECT_EQ(mesh.SourceHash(), base.ContentHash());
    NavMesh moved(std::move(mesh));
    EXPECT_TRUE(moved.IsBuilt());
    glm::vec3 out;
    EXPECT_TRUE(moved.SamplePosition({3.0f, 0.0f, 3.0f}, 0.5f, out));
}

TEST(NavMeshCache, BuildsOncePerInputAndNeverCachesAFailure) {
    engine::NavMeshCache cache;
    const NavMeshBuildInput room = RoomWithBox();
    const auto first = cache.GetOrBuild(room);
    ASSERT_TRUE(first && first->IsBuilt());
    // A separately made but equal input finds the same mesh: the content is the key, not the
    // object. Find looks up without building, so it gives null for an input not seen yet.
    EXPECT_EQ(cache.GetOrBuild(RoomWithBox()), first);
    EXPECT_EQ(cache.Find(room), first);

    NavMeshBuildInput moved = room;
    moved.obstacles[0].center.x = 2.0f;
    EXPECT_EQ(cache.Find(moved), nullptr);
    const auto second = cache.GetOrBuild(moved);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.Size(), 2u);

    // A failed build returns null and leaves no entry, so the size stays at 2.
    NavMeshBuildInput broken = room;
    broken.indices.clear();
    LogCapture log;
    EXPECT_EQ(cache.GetOrBuild(broken), nullptr);
    EXPECT_EQ(cache.Size(), 2u);

    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_TRUE(first->IsBuilt());  // holders keep their mesh
}

TEST(NavPathFollower, WalksTheCornersAtItsSpeed) {
    // Legs of 3 and 4 m at 1 m/s. Advancing 3.5 s uses 3 m on the first leg and carries the
    // remaining 0.5 m over into the second.
    NavPathFollower walker({{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 4.0f}}, 1.0f);
    EXPECT_FLOAT_EQ(walker.RemainingDistance(), 7.0f);
    EXPECT_EQ(walker.Direction(), glm::vec3(1.0f, 0.0f, 0.0f));
    walker.Advance(3.5f);  // passes the first corner within the step
    EXPECT_FLOAT_EQ(walker.Position().x, 3.0f);
    EXPECT_FLOAT_EQ(walker.Position().z, 0.5f);
    EXPECT_FLOAT_EQ(walker.RemainingDistance(), 3.5f);
    EXPECT_EQ(walker.Direction(), glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(walker.HasArrived());
    // A step past the end stops on the last corner, and the direction becomes zero.
    walker.Advance(10.0f);
    EXPECT_TRUE(walker.HasArrived());
    EXPECT_EQ(walker.Position(), glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_EQ(walker.RemainingDistance(), 0.0f);
    EXPECT_EQ(walker.Direction(), glm::vec3(0.0f));

    // A single corner counts as arrived at once; an empty follower has nothing left to walk, yet
    // has not arrived.
    NavPathFollower one({{1.0f, 0.0f, 1.0f}}, 1.0f);
    EXPECT_TRUE(one.HasArrived());
    NavPathFollower none;
    EXPECT_FALSE(none.HasArrived());
    EXPECT_EQ(none.RemainingDistance(), 0.0f);
}

TEST(NavPathFollower, RefusesBadSpeedStepAndCorners) {
    NavPathFollower walker({{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}}, 2.0f);
    LogCapture log;
    walker.SetSpeed(-1.0f);
    walker.SetSpeed(std::numeric_limits<float>::infinity());
    EXPECT_EQ(walker.Speed(), 2.0f);
    walker.Advance(-1.0f);
    walker.Advance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(walker.Position(), glm::vec3(0.0f));
    walker.SetPath({{0.0f, 0.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}});
    EXPECT_FALSE(walker.HasPath());
    // Two refused speeds, two refused steps and one refused path. The first four leave speed and
    // position as they were, while a path with a bad corner leaves the follower with no path at
    // all.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 5u);
}

TEST_F(NavMeshRoom, FollowerArrivesAlongAComputedPath) {
    std::vector<glm::vec3> corners;
    ASSERT_EQ(mesh.CalculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.5f}, corners), NavPathStatus::Complete);
    const float speed = 2.0f;
    const float dt = 1.0f / 60.0f;
    NavPathFollower walker(corners, speed);
    const float length = walker.RemainingDistance();
    EXPECT_NEAR(length, NavPathFollower::PathLength(corners), 1e-4f);
    int frames = 0;
    float before = length;
    while (!walker.HasArrived() && frames < 10000) {
        walker.Advance(dt);
        ++frames;
        const float now = walker.RemainingDistance();
        EXPECT_LT(now, before);
        EXPECT_GT(Clearance(walker.Position(), input.obstacles[0]), kMinClearance);
        before = now;
    }
    ASSERT_TRUE(walker.HasArrived());
    // At 2 m/s a frame of 1/60 s covers 0.033 m, so a path of about 10.3 m takes about 309 frames;
    // the slack allows for the last, partial step.
    EXPECT_NEAR(static_cast<float>(frames), length / (speed * dt), 1.5f);
    EXPECT_EQ(walker.Position(), corners.back());
}

}  // namespace

namespace {

// Everything a caller can ask of a mesh, over a grid of points: two meshes that answer alike are alike.
std::vector<glm::vec3> Answers(const NavMesh& mesh) {
    std::vector<glm::vec3> out;
    std::vector<glm::vec3> corners;
    // 24 x 24 points half a metre apart. A miss leaves p at -100 and is recorded too, so a point
    // found by one mesh and not by the other shows as a difference.
    for (float x = -5.75f; x < 6.0f; x += 0.5f) {
        for (float z = -5.75f; z < 6.0f; z += 0.5f) {
            glm::vec3 p(-100.0f);
            mesh.SamplePosition({x, 0.0f, z}, 0.4f, p);
            out.push_back(p);
        }
    }
    for (const auto& [from, to] : std::vector<std::pair<glm::vec3, glm::vec3>>{
             {{-5.5f, 0.0f, -5.5f}, {5.5f, 0.0f, 5.5f}},
             {{-5.5f, 0.0f, 5.5f}, {5.5f, 0.0f, -5.5f}},
             {{0.0f, 0.0f, -5.5f}, {0.0f, 0.0f, 5.5f}},
             {{-5.0f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.6f}}}) {
        // The path status goes in as a vector of three equal numbers ahead of the corners, so a
        // complete and a partial path with the same corners still differ.
        out.emplace_back(static_cast<float>(mesh.CalculatePath(from, to, corners)));
        out.insert(out.end(), corners.begin(), corners.end());
    }
    return out;
}

NavMeshBuildInput FurnishedRoom() {
    NavMeshBuildInput in = RoomWithBox();
    // Four boxes in a row along z = 3.5 at x = -4, -1.4, 1.2 and 3.8, turned by 0, 15, 30 and 45
    // degrees. They follow the middle box, so obstacles[1] is the first of the row.
    for (int i = 0; i < 4; ++i) {
        in.obstacles.push_back(
            NavObstacle{{-4.0f + 2.6f * static_cast<float>(i), 0.4f, 3.5f}, {1.2f, 0.8f, 0.6f}, 15.0f * i});
    }
    return in;
}

TEST(NavMesh, RebuildAfterAMoveBuildsOnlyNearbyTilesAndMatchesAFullBuild) {
    const NavMeshBuildInput before = FurnishedRoom();
    NavMesh previous;
    ASSERT_TRUE(previous.Build(before));
    const int allTiles = previous.TilesBuilt();
    EXPECT_GE(allTiles, 16) << "12 m at 2.4 m a tile";

    struct Case {
        const char* what;
        NavMeshBuildInput after;
    };
    NavMeshBuildInput moved = before;
    moved.obstacles[1].center.x += 0.7f;
    NavMeshBuildInput added = before;
    added.obstacles.push_back(NavObstacle{{4.0f, 0.4f, -4.0f}, {1.0f, 0.8f, 1.0f}, 0.0f});
    NavMeshBuildInput removed = before;
    // Erasing the middle box at index 0 shifts the others down, so a rebuild that matched
    // obstacles by index would take them all for changed.
    removed.obstacles.erase(removed.obstacles.begin());
    NavMeshBuildInput reordered = before;
    // The same boxes in another order: the input's list changes, the carved floor does not.
    std::swap(reordered.obstacles[1], reordered.obstacles[3]);
    for (const Case& c : {Case{"moved", moved}, Case{"added", added}, Case{"removed", removed},
                          Case{"reordered", reordered}}) {
        NavMesh full;
        ASSERT_TRUE(full.Build(c.after)) << c.what;
        NavMesh partial;
        // Tiles the change does not touch are taken from previous, so fewer than half are built,
        // and the result must still equal the full build answer for answer.
        ASSERT_TRUE(partial.Build(c.after, &previous)) << c.what;
        EXPECT_LT(partial.TilesBuilt(), allTiles / 2) << c.what;
        EXPECT_EQ(partial.PolygonCount(), full.PolygonCount()) << c.what;
        EXPECT_TRUE(Answers(partial) == Answers(full)) << c.what << ": answers differ from a full build";
        EXPECT_EQ(partial.SourceHash(), c.after.ContentHash()) << c.what;
    }
    EXPECT_EQ(NavMesh().TilesBuilt(), 0);

    // A mesh rebuilt from itself; another floor or setting builds everything.
    NavMesh self;
    ASSERT_TRUE(self.Build(before));
    // Source and target are one object here, so the old tiles are needed while the same mesh is
    // being replaced.
    ASSERT_TRUE(self.Build(moved, &self));
    EXPECT_LT(self.TilesBuilt(), allTiles / 2);
    NavMesh full;
    ASSERT_TRUE(full.Build(moved));
    EXPECT_TRUE(Answers(self) == Answers(full));
    NavMeshBuildInput wider = moved;
    // The radius sets how far the mesh keeps from each edge, so no old tile can be reused.
    wider.agentRadius = 0.35f;
    ASSERT_TRUE(self.Build(wider, &previous));
    EXPECT_EQ(self.TilesBuilt(), allTiles);
}

// A folder of stored meshes in use for one test.
class NavMeshStore : public ::testing::Test {
protected:
    // The folders are static settings shared by the caches, so TearDown unsets them before the
    // temp folder goes with the fixture.
    void SetUp() override { engine::NavMeshCache::UseFolder(folder_.Path() / "navmesh"); }
    void TearDown() override {
        engine::NavMeshCache::UseFolder({});
        engine::NavMeshCache::UsePackagedFolder({});
    }
    // With an error code the iterator yields no entries when the folder does not exist yet, so the
    // count is 0 then and nothing is thrown. Files without the .bin extension are passed over.
    std::size_t StoredFiles() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "navmesh", ec)) {
            n += entry.path().extension() == ".bin" ? 1 : 0;
        }
        return n;
    }
    TempFolder folder_;
};

TEST_F(NavMeshStore, AStoredMeshAnswersExactlyLikeAFreshBuild) {
    const NavMeshBuildInput input = FurnishedRoom();
    NavMesh fresh;
    ASSERT_TRUE(fresh.Build(input));

    // A NavMeshCache object starts with nothing in memory, so a second one on the same folder acts
    // as another process would.
    engine::NavMeshCache first;
    ASSERT_TRUE(first.GetOrBuild(input));
    EXPECT_EQ(first.builds(), 1);
    EXPECT_TRUE(engine::FileIO::IsFile(engine::NavMeshCache::StoredPath(input)));

    // Another process: the same input comes from the folder.
    engine::NavMeshCache next;
    const auto stored = next.GetOrBuild(input);
    ASSERT_TRUE(stored && stored->IsBuilt());
    EXPECT_EQ(next.builds(), 0);
    EXPECT_EQ(next.loads(), 1);
    EXPECT_EQ(stored->PolygonCount(), fresh.PolygonCount());
    EXPECT_EQ(stored->SourceHash(), fresh.SourceHash());
    EXPECT_TRUE(stored->SourceInput() == input);
    EXPECT_TRUE(Answers(*stored) == Answers(fresh));
    EXPECT_EQ(stored->ToBytes(), fresh.ToBytes());

    // It lends its tiles to the rebuild after a move as a build would.
    NavMeshBuildInput moved = input;
    moved.obstacles[1].center.x += 0.7f;
    NavMesh fromStored;
    ASSERT_TRUE(fromStored.Build(moved, stored.get()));
    EXPECT_LT(fromStored.TilesBuilt(), fresh.TilesBuilt() / 2);
    NavMesh movedFresh;
    ASSERT_TRUE(movedFresh.Build(moved));
    EXPECT_TRUE(Answers(fromStored) == Answers(movedFresh));
}

// FNV-1a, as the file's own checksum: a changed file sealed again, so the checks behind it are reached.
void Reseal(std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ULL;
    // The hash covers all but the last 8 bytes, where it is then stored in the machine's byte
    // order. The buffer must therefore hold at least 8 bytes.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) h = (h ^ bytes[i]) * 1099511628211ULL;
    std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
}

std::size_t FirstTileHeader(const std::vector<std::uint8_t>& bytes) {
    // Detour starts a tile with this number, so its first occurrence marks the first tile. The
    // search uses the machine's byte order and gives the buffer's size when nothing is found.
    const int magic = DT_NAVMESH_MAGIC;
    const auto* m = reinterpret_cast<const std::uint8_t*>(&magic);
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), m, m + sizeof(magic)) - bytes.begin());
}

TEST_F(NavMeshStore, AFileThatDoesNotHoldExactlyTheInputIsBuiltAgain) {
    const NavMeshBuildInput input = FurnishedRoom();
    NavMeshBuildInput other = input;
    other.obstacles.pop_back();
    NavMesh fresh;
    ASSERT_TRUE(fresh.Build(input));
    NavMesh otherMesh;
    ASSERT_TRUE(otherMesh.Build(other));
    const std::vector<std::uint8_t> good = fresh.ToBytes();

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Overwrites one header field of the first tile and seals the file again, so the checksum
    // passes and the tile's own check has to refuse it. field and value are captured by copy
    // because the result runs after inTile has returned.
    auto inTile = [](std::size_t field, std::int32_t value) {
        return [=](std::vector<std::uint8_t>& b) {
            std::memcpy(b.data() + FirstTileHeader(b) + field, &value, sizeof(value));
            Reseal(b);
        };
    };
    const std::vector<Case> cases = {
        {"a byte changed", [](auto& b) { b[b.size() / 2] ^= 0x10; }},
        {"cut short", [](auto& b) { b.resize(b.size() / 3); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"another input under its name", [&](auto& b) { b = otherMesh.ToBytes(); }},
        {"another format version",
         [](auto& b) {
             // Sealed again below, so that the version decides here and not the checksum.
             b[4] += 1;
             Reseal(b);
         }},
        {"a tile counting more polygons than it holds", inTile(offsetof(dtMeshHeader, polyCount), 100000)},
        {"a tile counting vertices it does not have", inTile(offsetof(dtMeshHeader, vertCount), -1)},
        {"a tile at another place", inTile(offsetof(dtMeshHeader, x), 7)},
        {"mesh parameters naming fewer polygons than a tile holds",
         [&](auto& b) {
             // The parameters stand right before the tile count and the first tile's place and size.
             const std::size_t params = FirstTileHeader(b) - 16 - sizeof(dtNavMeshParams);
             const int maxPolys = 1;
             std::memcpy(b.data() + params + offsetof(dtNavMeshParams, maxPolys), &maxPolys, sizeof(maxPolys));
             Reseal(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(engine::FileIO::WriteBytes(engine::NavMeshCache::StoredPath(input), bytes));
        LogCapture log;
        // New and empty, so it has to turn to the damaged file and cannot answer from memory. One
        // build and no load show that the file was refused.
        engine::NavMeshCache cache;
        const auto mesh = cache.GetOrBuild(input);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(cache.builds(), 1);
        EXPECT_EQ(cache.loads(), 0);
        EXPECT_TRUE(log.Has(engine::LogType::Warning, "not used")) << "the damaged file is named";
        EXPECT_TRUE(Answers(*mesh) == Answers(fresh));
        // The build replaced the file: the next process takes it.
        engine::NavMeshCache later;
        ASSERT_TRUE(later.GetOrBuild(input));
        EXPECT_EQ(later.loads(), 1);
    }
}

// Meshes baked into the content are taken when the data folder has none, and never written to.
TEST_F(NavMeshStore, APackagedMeshIsTakenAndNeverWritten) {
    const NavMeshBuildInput input = FurnishedRoom();
    NavMesh fresh;
    ASSERT_TRUE(fresh.Build(input));
    const std::filesystem::path packaged = folder_.Path() / "content" / "navmesh";
    const std::filesystem::path baked = packaged / engine::NavMeshCache::FileName(input);
    ASSERT_TRUE(engine::FileIO::WriteBytes(baked, fresh.ToBytes()));
    engine::NavMeshCache::UsePackagedFolder(packaged);

    engine::NavMeshCache first;
    const auto mesh = first.GetOrBuild(input);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(first.loads(), 1);
    EXPECT_EQ(first.builds(), 0);
    EXPECT_TRUE(Answers(*mesh) == Answers(fresh));
    EXPECT_EQ(StoredFiles(), 0u) << "nothing to keep: the content has it";

    // A damaged baked mesh is built and kept in the data folder; the content stays as it is.
    std::vector<std::uint8_t> damaged = fresh.ToBytes();
    // One flipped bit without a new checksum is enough to have the file refused.
    damaged[damaged.size() / 2] ^= 1;
    ASSERT_TRUE(engine::FileIO::WriteBytes(baked, damaged));
    LogCapture log;
    engine::NavMeshCache second;
    ASSERT_TRUE(second.GetOrBuild(input));
    EXPECT_EQ(second.builds(), 1);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, baked.string()));
    EXPECT_EQ(StoredFiles(), 1u);
    EXPECT_EQ(engine::FileIO::ReadBytes(baked).value, damaged);
    engine::NavMeshCache third;
    ASSERT_TRUE(third.GetOrBuild(input));
    EXPECT_EQ(third.loads(), 1) << "the data folder's copy comes first";
}

TEST_F(NavMeshStore, TheFolderKeepsTheMeshesUsedLast) {
    NavMeshBuildInput small;
    AddFloor(small, 0.0f, 0.0f, 2.0f, 2.0f);
    small.cellSize = 0.1f;
    engine::NavMeshCache cache;
    NavMeshBuildInput firstInput = small;
    firstInput.obstacles.push_back(NavObstacle{{1.0f, 0.5f, 1.0f}, {0.2f, 1.0f, 0.2f}, 0.0f});
    ASSERT_TRUE(cache.GetOrBuild(firstInput));
    for (int i = 1; i <= static_cast<int>(engine::NavMeshCache::kMaxStoredMeshes) + 4; ++i) {
        NavMeshBuildInput in = small;
        // Moving the box by 0.1 m each round makes each input, and so each stored file, a
        // different one.
        in.obstacles.push_back(NavObstacle{{1.0f, 0.5f, 0.1f * static_cast<float>(i)}, {0.2f, 1.0f, 0.2f}, 0.0f});
        ASSERT_TRUE(cache.GetOrBuild(in));
        if (i == 8) {  // the first one used again by another process
            // Loading through a new cache reads the file and counts as a use, so the first mesh is
            // no longer the oldest and next to be dropped. This needs a limit of at least 9, as
            // nine meshes have been stored by then.
            engine::NavMeshCache again;
            ASSERT_TRUE(again.GetOrBuild(firstInput));
            ASSERT_EQ(again.loads(), 1);
        }
        EXPECT_LE(StoredFiles(), engine::NavMeshCache::kMaxStoredMeshes);
    }
    EXPECT_EQ(StoredFiles(), engine::NavMeshCache::kMaxStoredMeshes);
    // Five meshes more than the limit were stored, so five had to go, and the first one is not
    // among them.
    EXPECT_TRUE(engine::FileIO::IsFile(engine::NavMeshCache::StoredPath(firstInput)));
}

// Killed while it keeps meshes, a process leaves each file whole (the old mesh or the new) or none.
TEST_F(NavMeshStore, AKillWhileStoringLeavesNoFileThatIsTakenWrongly) {
    const NavMeshBuildInput a = FurnishedRoom();
    NavMeshBuildInput b = a;
    b.obstacles[0].center.z += 0.5f;
    NavMesh freshA, freshB;
    ASSERT_TRUE(freshA.Build(a));
    ASSERT_TRUE(freshB.Build(b));
    const auto answersA = Answers(freshA), answersB = Answers(freshB);
    int killedMidway = 0;
    for (int round = 0; round < 12; ++round) {
        test::KillAtRandom::Outcome run;
        ASSERT_NO_FATAL_FAILURE(test::KillAtRandom::Run(
            [&](int reportFd) {
                // The child stores a and b by turns without end, so the kill may fall at any point
                // of a write. The cache is new in each round and holds nothing in memory, so with
                // the file removed it must build and store again.
                for (int step = 1;; ++step) {
                    // Each store replaces the file of its input with a new write.
                    std::filesystem::remove(engine::NavMeshCache::StoredPath(step % 2 ? a : b));
                    engine::NavMeshCache cache;
                    cache.GetOrBuild(step % 2 ? a : b);
                    // The step is reported once its store is done; a failed or short write ends
                    // the child's loop.
                    if (::write(reportFd, &step, sizeof step) != sizeof step) return;
                }
            },
            40000, true, run));
        ASSERT_TRUE(WIFSIGNALED(run.status));
        LogCapture log;
        engine::NavMeshCache cache;
        // A missing file is built and stored here, so both are in place when the next round
        // starts. A torn one would be refused with a warning, which the count below rules out.
        const auto meshA = cache.GetOrBuild(a);
        const auto meshB = cache.GetOrBuild(b);
        ASSERT_TRUE(meshA && meshB);
        EXPECT_TRUE(Answers(*meshA) == answersA);
        EXPECT_TRUE(Answers(*meshB) == answersB);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0u) << "a torn file was found";
        // The number of files that were missing this round, from 0 to 2.
        killedMidway += cache.builds();
    }
    EXPECT_GT(killedMidway, 0) << "some kill must land while a file was missing or being written";
}

}  // namespace
