#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "bench/BenchFigures.h"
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

// One table of the furnished floor moved by a few centimetres and the mesh built again from the
// one before, beside the old way: the whole floor as one tile, built from nothing. The argument is
// the tile size in cells (0: the default).
void BM_RebuildAfterOnePlacement(benchmark::State& state) {
    engine::NavMeshBuildInput input = Restaurant(0.05f);
    if (state.range(0) > 0) input.tileSize = static_cast<int>(state.range(0));
    engine::NavMesh previous;
    engine::NavMesh next;
    if (!previous.Build(input)) {
        state.SkipWithError("build failed");
        return;
    }
    int n = 0;
    auto place = [&] {
        ++n;
        input.obstacles[4].center.x = 0.02f * static_cast<float>(n % 2);
        next.Build(input, &previous);
        std::swap(next, previous);
    };
    for (auto _ : state) place();
    const double ms = bench::MicrosPer(20, place) / 1000.0;
    engine::NavMeshBuildInput whole = input;
    whole.tileSize = 240;  // one tile over the whole 12 m floor, as before
    const double oldMs = bench::MicrosPer(5, [&] {
        engine::NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Build(whole));
    }) / 1000.0;
    const double fullMs = bench::MicrosPer(5, [&] {
        engine::NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Build(input));
    }) / 1000.0;
    state.counters["ms"] = ms;
    state.counters["old_full_ms"] = oldMs;
    state.counters["old_over_new"] = oldMs / ms;
    state.counters["tiled_full_ms"] = fullMs;
    state.counters["tiles_built"] = previous.TilesBuilt();
}
BENCHMARK(BM_RebuildAfterOnePlacement)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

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

// The tiled mesh beside a single tile over the same floor (as the mesh was built before it was
// tiled): a build from nothing and the path across the room on each. Target: neither slower than
// the single tile, "build_vs_single" and "path_vs_single" <= 1. CPU time, on a machine that may be
// shared; interleaved rounds, the best of each.
void BM_TiledBesideSingleTile(benchmark::State& state) {
    const engine::NavMeshBuildInput tiled = Restaurant(0.05f);
    engine::NavMeshBuildInput single = tiled;
    single.tileSize = 240;  // the whole 12 m floor
    engine::NavMesh tiledMesh, singleMesh;
    if (!tiledMesh.Build(tiled) || !singleMesh.Build(single)) {
        state.SkipWithError("build failed");
        return;
    }
    std::vector<glm::vec3> corners;
    auto path = [&](const engine::NavMesh& mesh) {
        return [&] { benchmark::DoNotOptimize(mesh.CalculatePath({-5.5f, 0.0f, -5.5f}, {5.5f, 0.0f, 3.0f}, corners)); };
    };
    auto build = [](const engine::NavMeshBuildInput& in) {
        return [&in] {
            engine::NavMesh mesh;
            benchmark::DoNotOptimize(mesh.Build(in));
        };
    };
    double buildUs = 1e18, singleBuildUs = 1e18, pathUs = 1e18, singlePathUs = 1e18;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            buildUs = std::min(buildUs, bench::MicrosPer(3, build(tiled)));
            singleBuildUs = std::min(singleBuildUs, bench::MicrosPer(3, build(single)));
            pathUs = std::min(pathUs, bench::MicrosPer(2000, path(tiledMesh)));
            singlePathUs = std::min(singlePathUs, bench::MicrosPer(2000, path(singleMesh)));
        }
    }
    state.counters["build_ms"] = buildUs / 1000.0;
    state.counters["single_build_ms"] = singleBuildUs / 1000.0;
    state.counters["build_vs_single"] = buildUs / singleBuildUs;
    state.counters["path_us"] = pathUs;
    state.counters["single_path_us"] = singlePathUs;
    state.counters["path_vs_single"] = pathUs / singlePathUs;
    state.counters["target_vs_single"] = 1.0;
    state.counters["polygons"] = tiledMesh.PolygonCount();
    state.counters["single_polygons"] = singleMesh.PolygonCount();
}
BENCHMARK(BM_TiledBesideSingleTile)->Iterations(1)->Unit(benchmark::kMillisecond);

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
