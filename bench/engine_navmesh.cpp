#include <benchmark/benchmark.h>

#include <vector>

#include "engine/navigation/NavMesh.h"

namespace {

// A 12 x 12 m dining room: four rows of three tables, every other one turned, and a counter along one wall.
engine::NavMeshBuildInput Restaurant(float cellSize) {
    engine::NavMeshBuildInput in;
    in.vertices = {{-6.0f, 0.0f, -6.0f}, {6.0f, 0.0f, -6.0f}, {6.0f, 0.0f, 6.0f}, {-6.0f, 0.0f, 6.0f}};
    in.indices = {0, 2, 1, 0, 3, 2};
    in.cellSize = cellSize;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 3 && col == 2) continue;  // room for the counter
            const float x = -3.5f + 3.5f * static_cast<float>(col);
            const float z = -4.0f + 2.6f * static_cast<float>(row);
            const float yaw = (row + col) % 2 == 0 ? 0.0f : 30.0f;
            in.obstacles.push_back(engine::NavObstacle{{x, 0.4f, z}, {1.2f, 0.8f, 1.0f}, yaw});
        }
    }
    in.obstacles.push_back(engine::NavObstacle{{4.0f, 0.5f, 4.5f}, {3.0f, 1.0f, 0.8f}, 0.0f});
    return in;
}

void BM_BuildRestaurantFloor(benchmark::State& state) {
    const engine::NavMeshBuildInput input = Restaurant(static_cast<float>(state.range(0)) / 100.0f);
    for (auto _ : state) {
        engine::NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Build(input));
    }
    engine::NavMesh mesh;
    mesh.Build(input);
    state.counters["polygons"] = mesh.PolygonCount();
}
BENCHMARK(BM_BuildRestaurantFloor)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheRoom(benchmark::State& state) {
    engine::NavMesh mesh;
    if (!mesh.Build(Restaurant(0.05f))) {
        state.SkipWithError("build failed");
        return;
    }
    std::vector<glm::vec3> corners;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.CalculatePath({-5.5f, 0.0f, -5.5f}, {5.5f, 0.0f, 3.0f}, corners));
    }
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_PathAcrossTheRoom)->Unit(benchmark::kMicrosecond);

void BM_SamplePosition(benchmark::State& state) {
    engine::NavMesh mesh;
    if (!mesh.Build(Restaurant(0.05f))) {
        state.SkipWithError("build failed");
        return;
    }
    glm::vec3 out;
    for (auto _ : state) benchmark::DoNotOptimize(mesh.SamplePosition({0.0f, 0.0f, -1.4f}, 2.0f, out));
}
BENCHMARK(BM_SamplePosition)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
