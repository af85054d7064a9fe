/*
 * Checks how agents walk on a built mesh, at three levels. The first group sends single agents
 * round a box on a square floor, the second lets pairs meet in a narrow corridor, and the last
 * calls the avoidance arithmetic directly with no engine. In the first two the fixture adds a
 * surface and steps once, so that a mesh exists before an agent is made; a test then sets a
 * destination, steps frames of a sixtieth of a second and reads the agent's transform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    void SetUp() override {
        EngineFixture::SetUp();
        auto* floor = SceneObject::Create("Floor");
        floor->AddComponent<NavMeshSurface>()->size = {12.0f, 0.0f, 12.0f};
        auto* box = SceneObject::Create("Box");
        // Half of the 1 m height, so the box stands on the floor; in x and z it covers -2 to 2.
        box->transform()->SetPosition({0.0f, 0.5f, 0.0f});
        auto* obstacle = box->AddComponent<NavMeshObstacle>();
        obstacle->size = {4.0f, 1.0f, 4.0f};
        engine_->Step();  // surfaces start and the mesh is built
    }

    NavMeshAgent* MakeAgent(const glm::vec3& at) {
        auto* obj = SceneObject::Create("Agent");
        // Placed before the component is added, so the agent begins here and this is not a move
        // made under a live agent, which would make it replan.
        obj->transform()->SetPosition(at);
        return obj->AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavAgents, WalksAroundTheObstacleAndArrives) {
    ASSERT_NE(NavigationSystem::Instance().mesh(), nullptr);
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    EXPECT_TRUE(agent->isOnNavMesh());
    agent->stoppingDistance = 0.1f;
    // The path is computed inside this call: status and corners are read below without a frame in
    // between.
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_GT(agent->pathCorners().size(), 2u) << "the straight line crosses the box";
    EXPECT_GT(agent->remainingDistance(), 10.0f);

    bool insideBox = false;
    int frames = 0;
    for (; frames < 60 * 20 && agent->remainingDistance() > agent->stoppingDistance; ++frames) {
        engine_->Step();
        glm::vec3 p = agent->transform()->position();
        // Tests the agent's centre against the box's 4 x 4 footprint in each frame, because a
        // shortcut through the box would not show in the end position.
        if (std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) insideBox = true;
    }
    EXPECT_FALSE(insideBox);
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(5.0f, 0.0f, 0.0f)), 0.2f);
    // 10+ m at 3.5 m/s with acceleration takes a few seconds, not twenty.
    EXPECT_LT(frames, 60 * 6);
    engine_->RunFrames(5);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f) << "it stays arrived";
}

TEST_F(NavAgents, FacesAlongItsMotion) {
    auto* agent = MakeAgent({-5.0f, 0.0f, -5.0f});
    // 3600 degrees a second is 60 a frame, so three frames cover even a half turn and ten are
    // ample.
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
    // Yaw 270 faces -x and the target lies at yaw 0, so the shorter turn goes upwards from 270 to
    // 360. After these few frames the agent has covered less than a metre of its ten, so it is
    // still walking and turning.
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
    // The call succeeds although the target is carved out of the mesh; the status is what tells
    // that the path stops short.
    ASSERT_TRUE(agent->SetDestination({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
}

TEST_F(NavAgents, APositionSetByCodeWinsAndTheAgentReplans) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    agent->SetDestination({5.0f, 0.0f, 5.0f});
    engine_->RunFrames(10);
    // One metre from the target. With its old path the agent would be pulled back or report more
    // than 10 m remaining.
    agent->transform()->SetPosition({4.0f, 0.0f, 5.0f});
    engine_->Step();
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(4.0f, 0.0f, 5.0f)), 0.2f);
    EXPECT_LT(agent->remainingDistance(), 1.1f);
}

TEST_F(NavAgents, ResetPathAndNoPathMeanZeroRemaining) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    // Zero also stands for having no path, so the distance by itself does not show that an agent
    // has arrived.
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
    // Warp needs no frame to take effect, and it drops the path, so the agent does not set off
    // again from the new place.
    EXPECT_TRUE(agent->Warp({5.0f, 0.0f, -5.0f}));
    EXPECT_LT(glm::distance(agent->transform()->position(), glm::vec3(5.0f, 0.0f, -5.0f)), 0.05f);
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavAgents, RemovingTheObstacleRebuildsTheMesh) {
    auto* agent = MakeAgent({-5.0f, 0.0f, 0.0f});
    agent->SetDestination({5.0f, 0.0f, 0.0f});
    const auto around = agent->pathCorners().size();
    SceneObject::Find("Box")->SetActive(false);
    // The mesh is rebuilt during a frame, so the step must come before the new destination. The
    // path then has just its start and its end.
    engine_->Step();
    agent->SetDestination({5.0f, 0.0f, 0.0f});
    EXPECT_LT(agent->pathCorners().size(), around);
    EXPECT_EQ(agent->pathCorners().size(), 2u);
}

TEST_F(NavAgents, FallbackPathToTheNearestMeshPoint) {
    std::vector<glm::vec3> corners;
    auto& nav = NavigationSystem::Instance();
    // The last argument is how far the target may be moved to reach the mesh: 0 allows no move,
    // while 100 covers the 34 m from the floor's edge at x = 6.
    EXPECT_FALSE(nav.CalculatePath({-5, 0, 0}, {40, 0, 0}, corners, 0.0f));
    EXPECT_TRUE(nav.CalculatePath({-5, 0, 0}, {40, 0, 0}, corners, 100.0f));
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(corners.back().x, 5.0f);
}

}  // namespace

namespace {

// A corridor 12 m long and 2.4 m wide: after the mesh keeps 0.3 m from its walls there is room
// for two agents side by side, not for one to walk round the other.
class NavCorridor : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject::Create("Corridor")->AddComponent<NavMeshSurface>()->size = {12.0f, 0.0f, 2.4f};
        engine_->Step();
    }

    NavMeshAgent* Walker(const glm::vec3& from, const glm::vec3& to, ObstacleAvoidanceType avoidance) {
        auto* obj = SceneObject::Create("Walker");
        obj->transform()->SetPosition(from);
        auto* agent = obj->AddComponent<NavMeshAgent>();
        agent->obstacleAvoidanceType = avoidance;
        EXPECT_TRUE(agent->SetDestination(to));
        return agent;
    }

    // The tracks get one entry per frame, taken after the step, so the start positions are not in
    // them. closest keeps its huge first value when there is no second walker.
    struct Walk {
        std::vector<glm::vec3> trackA;
        std::vector<glm::vec3> trackB;
        float closest = 1e9f;
        bool arrived = false;
    };

    // Walks a (and b, when given) for up to ten seconds, until both have arrived.
    Walk Run(NavMeshAgent* a, NavMeshAgent* b) {
        Walk w;
        for (int frame = 0; frame < 600 && !w.arrived; ++frame) {
            engine_->Step();
            const glm::vec3 pa = a->transform()->position();
            w.trackA.push_back(pa);
            if (b) {
                const glm::vec3 pb = b->transform()->position();
                w.trackB.push_back(pb);
                // Measured between centres on the ground plane; two bodies overlap when this falls
                // below the sum of their radii.
                w.closest = std::min(w.closest, std::hypot(pa.x - pb.x, pa.z - pb.z));
            }
            w.arrived = a->remainingDistance() < 0.01f && (!b || b->remainingDistance() < 0.01f);
        }
        return w;
    }
};

TEST_F(NavCorridor, AvoidingAgentsMeetingHeadOnPassWithoutOverlapping) {
    for (ObstacleAvoidanceType quality :
         {ObstacleAvoidanceType::LowQuality, ObstacleAvoidanceType::MedQuality, ObstacleAvoidanceType::GoodQuality,
          ObstacleAvoidanceType::HighQuality}) {
        SCOPED_TRACE(static_cast<int>(quality));
        NavMeshAgent* a = Walker({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, quality);
        NavMeshAgent* b = Walker({5.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, quality);
        const Walk w = Run(a, b);
        EXPECT_GE(w.closest, a->radius + b->radius) << "the two bodies overlapped";
        EXPECT_TRUE(w.arrived) << "both still reach their ends";
        EXPECT_LT(glm::distance(a->transform()->position(), glm::vec3(5.0f, 0.0f, 0.0f)), 0.05f);
        EXPECT_LT(glm::distance(b->transform()->position(), glm::vec3(-5.0f, 0.0f, 0.0f)), 0.05f);
        // Half the corridor's width, 1.2 m, less the 0.3 m kept from the walls leaves 0.9 m for
        // the centre.
        for (const glm::vec3& p : w.trackA) EXPECT_LE(std::fabs(p.z), 0.9f + 1e-3f) << "stays on the mesh";
        // Both walkers now stand where the next pair starts, so they are taken out, and a step
        // lets that take effect, before the next quality runs.
        a->gameObject()->SetActive(false);
        b->gameObject()->SetActive(false);
        engine_->Step();
    }
}

TEST_F(NavCorridor, WithoutAvoidanceEachWalksItsPathAsIfAlone) {
    NavMeshAgent* alone = Walker({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, ObstacleAvoidanceType::NoObstacleAvoidance);
    const Walk solo = Run(alone, nullptr);
    alone->gameObject()->SetActive(false);
    engine_->Step();

    NavMeshAgent* a = Walker({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, ObstacleAvoidanceType::NoObstacleAvoidance);
    NavMeshAgent* b = Walker({5.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, ObstacleAvoidanceType::NoObstacleAvoidance);
    const Walk pair = Run(a, b);
    EXPECT_LT(pair.closest, 0.05f) << "they walk through each other";
    // Equal lengths are asserted first, as the loop indexes both tracks. Positions are compared
    // exactly: the other walker may not change even the last bit.
    ASSERT_EQ(pair.trackA.size(), solo.trackA.size());
    for (std::size_t i = 0; i < solo.trackA.size(); ++i) ASSERT_EQ(pair.trackA[i], solo.trackA[i]) << "frame " << i;
}

TEST_F(NavCorridor, AnAvoidingAgentGoesRoundOneThatDoesNot) {
    NavMeshAgent* a = Walker({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, ObstacleAvoidanceType::HighQuality);
    NavMeshAgent* b = Walker({5.0f, 0.0f, 0.0f}, {-5.0f, 0.0f, 0.0f}, ObstacleAvoidanceType::NoObstacleAvoidance);
    const Walk w = Run(a, b);
    EXPECT_GE(w.closest, a->radius + b->radius);
    EXPECT_TRUE(w.arrived);
    for (const glm::vec3& p : w.trackB) EXPECT_NEAR(p.z, 0.0f, 1e-4f) << "the other keeps its line";
}

}  // namespace

namespace {

// The radius keeps its default, which the expected times below count as 0.3.
NavAvoidanceBody BodyAt(const glm::vec3& p, const glm::vec3& v, int id, bool avoids = false) {
    NavAvoidanceBody b;
    b.position = p;
    b.velocity = v;
    b.id = id;
    b.avoids = avoids;
    return b;
}

TEST(NavAvoidance, TimeToCollisionOfTwoCircles) {
    struct Case {
        const char* what;
        glm::vec3 otherAt;
        glm::vec3 otherVelocity;
        glm::vec3 velocity;
        float expected;
    };
    // Radii 0.3 + 0.3 and the margin: they touch 0.65 m apart.
    const float reach = 0.6f + NavAvoidance::kMargin;
    // Head-on the gap is 3 - 0.65 = 2.35 m and closes at 2 m/s, so contact comes after 1.175 s.
    // kHorizon stands for no collision in reach: passing 1 m to the side is more than 0.65, and 30
    // m at 1 m/s is too far off. Overlapping bodies that part count as free, so they can separate.
    for (const Case& c : {
             Case{"head-on", {3.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, (3.0f - reach) / 2.0f},
             Case{"catching up", {2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 2.0f - reach},
             Case{"passing beside", {3.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                  NavAvoidance::kHorizon},
             Case{"walking away", {3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, NavAvoidance::kHorizon},
             Case{"beyond the horizon", {30.0f, 0.0f, 0.0f}, glm::vec3(0.0f), {1.0f, 0.0f, 0.0f}, NavAvoidance::kHorizon},
             Case{"overlapping, closing", {0.3f, 0.0f, 0.0f}, glm::vec3(0.0f), {1.0f, 0.0f, 0.0f}, 0.0f},
             Case{"overlapping, parting", {0.3f, 0.0f, 0.0f}, glm::vec3(0.0f), {-1.0f, 0.0f, 0.0f}, NavAvoidance::kHorizon},
         }) {
        const NavAvoidanceBody self = BodyAt({0.0f, 0.0f, 0.0f}, c.velocity, 1);
        const NavAvoidanceBody other = BodyAt(c.otherAt, c.otherVelocity, 2);
        EXPECT_NEAR(NavAvoidance::TimeToCollision(self, c.velocity, other, 1.0f), c.expected, 1e-4f) << c.what;
    }
}

TEST(NavAvoidance, SteersOnlyWhenSomethingIsInTheWay) {
    const glm::vec3 preferred(3.5f, 0.0f, 0.0f);
    const NavAvoidanceBody self = BodyAt({0.0f, 0.0f, 0.0f}, preferred, 1, true);
    // The crowd holds the steering body itself, one walking alongside at the same speed and one
    // standing behind. None of them may bend the preferred velocity, which has to come back
    // unchanged.
    const std::vector<NavAvoidanceBody> clear{self, BodyAt({0.0f, 0.0f, 2.0f}, {3.5f, 0.0f, 0.0f}, 2),
                                              BodyAt({-3.0f, 0.0f, 0.0f}, glm::vec3(0.0f), 3),
                                              BodyAt({3.0f, 3.0f, 0.0f}, glm::vec3(0.0f), 4)};  // a floor above
    EXPECT_EQ(NavAvoidance::Steer(self, preferred, 3.5f, ObstacleAvoidanceType::HighQuality, clear), preferred);

    const std::vector<NavAvoidanceBody> blocked{self, BodyAt({3.0f, 0.0f, 0.0f}, {-3.5f, 0.0f, 0.0f}, 2, true)};
    EXPECT_EQ(NavAvoidance::Steer(self, preferred, 3.5f, ObstacleAvoidanceType::NoObstacleAvoidance, blocked),
              preferred);
    const glm::vec3 v = NavAvoidance::Steer(self, preferred, 3.5f, ObstacleAvoidanceType::HighQuality, blocked);
    EXPECT_GT(std::fabs(v.z), 0.1f) << "turns aside";
    EXPECT_LE(glm::length(v), 3.5f + 1e-4f);
    // The same crowd in another order gives the same answer.
    const std::vector<NavAvoidanceBody> reversed(blocked.rbegin(), blocked.rend());
    // Compared exactly, so the chosen velocity may not depend on the order in which the bodies are
    // listed.
    EXPECT_EQ(NavAvoidance::Steer(self, preferred, 3.5f, ObstacleAvoidanceType::HighQuality, reversed), v);
}

}  // namespace
