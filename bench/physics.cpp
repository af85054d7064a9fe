/*
 * Times physics work in a scene of a floor, a grid of boxes and one character controller: the
 * trigger pass with the scene at rest and with thirty walkers moving, a controller's move, and a
 * ray cast. The two trigger benchmarks also run an all-pairs pass over the same colliders and
 * report both times beside a target scaled by the box count. Each benchmark creates its Engine
 * before it builds the scene, and the colliders are gathered once the scene is complete.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "bench/BenchFigures.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/system/Log.h"

namespace {

// A restaurant-sized scene: a floor, `count` boxes on a grid, every fourth a trigger, and a
// controller standing among them.
engine::CharacterController* BuildScene(int count) {
    auto* floor = engine::SceneObject::Create("floor");
    // One unit thick and centred at -0.5, so the top of the floor lies at y = 0.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < count; ++i) {
        auto* o = engine::SceneObject::Create("box");
        // Twenty boxes to a row, two units apart: box 45 is column 5 of row 2, at x = -9, z = -15.
        // Coordinates are odd numbers, so with 300 boxes the player near the origin stands in the
        // gap between those at -1 and 1.
        o->transform()->SetPosition({static_cast<float>(i % 20) * 2.0f - 19.0f, 0.5f,
                                     static_cast<float>(i / 20) * 2.0f - 19.0f});
        o->AddComponent<engine::BoxCollider>()->SetIsTrigger(i % 4 == 0);
    }
    auto* player = engine::SceneObject::Create("player");
    player->transform()->SetPosition({0.1f, 0, 0.1f});
    auto* cc = player->AddComponent<engine::CharacterController>();
    cc->SetCenter({0, 1, 0});
    // A first small move down, made before any timing, so the controller has already met the floor
    // check once when a benchmark starts.
    cc->Move({0, -0.01f, 0});
    return cc;
}

// The trigger pass as it was: every collider's shape and body taken anew each step, and
// every pair tested. Kept to measure the current pass against, in the same run.
std::size_t NaiveTriggerPairs(const std::vector<engine::Collider*>& colliders) {
    // What the pair loop needs from a collider, read once per call so that the loop itself works
    // on plain values.
    struct Entry {
        engine::Collider* collider;
        engine::CollisionShape shape;
        engine::Bounds bounds;
        engine::SceneObject* body;
        int layer;
        int id;
        bool trigger;
    };
    auto& physics = engine::Physics::Instance();
    std::vector<Entry> entries;
    entries.reserve(colliders.size());
    for (auto* c : colliders) {
        if (!engine::Physics::Participates(*c)) continue;
        engine::CollisionShape shape = c->WorldShape();
        entries.push_back({c, shape, shape.bounds(), engine::Physics::BodyOf(*c), c->gameObject()->layer(),
                           c->GetInstanceID(), c->isTrigger()});
    }
    std::vector<std::uint64_t> now;
    std::unordered_set<std::uint64_t> nowKeys;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        // Starting at i + 1 visits each unordered pair once: 300 entries make 44,850 pairs.
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const Entry& b = entries[j];
            // The tests run from cheap to costly, with the exact shape contact last. A pair needs
            // at least one trigger and at least one body, and two colliders of the same body do
            // not count.
            if (!a.trigger && !b.trigger) continue;
            if (!a.body && !b.body) continue;
            if (a.body == b.body) continue;
            if (!physics.LayersCollide(a.layer, b.layer)) continue;
            if (!a.bounds.Intersects(b.bounds)) continue;
            // Only a positive gap rejects the pair, so shapes that just touch, at separation 0,
            // are in contact.
            if (engine::CollisionShape::Contact(a.shape, b.shape).separation > 0.0f) continue;
            // The smaller id goes in the high half, so ids 7 and 3 give the same key in either
            // order. The 32-bit cast keeps the sign bits of a negative id out of the high half.
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a.id, b.id)) << 32) |
                                      static_cast<std::uint32_t>(std::max(a.id, b.id));
            now.push_back(key);
            nowKeys.insert(key);
        }
    }
    return now.size();
}

// Reaches the scene through the object named "floor", so BuildScene must have run. The result is a
// snapshot of raw pointers: colliders added later are missing from it, and it must not outlive the
// ones it lists.
std::vector<engine::Collider*> AllColliders() {
    std::vector<engine::Collider*> out;
    for (auto* root : engine::SceneObject::Find("floor")->scene()->GetRootGameObjects())
        for (auto* c : root->GetComponentsInChildren<engine::Collider>()) out.push_back(c);
    return out;
}

// One fixed step's trigger pass over `count` colliders. Target at 300: <= 15 us.
void BM_TriggerStep(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    BuildScene(static_cast<int>(state.range(0)));
    auto& physics = engine::Physics::Instance();
    // Calls the fixed step directly, so the rest of an engine frame stays out of the figure.
    for (auto _ : state) physics.OnFixedStep();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    const auto colliders = AllColliders();
    const double now = bench::MicrosPer(2000, [&] { physics.OnFixedStep(); });
    const double old = bench::MicrosPer(200, [&] { benchmark::DoNotOptimize(NaiveTriggerPairs(colliders)); });
    // The target grows in line with the count: 5 us at 100 boxes, 50 us at 1000.
    bench::ReportFigure(state, now, 15.0 * static_cast<double>(state.range(0)) / 300.0, old);
}
BENCHMARK(BM_TriggerStep)->Arg(100)->Arg(300)->Arg(1000);

// The same with 30 walking bodies among the colliders, each moved every step (so their shapes
// are taken anew), and a trigger on each (so the static colliders join the sweep).
void BM_TriggerStepMovingBodies(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    BuildScene(static_cast<int>(state.range(0)));
    std::vector<engine::Transform*> walkers;
    for (int i = 0; i < 30; ++i) {
        auto* o = engine::SceneObject::Create("walker");
        o->transform()->SetPosition({static_cast<float>(i % 6) * 6.0f - 15.0f, 0.0f, static_cast<float>(i / 6) * 6.0f - 15.0f});
        o->AddComponent<engine::CharacterController>()->SetCenter({0, 1, 0});
        // The sensor is a child of the walker, so the single position write in each step moves
        // both colliders.
        auto* sensor = engine::SceneObject::Create("sensor", o);
        sensor->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        sensor->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
        walkers.push_back(o->transform());
    }
    auto& physics = engine::Physics::Instance();
    int n = 0;
    auto step = [&] {
        // The direction flips every 50 steps: steps 1 to 49 go forward, 50 to 99 back. The walkers
        // therefore swing within about 2.5 units of their start, however many iterations run. The
        // counter carries on from the timed loop into the later measurement.
        const float dx = (++n / 50) % 2 == 0 ? 0.05f : -0.05f;
        for (auto* t : walkers) t->SetPosition(t->position() + glm::vec3(dx, 0.0f, 0.0f));
        physics.OnFixedStep();
    };
    for (auto _ : state) step();
    state.counters["contacts"] = static_cast<double>(physics.triggerContactCount());
    const auto colliders = AllColliders();
    const double now = bench::MicrosPer(2000, step);
    const double old = bench::MicrosPer(200, [&] {
        // Writing each position back unchanged makes this figure pay for the transform writes too,
        // while the walkers stay where the last step left them.
        for (auto* t : walkers) t->SetPosition(t->position());
        benchmark::DoNotOptimize(NaiveTriggerPairs(colliders));
    });
    bench::ReportFigure(state, now, 15.0 * static_cast<double>(state.range(0)) / 300.0, old);
}
BENCHMARK(BM_TriggerStepMovingBodies)->Arg(300);

// One frame's walking step of the player among `count` colliders.
void BM_ControllerMove(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto* cc = BuildScene(static_cast<int>(state.range(0)));
    float sign = 1.0f;
    int n = 0;
    for (auto _ : state) {
        // Turning round every 60 moves keeps the player near the middle of the grid: 60 moves of
        // 0.058 ask for about 3.5 units.
        if (++n % 60 == 0) sign = -sign;
        // The grounded state is read before the move, so it reflects the previous one; the
        // downward part is added only while the player is off the floor.
        benchmark::DoNotOptimize(cc->Move({sign * 0.058f, cc->isGrounded() ? 0.0f : -0.16f, 0.02f * sign}));
    }
}
BENCHMARK(BM_ControllerMove)->Arg(300);

// A camera-style ray cast through the scene.
void BM_Raycast(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    BuildScene(static_cast<int>(state.range(0)));
    // The ray drops one unit for every two along z, so from height 20 at z = -30 it would reach
    // floor level at z = 10, just beyond the last row of 300 boxes at z = 9.
    engine::RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Physics::Raycast(engine::Ray({0.3f, 20, -30}, {0, -0.5f, 1}), hit, 1000.0f));
}
BENCHMARK(BM_Raycast)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
