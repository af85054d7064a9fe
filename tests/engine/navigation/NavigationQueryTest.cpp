/*
 * Tests path queries, agent placement and obstacle-driven rebuilds on a navigation mesh built from
 * a small scene. Each test starts from the fixture's floor, adds boxes or agents, and steps the
 * engine so that the scene changes reach the mesh before anything is asserted. Rebuilds are
 * observed through the counter of the shared NavigationSystem, so the tests compare it with a
 * value read earlier instead of expecting an absolute number.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/FieldContext.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 12 x 12 m floor; tests add the furniture.
class NavQueries : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject::Create("Floor")->AddComponent<NavMeshSurface>()->size = {12.0f, 0.0f, 12.0f};
    }
    // Returns the obstacle so a test can move or retune it later; its size is set only after the
    // component has been added.
    NavMeshObstacle* Box(const glm::vec3& at, const glm::vec3& size) {
        auto* o = SceneObject::Create("Box");
        o->transform()->SetPosition(at);
        auto* obstacle = o->AddComponent<NavMeshObstacle>();
        obstacle->size = size;
        return obstacle;
    }
    NavMeshAgent* Agent(const glm::vec3& at) {
        auto* o = SceneObject::Create("Agent");
        o->transform()->SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    int Rebuilds() { return NavigationSystem::Instance().rebuildCount(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }
};

TEST_F(NavQueries, AgentPathQueryTellsCompletePartialAndNone) {
    // A wall across the whole room splits it into two halves.
    Box({0.0f, 0.5f, 0.0f}, {13.0f, 1.0f, 0.6f});
    // The step comes before the agent is created, so the mesh with the wall in it is there when
    // the agent looks for its place.
    engine_->Step();
    NavMeshAgent* agent = Agent({0.0f, 0.0f, -4.0f});
    ASSERT_TRUE(agent->isOnNavMesh());

    struct Case {
        const char* what;
        glm::vec3 target;
        bool found;
        NavPathStatus status;
    };
    // A partial path still counts as found: the query returns true and gives corners, and only the
    // status tells that the target was not reached.
    for (const Case& c : {Case{"same half", {3.0f, 0.0f, -3.0f}, true, NavPathStatus::Complete},
                          Case{"behind the wall", {0.0f, 0.0f, 4.0f}, true, NavPathStatus::Partial},
                          Case{"far off the floor", {100.0f, 0.0f, 100.0f}, false, NavPathStatus::Invalid}}) {
        NavMeshPath path;
        path.corners = {glm::vec3(9.0f)};  // stale corners must go
        EXPECT_EQ(agent->CalculatePath(c.target, path), c.found) << c.what;
        EXPECT_EQ(path.status, c.status) << c.what;
        EXPECT_EQ(path.corners.empty(), !c.found) << c.what;
        if (c.found) {
            // The wall is centred on z = 0 and the agent starts at z = -4, so a last corner with
            // negative z lies on the agent's side even when the target is at z = 4.
            EXPECT_LT(path.corners.back().z, 0.0f) << c.what << ": the path stays on its half";
        }
    }
    // The query leaves the agent where it was, with no path to follow.
    EXPECT_FALSE(agent->hasPath());

    // The target is the one that gave a complete path above, so only the disabled state can make
    // this query fail.
    agent->SetEnabled(false);
    NavMeshPath path;
    EXPECT_FALSE(agent->CalculatePath({3.0f, 0.0f, -3.0f}, path));
}

TEST_F(NavQueries, PlacementRadiusAndAvoidanceAreSettings) {
    engine_->Step();
    auto* o = SceneObject::Create("Pet");
    o->transform()->SetPosition({9.0f, 0.0f, 0.0f});  // 3 m beside the floor's edge
    // Inactive while the component is added, so the radius is already set when activation places
    // the agent.
    o->SetActive(false);
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->placementRadius = 1.0f;
    o->SetActive(true);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Placement is tried again on enabling, hence the off and on around the new radius: the 3 m
    // gap is beyond 1 m but within 4 m.
    agent->SetEnabled(false);
    agent->placementRadius = 4.0f;
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());

    // Content names the avoidance setting; it is kept as set.
    const FieldInfo* field = nullptr;
    for (const FieldInfo* f : TypeRegistry::AllFields(*TypeRegistry::Find("NavMeshAgent")))
        if (f->name == "obstacleAvoidanceType") field = f;
    ASSERT_NE(field, nullptr);
    FieldContext ctx;
    std::string error;
    ASSERT_TRUE(field->load(*agent, nlohmann::json("NoObstacleAvoidance"), ctx, error)) << error;
    EXPECT_EQ(agent->obstacleAvoidanceType, ObstacleAvoidanceType::NoObstacleAvoidance);
}

TEST_F(NavQueries, MovedObstacleRebuildsOnceAtRest) {
    NavMeshObstacle* table = Box({0.0f, 0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    engine_->Step();
    // Read after the first step, so the initial build is not counted.
    const int before = Rebuilds();
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(NavigationSystem::Instance().CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    // A straight path has just its start and end; more than two corners prove a detour around the
    // table.
    EXPECT_GT(corners.size(), 2u);

    // Carried across the room: no rebuild while it moves.
    for (int i = 1; i <= 20; ++i) {
        // Ends at x = z = 4, where the 4 m wide table covers z from 2 to 6 and leaves the line z =
        // 0 open.
        table->transform()->SetPosition({0.2f * static_cast<float>(i), 0.5f, 0.2f * static_cast<float>(i)});
        engine_->Step();
    }
    EXPECT_EQ(Rebuilds(), before);
    // Put down: one rebuild after it rested half a second (30 frames at 60 per second).
    Frames(25);
    EXPECT_EQ(Rebuilds(), before);
    // Makes 35 frames at rest in total, past the 30 needed, while the 25 before fell short.
    Frames(10);
    EXPECT_EQ(Rebuilds(), before + 1);
    ASSERT_TRUE(NavigationSystem::Instance().CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    EXPECT_EQ(corners.size(), 2u) << "the old place is free again";
    Frames(60);
    EXPECT_EQ(Rebuilds(), before + 1);

    // Nudges below the threshold cost nothing; a turn counts like a move.
    table->transform()->SetPosition({4.05f, 0.5f, 4.0f});
    Frames(60);
    EXPECT_EQ(Rebuilds(), before + 1);
    // Without the stationary condition the turn must show after a single step, with no half second
    // of rest.
    table->carveOnlyStationary = false;
    table->transform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
    engine_->Step();
    EXPECT_EQ(Rebuilds(), before + 2);
}

}  // namespace
