// The first restaurant played as the play tests play it (booted on the bundled content served
// from memory, the player steered with the joystick): one frame of a full restaurant, and game
// seconds per CPU second over ten minutes of play. Target: 1,000 game seconds per CPU second,
// so a 60 Hz frame may cost at most 16.7 us.
//
// RESTAURANT_BENCH_PLAY_SECONDS shortens (or lengthens) the played stretch (default 600). The
// opening is outside the played stretch and printed on its own.
// The player brain's own searches (its path corners, its choice of the next job) are a few per
// cent of the played stretch and are counted with it; the ledger is off. The run's end (frames,
// money, guests served, payments, the player's position) is printed too: a faster build must
// end the same run at the same place.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"
#include "platform/Platform.h"
#include "simulation/Chair.h"
#include "simulation/Food.h"
#include "simulation/Guest.h"
#include "support/RestaurantFixture.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double PlaySeconds() {
    const char* value = std::getenv("RESTAURANT_BENCH_PLAY_SECONDS");
    const double seconds = value ? std::atof(value) : 600.0;
    return seconds > 0.0 ? seconds : 600.0;
}

// Game seconds per CPU second the target asks for.
constexpr double kTargetGamePerCpu = 1000.0;

const std::vector<int>& kFullRestaurant = RestaurantFixture::FullFirstRestaurant();

// The play-test fixture outside a test: set up and torn down by hand.
class Restaurant : public RestaurantFixture {
public:
    void TestBody() override {}
    bool Open(const std::vector<int>& placed) {
        SetUp();
        const bool opened = OpenRestaurant(placed, {EFoodType::Insalata, EFoodType::EggBacon});
        ledger.watching = false;  // the ledger is the test's, not the game's
        stepAroundWhenHeld = true;
        return opened;
    }
    void Close() { TearDown(); }
    void Turn() { PlayerTurn(); }
    void Frames(int n) { StepFrames(n); }
    double Now() const { return gameTime(); }
    std::size_t GuestCount() const { return Guests().size(); }
    // Guests walking (to a seat, a slot or the door), eating (served, still seated) and standing in
    // the checkout line.
    struct Counts {
        int walking = 0, eating = 0, queueing = 0;
    };
    Counts CountGuests() const {
        Counts c;
        for (const Guest* g : Guests()) {
            if (g->_isArrivedCheckOut)
                ++c.queueing;
            else if (g->_orderFood && g->_sitChair && !g->_waitEat && !g->_waitOrder)
                ++c.eating;
            else if (!g->_waitOrder && !g->_waitEat)
                ++c.walking;
        }
        return c;
    }
    int Seats() const { return SeatCount(); }
    // Where the run ended up, to tell that a faster build plays the same run: frames, money,
    // guests served and payments taken by the player, and the player's position (mm).
    struct Outcome {
        double frames = 0, money = 0, visits = 0, payments = 0, playerX = 0, playerZ = 0;
    };
    Outcome Result() const {
        Outcome o;
        o.frames = static_cast<double>(frame());
        o.money = Economy() ? Economy()->Money() : -1;
        auto count = [this](RestaurantFixture::Turn t) {
            auto found = turns.find(static_cast<int>(t));
            return found == turns.end() ? 0.0 : static_cast<double>(found->second);
        };
        o.visits = count(RestaurantFixture::Turn::Served);
        o.payments = count(RestaurantFixture::Turn::TookPayment);
        if (const engine::SceneObject* player = PlayerObject()) {
            const glm::vec3 at = player->transform()->position();
            o.playerX = std::round(at.x * 1000.0f);
            o.playerZ = std::round(at.z * 1000.0f);
        }
        return o;
    }
};

// CPU microseconds per unit beside the target, as BenchFigures prints them.
void Report(benchmark::State& state, double us, double targetUs) {
    state.counters["us"] = us;
    state.counters["target_us"] = targetUs;
    state.counters["of_target"] = us / targetUs;
}

// One frame with every seat taken, guests walking in, eating and queueing.
void BM_FullRestaurantFrame(benchmark::State& state) {
    Restaurant play;
    if (!play.Open(kFullRestaurant)) {
        state.SkipWithError("the restaurant did not open");
        play.Close();
        return;
    }
    // Play until every seat is taken and guests walk, eat and queue at once (or give up after
    // ten minutes and time what there is).
    const double until = play.Now() + 600.0;
    while (play.Now() < until) {
        const Restaurant::Counts c = play.CountGuests();
        if (play.GuestCount() >= static_cast<std::size_t>(play.Seats()) && c.walking > 0 && c.eating > 0 &&
            c.queueing > 0)
            break;
        play.Turn();
    }
    const Restaurant::Counts c = play.CountGuests();
    state.counters["guests"] = static_cast<double>(play.GuestCount());
    state.counters["walking"] = c.walking;
    state.counters["eating"] = c.eating;
    state.counters["queueing"] = c.queueing;
    state.counters["seats"] = play.Seats();
    const double start = ThreadCpuSeconds();
    std::int64_t frames = 0;
    for (auto _ : state) {
        play.Frames(1);
        ++frames;
    }
    const double us = (ThreadCpuSeconds() - start) * 1e6 / static_cast<double>(frames > 0 ? frames : 1);
    Report(state, us, 1e6 / 60.0 / kTargetGamePerCpu);
    play.Close();
}
BENCHMARK(BM_FullRestaurantFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Ten minutes of the full restaurant played by hand: "game_s_per_cpu_s" beside the target, and
// the CPU microseconds per game second ("us", "target_us" 1000, "of_target" <= 1 meets it).
// The opening (boot, content, the navigation mesh builds a designer pays once a day) is timed on
// its own: "open_cpu_s" and "open_navmesh_builds"; "navmesh_builds" counts those made in play.
void BM_TenMinutesOfPlay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Restaurant play;
        const double openStart = ThreadCpuSeconds();
        if (!play.Open(kFullRestaurant)) {
            state.SkipWithError("the restaurant did not open");
            play.Close();
            return;
        }
        state.counters["open_cpu_s"] = ThreadCpuSeconds() - openStart;
        const int openBuilds = engine::NavigationSystem::Instance().rebuildCount();
        state.counters["open_navmesh_builds"] = openBuilds;
        state.ResumeTiming();
        const double seconds = PlaySeconds();
        const double begin = play.Now();
        const double cpu = ThreadCpuSeconds();
        while (play.Now() - begin < seconds) play.Turn();
        const double cpuSeconds = ThreadCpuSeconds() - cpu;
        const Restaurant::Outcome outcome = play.Result();
        state.counters["frames"] = outcome.frames;
        state.counters["money"] = outcome.money;
        state.counters["served"] = outcome.visits;
        state.counters["payments"] = outcome.payments;
        state.counters["player_x_mm"] = outcome.playerX;
        state.counters["player_z_mm"] = outcome.playerZ;
        state.counters["navmesh_builds"] = engine::NavigationSystem::Instance().rebuildCount() - openBuilds;
        const double played = play.Now() - begin;
        state.counters["game_s"] = played;
        state.counters["cpu_s"] = cpuSeconds;
        state.counters["game_s_per_cpu_s"] = played / cpuSeconds;
        state.counters["target_game_s_per_cpu_s"] = kTargetGamePerCpu;
        Report(state, cpuSeconds * 1e6 / played, 1e6 / kTargetGamePerCpu);
        state.PauseTiming();
        play.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenMinutesOfPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The app's identity and native stand-ins, and the bundled content, as the tests have them.
    platform::Platform::Install();
    setenv("RESTAURANT_SOURCE_DIR", RESTAURANT_BENCH_SOURCE_DIR, 0);
    engine::Log::SetConsoleMinimum(engine::LogType::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
