// One save of both records (player state and login record) as the game's auto-save does it: one
// batch through tbl_db::save, each file atomic with its last good copy kept, one folder flush for
// both. "save_ms" is that time beside "target_ms" (1 ms on a quiet disk), "vs_1ms_target" the ratio;
// "separate_ms" is the same two records saved one after the other (a flush of the folder each).
// "syscalls_per_save", "stats_per_save" (of them the failing ones, "failed_stats_per_save") and
// "flushes_per_save" count the system calls of one save of both. RESTAURANT_SAVE_DIR names the
// folder to save into (a quiet disk); by default a fresh folder under the working directory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/SyscallCounter.h"
#include "data/UserData.h"
#include "data/tbl_db.h"
#include "data/tbl_user.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Log.h"

namespace fs = std::filesystem;

namespace {

fs::path SaveFolder() {
    fs::path base = fs::current_path();
    if (const char* dir = std::getenv("RESTAURANT_SAVE_DIR")) base = dir;
    return base / ("restaurant-save-bench-" + std::to_string(getpid()));
}

void BM_SaveBothRecords(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const fs::path folder = SaveFolder();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    engine::AppPaths::SetDataFolder(folder);
    tbl_db::ResetRun();
    tbl_db::CreateDBForder();

    UserData data;
    tbl_user user;
    std::vector<float> samples(400, 1.5f);
    data.SetTotalRewardEcpm(samples);
    int generation = 0;
    auto next = [&] {
        ++generation;
        data.SetLoginnum(generation);
        user.SetCid(generation);
    };
    auto saveBoth = [&] {
        next();
        const std::string dataText = data.ToString();
        const std::string userText = user.ToString();
        const tbl_db::SaveItem items[] = {{tbl_user::type, userText, true}, {UserData::type, dataText, true}};
        for (const bool ok : tbl_db::save(items)) {
            if (!ok) state.SkipWithError("a save failed");
        }
    };
    auto saveSeparately = [&] {
        next();
        const bool ok = tbl_db::save(user.ToString(), tbl_user::type) && tbl_db::save(data.ToString(), UserData::type);
        if (!ok) state.SkipWithError("a save failed");
    };
    saveBoth();  // the files and their last good copies exist, as in a running game
    saveBoth();
    for (auto _ : state) saveBoth();
    // Interleaved, the best of several rounds each, so that a busy disk does not pick a winner.
    auto msPer = [](int runs, const auto& fn) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) fn();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    };
    double batched = 1e9, separate = 1e9;
    for (int round = 0; round < 10; ++round) {
        batched = std::min(batched, msPer(20, saveBoth));
        separate = std::min(separate, msPer(20, saveSeparately));
    }
    state.counters["save_ms"] = batched;
    state.counters["target_ms"] = 1.0;
    state.counters["vs_1ms_target"] = batched / 1.0;
    state.counters["separate_ms"] = separate;
    state.counters["player_bytes"] = static_cast<double>(data.ToString().size());
    state.counters["login_bytes"] = static_cast<double>(user.ToString().size());
    // Last: the traced copy's saves leave the files as this process did not write them.
    if (const auto calls = bench::SyscallCounter::Count(20, saveBoth)) {
        state.counters["syscalls_per_save"] = calls->total;
        state.counters["stats_per_save"] = calls->stats;
        state.counters["failed_stats_per_save"] = calls->failedStats;
        state.counters["flushes_per_save"] = calls->flushes;
    }

    tbl_db::ResetRun();
    engine::AppPaths::SetDataFolder({});
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveBothRecords)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
