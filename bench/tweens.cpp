/*
 * Times whole engine steps under tween load: long-running value tweens, long-running transform
 * moves, and tweens created anew in every iteration. Each benchmark silences the log and builds
 * its own local engine, then drives the tweens by calling Step. The first two fill the engine
 * before timing, while the last also times the creation.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"

namespace {

// One frame with N endless yoyo float tweens, each with an update callback.
void BM_FrameWithValueTweens(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(n, 0.0f);
    int updates = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The getter and setter keep this raw address, so the vector is sized up front and must
        // not grow while the tweens run.
        float* v = &values[i];
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .OnUpdate([&updates] { ++updates; });
    }
    // This step stays outside the timed loop, so the cost of the first frame after creation is not
    // measured.
    engine.Step();
    for (auto _ : state) engine.Step();
    benchmark::DoNotOptimize(updates);
    // Counts one item per tween per step: with Arg(1000), 50 iterations give 50,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithValueTweens)->Arg(100)->Arg(1000);

// One frame with 1,000 transforms each moving under an endless tween (targets checked each step).
void BM_FrameWith1000MoveTweens(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        auto* t = engine::SceneObject::Create("mover")->transform();
        engine::TweenShortcuts::Move(t, {1.0f, 2.0f, 3.0f}, 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine.Step();
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000MoveTweens);

// Creating and finishing short tweens: slot reuse and sweeping.
void BM_CreateAndCompleteTweens(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    int done = 0;
    for (auto _ : state) {
        // The callbacks hold a reference to the counter, which is therefore declared outside the
        // loop and outlives each batch.
        for (int i = 0; i < 100; ++i) engine::Tweens::DelayedCall(0.0f, [&done] { ++done; });
        engine.Step();
    }
    benchmark::DoNotOptimize(done);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndCompleteTweens);

}  // namespace

BENCHMARK_MAIN();
