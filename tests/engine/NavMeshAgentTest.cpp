/*
 * Drives navigation agents over a mesh built from a floor and an obstacle, and checks their paths,
 * motion and facing. The fixture builds the scene and steps once so that the mesh exists; each
 * test then places an agent, gives it a destination and steps frames. Path queries are read
 * straight after SetDestination, while movement shows only after steps. Further cases change the
 * scene or the transform from outside and expect the agent or the mesh to follow.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 12 x 12 m floor with a 4 x 4 m box in the middle.
class NavAgents : public EngineFixture {
protected:
    // Centred on the origin, the floor spans -6 to 6 and the box -2 to 2 on x and z, which are the
    // numbers the tests' coordinates build on.
    void SetUp() override {
        EngineFixture::SetUp();
        auto* floor = SceneObject::Create("Floor");
        floor->AddComponent<NavMeshSurface>()->size = {12.0f, 0.0f, 12.0f};
        auto* box = SceneObject::Create("Box");
        box->transform()->SetPosition({0.0f, 0.5f, 0.0f});
        auto* obstacle = box->AddComponent<NavMeshObstacle>();
        obstacle->size = {4.0f, 1.0f, 4.0f};
        engine_->Step();  // surfaces start and the mesh is built
    }

    NavMeshAgent* MakeAgent(const glm::vec3& at) {
        auto* obj = SceneObject::Create("Agent");
        obj->transform()->SetPosition(at);
        return obj->AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavAgents, WalksAroundTheObstacleAndArrives) {
    ASSERT_NE(NavigationSystem::Instance().mesh(), nullptr);
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    EXPECT_TRUE(agent->isOnNavMesh());
    agent->stoppingDistance = 0.1f;
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    // A straight path has two corners, its start and its end, so more than two means it bends.
    EXPECT_GT(agent->pathCorners().size(), 2u) << "the straight line crosses the box";
    // Start and target lie exactly 10 m apart, so a way round the box must be longer.
    EXPECT_GT(agent->remainingDistance(), 10.0f);

    bool insideBox = false;
    int frames = 0;
    // Bounded at 1200 frames, 20 s of game time, so an agent that never arrives fails the test
    // instead of hanging it.
    for (; frames < 60 * 20 && agent->remainingDistance() > agent->stoppingDistance; ++frames) {
        engine_->Step();
        glm::vec3 p = agent->transform()->position();
        // Half of the 4 m box is 2 m, so this catches the agent's centre entering the footprint at
        // any frame on the way.
        if (std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) insideBox = true;
    }
    EXPECT_FALSE(insideBox);
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
    // The agent may halt up to 0.1 m short, its stopping distance, so the tolerance is a little
    // wider.
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(5.0f, 0.0f, 0.0f)), 0.2f);
    // 10+ m at 3.5 m/s with acceleration takes a few seconds, not twenty.
    EXPECT_LT(frames, 60 * 6);
    engine_->RunFrames(5);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f) << "it stays arrived";
}

TEST_F(NavAgents, FacesAlongItsMotion) {
    auto* agent = MakeAgent({-5.0f, 0.0f, -5.0f});
    // 3600 degrees a second is 60 a frame, so turning takes a few frames at most and ten are
    // plenty.
    agent->angularSpeed = 3600.0f;
    agent->SetDestination({-5.0f, 0.0f, 5.0f});  // straight along +z
    engine_->RunFrames(10);
    glm::vec3 f = agent->transform()->forward();
    EXPECT_GT(f.z, 0.99f);
}

// The agent keeps its own yaw between frames; a turn made by code must still be its start.
TEST_F(NavAgents, TurnsOnFromARotationSetByCode) {
    auto* agent = MakeAgent({-5.0f, 0.0f, -5.0f});
    agent->angularSpeed = 3600.0f;
    agent->SetDestination({-5.0f, 0.0f, 5.0f});  // straight along +z
    engine_->RunFrames(10);
    agent->angularSpeed = 60.0f;  // one degree a frame
    // Yaw 270 is 90 degrees short of +z, which is yaw 0 or 360, so the shorter turn counts
    // upwards: 271 after one frame and 275 after four more. Had the agent gone on from its own old
    // yaw, it would still face +z. The pitch of 30 must vanish.
    agent->transform()->SetEulerAngles({30.0f, 270.0f, 0.0f});
    engine_->Step();
    glm::vec3 e = agent->transform()->eulerAngles();
    EXPECT_NEAR(e.y, 271.0f, 1e-3f);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f) << "the agent turns about y only";
    engine_->RunFrames(4);
    EXPECT_NEAR(agent->transform()->eulerAngles().y, 275.0f, 1e-3f);
}

TEST_F(NavAgents, ATargetInsideTheObstacleGivesAPartialPath) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    // The call succeeds although the centre of the box cannot be reached; only the path status
    // tells that the path stops short.
    ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
}

TEST_F(NavAgents, APositionSetByCodeWinsAndTheAgentReplans) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    agent->SetDestination({5.0f, 0.0f, 5.0f});
    engine_->RunFrames(10);
    // Now 1 m from the target. Ten frames at 3.5 m/s cover less than 0.6 m, so a path kept from
    // the old place would still be many metres long and fail the 1.1 m limit.
    agent->transform()->SetPosition({4.0f, 0.0f, 5.0f});
    engine_->Step();
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(4.0f, 0.0f, 5.0f)), 0.2f);
    EXPECT_LT(agent->remainingDistance(), 1.1f);
}

TEST_F(NavAgents, ResetPathAndNoPathMeanZeroRemaining) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    // Zero also means "no path", so remainingDistance alone cannot tell arrival from having
    // nowhere to go; hasPath can.
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    agent->SetDestination({5.0f, 0.0f, 0.0f});
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    const glm::vec3 before = agent->transform()->position();
    engine_->RunFrames(5);
    EXPECT_LT(glm::distance(before, agent->transform()->position()), 1e-4f);
}

TEST_F(NavAgents, StoppedAgentHoldsAndWarpMovesAtOnce) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    agent->SetDestination({5.0f, 0.0f, 0.0f});
    agent->Stop();
    engine_->RunFrames(5);
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(-5.0f, 0.0f, 0.0f)), 0.05f);
    // Warp moves the transform without a step, even for a stopped agent, and drops the path it
    // had.
    EXPECT_TRUE(agent->Warp({5.0f, 0.0f, -5.0f}));
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(5.0f, 0.0f, -5.0f)), 0.05f);
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavAgents, RemovingTheObstacleRebuildsTheMesh) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    agent->SetDestination({5.0f, 0.0f, 0.0f});
    const auto around = agent->pathCorners().size();
    SceneObject::Find("Box")->SetActive(false);
    // The mesh is rebuilt during a step, so the destination is set again only afterwards to get a
    // path over the new mesh.
    engine_->Step();
    agent->SetDestination({5.0f, 0.0f, 0.0f});
    EXPECT_LT(agent->pathCorners().size(), around);
    EXPECT_EQ(agent->pathCorners().size(), 2u);
}

TEST_F(NavAgents, FallbackPathToTheNearestMeshPoint) {
    std::vector<glm::vec3> corners;
    auto& nav = NavigationSystem::Instance();
    // The floor ends at x = 6, so the target lies 34 m outside. A last argument of 0 allows no
    // substitute point, while 100 reaches back to the edge, and the path ends there.
    EXPECT_FALSE(nav.CalculatePath({-5, 0, 0}, {40, 0, 0}, corners, 0.0f));
    EXPECT_TRUE(nav.CalculatePath({-5, 0, 0}, {40, 0, 0}, corners, 100.0f));
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(corners.back().x, 5.0f);
}

}  // namespace
