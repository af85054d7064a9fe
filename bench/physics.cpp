#include <benchmark/benchmark.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/frame/Engine.h"
#include "engine/system/Log.h"
#include "engine/physics/Physics.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

namespace {

// A restaurant-sized scene: a floor, `count` boxes on a grid, every fourth a trigger, and a
// controller standing among them.
engine::CharacterController* BuildScene(int count) {
    auto* floor = engine::SceneObject::Create("floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < count; ++i) {
        auto* o = engine::SceneObject::Create("box");
        o->transform()->SetPosition({static_cast<float>(i % 20) * 2.0f - 19.0f, 0.5f,
                                     static_cast<float>(i / 20) * 2.0f - 19.0f});
        o->AddComponent<engine::BoxCollider>()->SetIsTrigger(i % 4 == 0);
    }
    auto* player = engine::SceneObject::Create("player");
    player->transform()->SetPosition({0.1f, 0, 0.1f});
    auto* cc = player->AddComponent<engine::CharacterController>();
    cc->SetCenter({0, 1, 0});
    cc->Move({0, -0.01f, 0});
    return cc;
}

// One fixed step's trigger pass over `count` colliders, brute force.
void BM_TriggerStep(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    BuildScene(static_cast<int>(state.range(0)));
    auto& physics = engine::Physics::Instance();
    for (auto _ : state) physics.OnFixedStep();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerStep)->Arg(100)->Arg(300);

// One frame's walking step of the player among `count` colliders.
void BM_ControllerMove(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto* cc = BuildScene(static_cast<int>(state.range(0)));
    float sign = 1.0f;
    int n = 0;
    for (auto _ : state) {
        if (++n % 60 == 0) sign = -sign;
        benchmark::DoNotOptimize(cc->Move({sign * 0.058f, cc->isGrounded() ? 0.0f : -0.16f, 0.02f * sign}));
    }
}
BENCHMARK(BM_ControllerMove)->Arg(300);

// A camera-style ray cast through the scene.
void BM_Raycast(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    BuildScene(static_cast<int>(state.range(0)));
    engine::RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Physics::Raycast(engine::Ray({0.3f, 20, -30}, {0, -0.5f, 1}), hit, 1000.0f));
}
BENCHMARK(BM_Raycast)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
