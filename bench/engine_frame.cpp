#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchFigures.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"

namespace {

class Spinner : public engine::Component {
public:
    void Update() override {
        angle_ += 1.0f;
        transform()->SetLocalPosition({angle_ * 0.001f, 0.0f, 0.0f});
    }

private:
    float angle_ = 0.0f;
};

// Overrides no frame hook: data only, as most of a restaurant's components.
class Idle : public engine::Component {
public:
    int value = 0;
};

// The frame dispatch as it was: every component visited for every hook, pending starts found
// by scanning all of them twice a frame, one std::function guard per call, and a scan for dead
// entries. Run beside an engine with no components, it gives the old frame's cost.
struct OldDispatch {
    std::vector<engine::Handle<engine::Component>> all;
    bool fixedStep = false;  // a 60 Hz frame at 50 Hz fixed steps runs one most frames

    void Frame() {
        PendingStarts();
        if (fixedStep) Hook(&engine::Component::FixedUpdate);
        fixedStep = !fixedStep;
        PendingStarts();
        Hook(&engine::Component::Update);
        Hook(&engine::Component::LateUpdate);
        std::size_t dead = 0;
        for (auto& h : all)
            if (!h) ++dead;
        benchmark::DoNotOptimize(dead);
    }
    void PendingStarts() {
        for (auto& h : all)
            if (engine::Component* c = h.Get(); c && !c->started() && c->isActiveAndEnabled()) c->Start();
    }
    void Hook(void (engine::Component::*hook)()) {
        const std::size_t count = all.size();
        for (std::size_t i = 0; i < count; ++i) {
            engine::Component* c = all[i].Get();
            if (!c || !c->isActiveAndEnabled() || !c->started()) continue;
            engine::Component::Guard("frame hook", c, [&] { (c->*hook)(); });
        }
    }
};

template <class T>
void FrameWith(benchmark::State& state, int count, double targetUs) {
    engine::Log::SetConsoleEnabled(false);
    OldDispatch old;
    double oldUs = 0.0;
    {
        // The old shape: an engine with nothing in it, plus the old dispatch over `count`.
        engine::Engine bare;
        bare.Step();
        engine::Engine scratch;
        for (int i = 0; i < count; ++i)
            old.all.emplace_back(engine::SceneObject::Create("o")->AddComponent<T>());
        scratch.Step();
        oldUs = bench::MicrosPer(2000, [&] {
            bare.Step();
            old.Frame();
        });
    }
    engine::Engine engine;
    for (int i = 0; i < count; ++i) engine::SceneObject::Create("o")->AddComponent<T>();
    engine.Step();  // starts
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * count);
    bench::ReportFigure(state, bench::MicrosPer(2000, [&] { engine.Step(); }), targetUs, oldUs);
}

// One frame with 1,000 objects that each update. Target <= 20 us.
void BM_FrameWith1000UpdatingObjects(benchmark::State& state) { FrameWith<Spinner>(state, 1000, 20.0); }
BENCHMARK(BM_FrameWith1000UpdatingObjects);

// One frame with 10,000 components that override no frame hook. Target <= 2 us.
void BM_FrameWith10000IdleComponents(benchmark::State& state) { FrameWith<Idle>(state, 10000, 2.0); }
BENCHMARK(BM_FrameWith10000IdleComponents);

}  // namespace

BENCHMARK_MAIN();
