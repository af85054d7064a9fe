// The first restaurant played as the play tests play it (booted on the bundled content served
// from memory, the player steered with the joystick), unstaffed and with staff hired: one frame
// of the full restaurant with the player standing and with the player walking, game seconds
// per CPU second over ten minutes of play, and one frame of the idle tutorial restaurant.
// Targets: the unstaffed full restaurant 2,000 game seconds per CPU second (8.3 us a 60 Hz
// frame), the staffed ones 1,000 (16.7 us); the idle restaurant a tenth of a played frame.
//
// Each timed moment prints its census beside the figure: guests (walking, eating, queueing),
// staff, animators, agents, colliders, trigger contacts, bodies awake, and the allocations a
// frame makes (0 in the steady state).
//
// RESTAURANT_BENCH_PLAY_SECONDS shortens (or lengthens) the played stretch (default 600). The
// opening is outside the played stretch and printed on its own.
// The player brain's own searches (its path corners, its choice of the next job) are a few per
// cent of the played stretch and are counted with it; the ledger is off. The run's end (frames,
// money, guests served, payments, the player's position) is printed too: a faster build must
// end the same run at the same place.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/animation/Animator.h"
#include "engine/frame/Engine.h"
#include "engine/input/InputDriver.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/system/Log.h"
#include "platform/Platform.h"
#include "simulation/Chair.h"
#include "simulation/Food.h"
#include "simulation/Guest.h"
#include "simulation/NPCManager.h"
#include "support/RestaurantFixture.h"

// Every allocation of the process is counted, so a timed moment can print what its frames allocate.
namespace {
std::atomic<std::uint64_t> allocations{0};
}

// The replacements pair malloc with free; g++ takes that for a mismatch inside them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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

const std::vector<int>& kFullRestaurant = RestaurantFixture::FullFirstRestaurant();

// Who is hired, and the game seconds per CPU second the target asks of that restaurant.
struct Crew {
    const char* name;
    std::vector<std::string> hired;
    double targetGamePerCpu;
};
const Crew kCrews[] = {
    {"unstaffed", {}, 2000.0},
    {"chef_waiter_cashier", {"Cook1", "Waiter1", "Cashier1"}, 1000.0},
    {"two_chefs_two_waiters_cashier", {"Cook1", "Cook2", "Waiter1", "Waiter2", "Cashier1"}, 1000.0},
};

// The CPU microseconds a 60 Hz frame may cost at that rate.
double FrameTargetUs(double gamePerCpu) { return 1e6 / 60.0 / gamePerCpu; }

// The played frame of the unstaffed restaurant measured in this run (the idle frame's yardstick).
std::optional<double> playedFrameUs;

// The play-test fixture outside a test: set up and torn down by hand.
class Restaurant : public RestaurantFixture {
public:
    void TestBody() override {}
    bool Open(const std::vector<int>& placed, const Crew& crew) {
        SetUp();
        if (!OpenRestaurant(placed, {EFoodType::Insalata, EFoodType::EggBacon})) return false;
        ledger.watching = false;  // the ledger is the test's, not the game's
        stepAroundWhenHeld = true;
        for (const std::string& name : crew.hired)
            if (!HireStaff(name)) return false;
        return true;
    }
    // The tutorial restaurant of a fresh save, nobody at the stick.
    bool OpenTutorial() {
        tutorial = true;
        SetUp();
        return static_cast<bool>(BootToPlay());
    }
    void Close() { TearDown(); }
    void Turn() { PlayerTurn(); }
    void Frames(int n) { StepFrames(n); }
    double Now() const { return gameTime(); }
    std::size_t GuestCount() const { return Guests().size(); }
    engine::SceneObject* Player() const { return PlayerObject(); }
    bool Walking() const { return PlayerMoving(); }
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
    // Plays until every seat is taken and guests walk, eat and queue at once (or gives up after
    // ten minutes and times what there is).
    void PlayUntilFull() {
        const double until = Now() + 600.0;
        while (Now() < until) {
            const Counts c = CountGuests();
            if (GuestCount() >= static_cast<std::size_t>(Seats()) && c.walking > 0 && c.eating > 0 && c.queueing > 0)
                break;
            Turn();
        }
    }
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

// What the timed moment holds, printed beside its figure.
void Census(benchmark::State& state, const Restaurant& play) {
    const Restaurant::Counts c = play.CountGuests();
    state.counters["guests"] = static_cast<double>(play.GuestCount());
    state.counters["walking"] = c.walking;
    state.counters["eating"] = c.eating;
    state.counters["queueing"] = c.queueing;
    state.counters["seats"] = play.Seats();
    NPCManager* roster = NPCManager::Instance();
    state.counters["staff"] = roster ? static_cast<double>(roster->_sceneNpcs.size()) : 0.0;
    const engine::SceneManager& scenes = engine::Engine::Get()->scenes();
    state.counters["animators"] = static_cast<double>(scenes.FindObjectsOfType<engine::Animator>().size());
    int moving = 0;
    for (const engine::NavMeshAgent* agent : scenes.FindObjectsOfType<engine::NavMeshAgent>())
        moving += agent->hasPath() && !agent->isStopped() ? 1 : 0;
    state.counters["agents_moving"] = moving;
    engine::Physics& physics = engine::Physics::Instance();
    state.counters["bodies_awake"] = static_cast<double>(physics.awakeBodyCount());
    state.counters["bodies_asleep"] = static_cast<double>(physics.sleepingBodyCount());
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["trigger_contacts"] = static_cast<double>(physics.triggerContactCount());
}

// CPU microseconds per unit beside the target, as BenchFigures prints them.
void Report(benchmark::State& state, double us, double targetUs) {
    state.counters["us"] = us;
    state.counters["target_us"] = targetUs;
    state.counters["of_target"] = us / targetUs;
}

// Times the benchmark's frames: CPU microseconds and allocations per frame. `frame` steps one.
template <class Fn>
double TimeFrames(benchmark::State& state, Fn&& frame) {
    frame();  // warm
    const std::uint64_t allocated = allocations.load();
    const double start = ThreadCpuSeconds();
    std::int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double us = (ThreadCpuSeconds() - start) * 1e6 / static_cast<double>(frames > 0 ? frames : 1);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - allocated) / static_cast<double>(frames > 0 ? frames : 1);
    return us;
}

// Opens the full restaurant with the crew and plays until it is full; false (the bench skipped)
// when it does not open.
bool OpenFull(benchmark::State& state, Restaurant& play, const Crew& crew) {
    state.SetLabel(crew.name);
    if (!play.Open(kFullRestaurant, crew)) {
        state.SkipWithError("the restaurant did not open");
        play.Close();
        return false;
    }
    play.PlayUntilFull();
    return true;
}

// One frame with every seat taken, guests walking in, eating and queueing, the player standing.
void BM_FullRestaurantFrame(benchmark::State& state) {
    const Crew& crew = kCrews[state.range(0)];
    Restaurant play;
    if (!OpenFull(state, play, crew)) return;
    const double us = TimeFrames(state, [&] { play.Frames(1); });
    Census(state, play);
    Report(state, us, FrameTargetUs(crew.targetGamePerCpu));
    play.Close();
}
BENCHMARK(BM_FullRestaurantFrame)->DenseRange(0, 2)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same full restaurant with the player walking: the stick held and turned round once every
// four seconds, so the player walks circles among the tables, running into guests and stations.
void BM_PlayedFrame(benchmark::State& state) {
    const Crew& crew = kCrews[state.range(0)];
    Restaurant play;
    if (!OpenFull(state, play, crew)) return;
    int turn = 0;
    engine::InputDriver::SteerJoystick([&turn]() -> std::optional<glm::vec2> {
        const float a = static_cast<float>(turn++) * (6.2831853f / 240.0f);
        return glm::vec2(std::cos(a), std::sin(a));
    });
    play.Frames(30);  // up to speed
    int walked = 0, frames = 0;
    const double us = TimeFrames(state, [&] {
        play.Frames(1);
        walked += play.Walking() ? 1 : 0;
        ++frames;
    });
    state.counters["walking_frames"] = frames > 0 ? static_cast<double>(walked) / frames : 0.0;
    Census(state, play);
    Report(state, us, FrameTargetUs(crew.targetGamePerCpu));
    if (state.range(0) == 0) playedFrameUs = us;
    engine::InputDriver::CancelAll();
    play.Close();
}
BENCHMARK(BM_PlayedFrame)->DenseRange(0, 2)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Ten minutes of the full restaurant played by hand: "game_s_per_cpu_s" beside the target, and
// the CPU microseconds per game second ("us", "target_us", "of_target" <= 1 meets it).
// The opening (boot, content, the navigation mesh builds a designer pays once a day) is timed on
// its own: "open_cpu_s" and "open_navmesh_builds"; "navmesh_builds" counts those made in play.
void BM_TenMinutesOfPlay(benchmark::State& state) {
    const Crew& crew = kCrews[state.range(0)];
    state.SetLabel(crew.name);
    for (auto _ : state) {
        state.PauseTiming();
        Restaurant play;
        const double openStart = ThreadCpuSeconds();
        if (!play.Open(kFullRestaurant, crew)) {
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
        state.counters["target_game_s_per_cpu_s"] = crew.targetGamePerCpu;
        Report(state, cpuSeconds * 1e6 / played, 1e6 / crew.targetGamePerCpu);
        state.PauseTiming();
        play.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenMinutesOfPlay)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tutorial restaurant of a fresh save with nobody at the stick: the opening dialogue waits
// for a tap while the restaurant idles. Target: a tenth of the unstaffed played frame measured
// in this run ("played_us"; a tenth of its target when that bench was filtered out).
void BM_IdleTutorialFrame(benchmark::State& state) {
    Restaurant play;
    if (!play.OpenTutorial()) {
        state.SkipWithError("the tutorial restaurant did not open");
        play.Close();
        return;
    }
    play.Frames(60 * 10);  // the boxes come down and settle
    const double us = TimeFrames(state, [&] { play.Frames(1); });
    Census(state, play);
    const double played = playedFrameUs.value_or(FrameTargetUs(kCrews[0].targetGamePerCpu));
    state.counters["played_us"] = played;
    Report(state, us, played / 10.0);
    play.Close();
}
BENCHMARK(BM_IdleTutorialFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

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
