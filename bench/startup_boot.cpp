// A player's start: the executable run as its own process against the local content server, to
// the first playable frame ("--frames 84": the frame that logs "GameManager.GameStart true"),
// timed as the CPU (user + system) the process used, its loading of libraries included.
// Interleaved rounds, medians with the least and most beside them:
// - "warm_ms" beside "target_warm_ms" (15): a data folder of an earlier start, meshes stored;
// - "fresh_ms" beside "target_fresh_ms" (40): a new data folder (meshes from the content);
// - "warm_building_meshes_ms": the warm start with the stored meshes removed first and on the
//   content without its baked meshes, as every start was before meshes were kept (it stores them
//   again, a little more than the old way);
// - "process_start_ms" beside "target_start_ms" (3): the executable asked for its help only.
// The machine it runs on may be shared: CPU time, not wall time, is what is counted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/system/AppPaths.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Starts a program with its output to `log`; -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// CPU milliseconds of one run of the program; negative when it failed.
double CpuMs(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = Spawn(args, log);
    if (pid < 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Spread {
    double median = 0, least = 0, most = 0;
};

Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    return {v[v.size() / 2], v.front(), v.back()};
}

void BM_BootToFirstPlayableFrame(benchmark::State& state) {
    const fs::path build = BuildFolder();
    const fs::path scratch = engine::AppPaths::CreateTempFolder("restaurant-boot-bench");
    const fs::path log = scratch / "runs.log";
    const fs::path portFile = scratch / "port";
    const pid_t server = Spawn({(build / "content_server").string(), "--root", (build / "content-server").string(),
                                "--port", "0", "--port-file", portFile.string(), "--prefix", "/Corvanthelume/res"},
                               log);
    std::string port;
    for (int i = 0; i < 500 && port.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(portFile);
        std::getline(in, port);
    }
    auto finish = [&] {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(scratch, ec);
    };
    if (server < 0 || port.empty()) {
        state.SkipWithError("the content server did not start (build content_server and content_server_tree)");
        finish();
        return;
    }
    const std::string game = (build / "restaurant").string();
    auto boot = [&](const fs::path& data) {
        return CpuMs({game, "--data", data.string(), "--frames", "84", "--server", "http://127.0.0.1:" + port}, log);
    };
    // The packaged content without its baked meshes: every entry linked but "navmesh".
    const fs::path content = fs::path(RESTAURANT_BENCH_SOURCE_DIR) / "content";
    const fs::path unbaked = scratch / "content-unbaked";
    std::error_code linkError;
    fs::create_directories(unbaked, linkError);
    for (const auto& entry : fs::directory_iterator(content, linkError)) {
        if (entry.path().filename() != "navmesh")
            fs::create_symlink(entry.path(), unbaked / entry.path().filename(), linkError);
    }
    auto bootBuilding = [&](const fs::path& data) {
        return CpuMs({game, "--data", data.string(), "--content", unbaked.string(), "--frames", "84", "--server",
                      "http://127.0.0.1:" + port},
                     log);
    };
    const fs::path warm = scratch / "warm";
    const fs::path fresh = scratch / "fresh";
    std::vector<double> warmMs, freshMs, buildingMs, startMs;
    bool failed = boot(warm) < 0;  // the earlier start
    for (auto _ : state) {
        for (int round = 0; round < 9 && !failed; ++round) {
            std::error_code ec;
            fs::remove_all(fresh, ec);
            freshMs.push_back(boot(fresh));
            warmMs.push_back(boot(warm));
            fs::remove_all(warm / "navmesh", ec);
            buildingMs.push_back(bootBuilding(warm));  // and stores them again for the next warm start
            startMs.push_back(CpuMs({game, "--help"}, log));
            for (const auto* v : {&freshMs, &warmMs, &buildingMs, &startMs}) failed = failed || v->back() < 0;
        }
    }
    if (failed) {
        state.SkipWithError(("a run failed; see " + log.string()).c_str());
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return;  // the log is kept
    }
    const Spread w = SpreadOf(warmMs), f = SpreadOf(freshMs), b = SpreadOf(buildingMs), s = SpreadOf(startMs);
    state.counters["warm_ms"] = w.median;
    state.counters["warm_min_ms"] = w.least;
    state.counters["warm_max_ms"] = w.most;
    state.counters["target_warm_ms"] = 15.0;
    state.counters["fresh_ms"] = f.median;
    state.counters["fresh_min_ms"] = f.least;
    state.counters["fresh_max_ms"] = f.most;
    state.counters["target_fresh_ms"] = 40.0;
    state.counters["warm_building_meshes_ms"] = b.median;
    state.counters["process_start_ms"] = s.median;
    state.counters["target_start_ms"] = 3.0;
    finish();
}
BENCHMARK(BM_BootToFirstPlayableFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
