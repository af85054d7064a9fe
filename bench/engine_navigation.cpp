#include <benchmark/benchmark.h>

#include "engine/frame/Engine.h"
#include "engine/system/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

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

// One frame with 30 agents walking between far corners of a furnished room.
void BM_FrameWith30WalkingAgents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    BuildRoom();
    engine.Step();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i) {
        auto* o = SceneObject::Create("Agent");
        o->transform()->SetPosition({-5.5f + 0.35f * static_cast<float>(i), 0.0f, -5.5f});
        agents.push_back(o->AddComponent<NavMeshAgent>());
    }
    int flip = 0;
    for (auto _ : state) {
        for (auto* a : agents)
            if (!a->hasPath() || a->remainingDistance() < 0.1f) {
                ++flip;
                a->SetDestination({(flip % 2) ? 5.5f : -5.5f, 0.0f, (flip % 3) ? 5.5f : -5.5f});
            }
        engine.Step();
    }
}
BENCHMARK(BM_FrameWith30WalkingAgents);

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
    for (auto _ : state) {
        ++n;
        piece->transform()->SetPosition({-5.0f + 0.001f * static_cast<float>(n % 10000), 0.4f, 5.0f});
        NavigationSystem::Instance().Rebuild();
    }
    state.SetLabel("was 16.7 ms (full single-tile rebuild)");
}
BENCHMARK(BM_RebuildAfterFurniturePlacement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
