/*
 * Times the path smoothing functions of MCurve on one fixed, computed route, so runs measure the
 * same input. Each benchmark builds the route before its loop, which keeps that cost out of the
 * figure, and DoNotOptimize stops the compiler from dropping a result nobody reads.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "effects/MCurve.h"
#include "effects/SmoothPath.h"

namespace {

// A winding floor path of 200 corners, about 0.5 apart, like a long navigation route.
std::vector<glm::vec3> WindingPath() {
    std::vector<glm::vec3> points;
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i) * 0.5f;
        // The i % 3 term adds 0, 0.3 or 0.6 in turn, putting small kinks on the sine wave: i = 4
        // gives t = 2 and z of about 2.27.
        points.emplace_back(t, 0.0f, 2.0f * std::sin(t * 0.7f) + 0.3f * static_cast<float>(i % 3));
    }
    return points;
}

void BM_SmoothXPath(benchmark::State& state) {
    const std::vector<glm::vec3> path = WindingPath();
    // Benchmark arguments are integers, so the step comes in hundredths: 10 means 0.1 and 50 means
    // 0.5.
    const auto stepLen = static_cast<float>(state.range(0)) / 100.0f;
    for (auto _ : state) {
        std::vector<glm::vec3> samples = MCurve::GetSmoothXPath(path, stepLen, 10);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_SmoothXPath)->Arg(10)->Arg(50);

// The floor path's per-frame work: densify, then resample.
void BM_RectifyThenSmoothXPath(benchmark::State& state) {
    const std::vector<glm::vec3> path = WindingPath();
    for (auto _ : state) {
        // Uses the same step and last argument as the Arg(10) case of BM_SmoothXPath; only the
        // RectifyMin pass is extra.
        std::vector<glm::vec3> samples = MCurve::GetSmoothXPath(MCurve::RectifyMin(path), 0.1f, 10);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_RectifyThenSmoothXPath);

void BM_SmoothPath(benchmark::State& state) {
    const std::vector<glm::vec3> path = WindingPath();
    for (auto _ : state) {
        std::vector<glm::vec3> samples = MCurve::GetSmoothPath(path, 4, false);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_SmoothPath);

void BM_Rectify(benchmark::State& state) {
    const std::vector<glm::vec3> path = WindingPath();
    for (auto _ : state) {
        std::vector<glm::vec3> dense = MCurve::RectifyMin(path);
        benchmark::DoNotOptimize(dense.data());
    }
}
BENCHMARK(BM_Rectify);

}  // namespace

BENCHMARK_MAIN();
