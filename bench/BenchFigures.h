#pragma once

#include <ctime>
#include <functional>

#include <benchmark/benchmark.h>

namespace bench {

// Mean CPU time of this thread for fn, in microseconds over `runs` calls (CPU time, so a
// busy machine's waits do not count).
inline double MicrosPer(int runs, const std::function<void()>& fn) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    fn();  // warm
    const double start = now();
    for (int i = 0; i < runs; ++i) fn();
    return (now() - start) / runs;
}

// Prints a measured figure beside its target and beside the old way measured in the same run:
// "us" the figure, "target_us", "of_target" (us / target, <= 1 meets it), "old_us" and
// "old_over_new" (how many times faster than the old way).
inline void ReportFigure(benchmark::State& state, double us, double targetUs, double oldUs) {
    state.counters["us"] = us;
    state.counters["target_us"] = targetUs;
    state.counters["of_target"] = us / targetUs;
    state.counters["old_us"] = oldUs;
    state.counters["old_over_new"] = oldUs / us;
}

}  // namespace bench
