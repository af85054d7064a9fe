#pragma once

#include <chrono>
#include <functional>

#include <benchmark/benchmark.h>

namespace bench {

// Mean wall time of fn in microseconds over `runs` calls.
inline double MicrosPer(int runs, const std::function<void()>& fn) {
    fn();  // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) fn();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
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
