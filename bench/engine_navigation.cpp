#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "bench/BenchFigures.h"

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"

namespace {

using namespace engine;

void BuildRoom() {
    SceneObject::Create("Floor")->AddComponent<NavMeshSurface>()->size = {12.0f, 0.0f, 12.0f};
    for (int i = 0; i < 12; ++i) {
        auto* o = SceneObject::Create("Table");
        o->transform()->SetPosition({-4.5f + 3.0f * static_cast<float>(i % 4), 0.4f, -3.0f + 3.0f * (i / 4)});
        o->AddComponent<NavMeshObstacle>()->size = {1.0f, 0.8f, 1.0f};
    }
}

struct Walkers {
    std::vector<NavMeshAgent*> agents;
    int flip = 0;

    explicit Walkers(ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::NoObstacleAvoidance) {
        for (int i = 0; i < 30; ++i) {
            auto* o = SceneObject::Create("Agent");
            o->transform()->SetPosition({-5.5f + 0.35f * static_cast<float>(i), 0.0f, -5.5f});
            auto* agent = o->AddComponent<NavMeshAgent>();
            // By default the game's setting for guests and staff.
            agent->obstacleAvoidanceType = avoidance;
            agents.push_back(agent);
        }
    }
    void Frame(Engine& engine) {
        for (auto* a : agents)
            if (!a->hasPath() || a->remainingDistance() < 0.1f) {
                ++flip;
                a->SetDestination({(flip % 2) ? 5.5f : -5.5f, 0.0f, (flip % 3) ? 5.5f : -5.5f});
            }
        engine.Step();
    }
};

// The turn as agents did it before: the yaw read back from the transform's Euler angles and
// written as Euler angles, each agent each frame. Run after a frame with updateRotation off.
void OldTurn(const std::vector<NavMeshAgent*>& agents, float dt) {
    for (auto* a : agents) {
        const glm::vec3 v = a->velocity();
        if (v.x * v.x + v.z * v.z < 1e-8f) continue;
        const float targetYaw = glm::degrees(std::atan2(v.x, v.z));
        const glm::vec3 e = a->transform()->eulerAngles();
        float delta = std::fmod(targetYaw - e.y + 540.0f, 360.0f) - 180.0f;
        const float maxTurn = a->angularSpeed * dt;
        delta = std::clamp(delta, -maxTurn, maxTurn);
        a->transform()->SetEulerAngles({0.0f, e.y + delta, 0.0f});
    }
}

// One frame with 30 agents walking between far corners of a furnished room. Target <= 4 us.
void BM_FrameWith30WalkingAgents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildRoom();
    engine.Step();
    Walkers walkers;
    for (auto _ : state) walkers.Frame(engine);
    const double now = bench::MicrosPer(3000, [&] { walkers.Frame(engine); });
    for (auto* a : walkers.agents) a->updateRotation = false;
    const double old = bench::MicrosPer(3000, [&] {
        walkers.Frame(engine);
        OldTurn(walkers.agents, Time::deltaTime());
    });
    bench::ReportFigure(state, now, 4.0, old);
}
BENCHMARK(BM_FrameWith30WalkingAgents);

// The same 30 walkers steering around one another (high quality): what avoidance costs on top.
// "old_us" here is the frame without avoidance, measured in the same run.
void BM_FrameWith30AvoidingAgents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildRoom();
    engine.Step();
    Walkers walkers(ObstacleAvoidanceType::HighQuality);
    for (auto _ : state) walkers.Frame(engine);
    const double now = bench::MicrosPer(3000, [&] { walkers.Frame(engine); });
    for (auto* a : walkers.agents) a->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
    const double off = bench::MicrosPer(3000, [&] { walkers.Frame(engine); });
    bench::ReportFigure(state, now, 4.0, off);
}
BENCHMARK(BM_FrameWith30AvoidingAgents);

// The rebuild after a piece of furniture is put down in the furnished 12 x 12 m room: each
// iteration puts it somewhere new, so the mesh cache never answers.
void BM_RebuildAfterFurniturePlacement(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildRoom();
    auto* piece = SceneObject::Create("Placed");
    piece->AddComponent<NavMeshObstacle>()->size = {1.2f, 0.8f, 0.6f};
    engine.Step();
    int n = 0;
    auto place = [&] {
        ++n;
        piece->transform()->SetPosition({-5.0f + 0.001f * static_cast<float>(n % 10000), 0.4f, 5.0f});
        NavigationSystem::Instance().Rebuild();
    };
    for (auto _ : state) place();
    const double now = bench::MicrosPer(20, place) / 1000.0;
    // The old way: the whole floor built again from nothing.
    NavMeshBuildInput input = NavigationSystem::Instance().mesh()->SourceInput();
    const double full = bench::MicrosPer(5, [&] {
        input.obstacles.back().center.x += 0.001f;
        NavMesh mesh;
        mesh.Build(input);
    }) / 1000.0;
    state.counters["ms"] = now;
    state.counters["full_rebuild_ms"] = full;
    state.counters["full_over_new"] = full / now;
    state.counters["tiles_built"] = NavigationSystem::Instance().mesh()->TilesBuilt();
}
BENCHMARK(BM_RebuildAfterFurniturePlacement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
