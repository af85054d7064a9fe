#include <benchmark/benchmark.h>

#include "engine/frame/Engine.h"
#include "engine/system/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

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

// One frame with 1,000 objects that each update.
void BM_FrameWith1000UpdatingObjects(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i) engine::SceneObject::Create("spinner")->AddComponent<Spinner>();
    engine.Step();  // starts
    for (auto _ : state) engine.Step();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingObjects);

}  // namespace

BENCHMARK_MAIN();
