// One save of both records (player state and login record) as the game does it: each through
// tbl_db::save, atomic, with the last good copy kept. The counter "vs_1ms_target" is the time of
// one save of both over 1 ms. RESTAURANT_SAVE_DIR names the folder to save into (a quiet disk);
// by default a fresh folder under the working directory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
    auto saveBoth = [&] {
        ++generation;
        data.SetLoginnum(generation);
        user.SetCid(generation);
        const bool ok = tbl_db::save(data.ToString(), UserData::type) && tbl_db::save(user.ToString(), tbl_user::type);
        if (!ok) state.SkipWithError("a save failed");
    };
    saveBoth();  // the files and their last good copies exist, as in a running game
    saveBoth();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) saveBoth();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["save_ms"] = seconds * 1e3;
    state.counters["vs_1ms_target"] = seconds / 1e-3;
    state.counters["player_bytes"] = static_cast<double>(data.ToString().size());
    state.counters["login_bytes"] = static_cast<double>(user.ToString().size());

    tbl_db::ResetRun();
    engine::AppPaths::SetDataFolder({});
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveBothRecords)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
