// The headless game: runs the boot scene on the engine for a span of run time, then says what
// the game did.
#include <signal.h>

#include <fmt/format.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run/RecordDump.h"
#include "app/run/RunSummary.h"
#include "data/RunState.h"
#include "engine/content/ContentLoader.h"
#include "engine/frame/DeviceClock.h"
#include "engine/frame/Engine.h"
#include "engine/frame/RealClock.h"
#include "engine/frame/Time.h"
#include "engine/frame/VirtualClock.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/native/NativeBridge.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Application.h"
#include "engine/system/DataFolderLock.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "engine/system/StoredSettings.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequests.h"
#include "platform/HeadlessOptions.h"
#include "platform/Platform.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"

namespace {

// The first SIGINT or SIGTERM ends the run as quitting does; a second one ends it at once.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
    if (stopSignal != 0) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
        return;
    }
    stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Stopping(const engine::Engine& game) { return stopSignal != 0 || game.quitRequested(); }

constexpr const char* kBootScene = "scenes/Boot.json";

std::string BootSceneMissing() {
    return "The boot scene could not be loaded from " + engine::AppPaths::PackagedFolder().string();
}

// The configuration was asked of every source (the content server, then the saved copy) and none
// gave it; nothing retries on its own, so the game would wait on its loading screen for ever.
bool ConfigurationUnavailable() {
    const XMLRoot* xml = XMLRoot::inst();
    return xml && xml->loaderror && !RunState::Current().config;
}

// A server that connects and then never answers is cut off after this long (wall time).
constexpr std::chrono::seconds kDefaultRequestTimeout{60};
// Beyond every request's own time-outs: only a transfer libcurl lost track of gets here.
constexpr std::chrono::seconds kLongestWait{120};

// One frame. On the virtual clock a frame takes no real time, and how many frames a download
// took would depend on the network: before game time moves on, every transfer under way is
// waited for (wall time, up to its time-out), so its reply lands in the frame after the one that
// sent it, in every run.
void Step(engine::Engine& game, bool virtualClock) {
    if (virtualClock) {
        if (auto* web = game.GetSystem<engine::WebRequests>(); web && web->Pending() > 0) {
            if (!web->WaitForTransfers(kLongestWait, [] { return stopSignal != 0; }) && stopSignal == 0)
                engine::Log::Warning("Web requests still under way after " + std::to_string(kLongestWait.count()) +
                                     " s of waiting; game time goes on");
        }
    }
    game.Step();
}

}  // namespace

int main(int argc, char** argv) {
    platform::Platform::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = platform::HeadlessOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "restaurant: %s\n%s", error.c_str(), platform::HeadlessOptions::Usage(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(platform::HeadlessOptions::Usage(argv[0]).c_str(), stdout);
        return 0;
    }

    // A run that can't keep its log or its saves is not worth running.
    if (!options->logFile.empty() && !engine::Log::OpenFile(options->logFile)) {
        std::fprintf(stderr, "restaurant: can't open log file %s\n", options->logFile.c_str());
        return 1;
    }
    // What can be refused without touching the data folder is refused first, so that a refused
    // run leaves no folder or lock file behind.
    if (!options->contentFolder.empty()) engine::AppPaths::SetPackagedFolder(options->contentFolder);
#ifdef RESTAURANT_DEFAULT_CONTENT
    else if (std::filesystem::is_directory(RESTAURANT_DEFAULT_CONTENT))
        engine::AppPaths::SetPackagedFolder(RESTAURANT_DEFAULT_CONTENT);
#endif
    if (std::error_code ec; !std::filesystem::is_regular_file(engine::AppPaths::PackagedFolder() / kBootScene, ec)) {
        engine::Log::Error(BootSceneMissing());
        return 1;
    }
    // The content server is a build setting; --server points a run at another one (https, or a
    // loopback address for the local server).
    if (!options->serverBase.empty() && !globalData::SetContentServerBase(options->serverBase)) {
        engine::Log::Error("--server " + engine::Url::ForLog(options->serverBase) +
                           " refused: only https or loopback addresses");
        return 1;
    }
    // A bad input script stops the run before anything starts: a run without its input is no run.
    std::optional<engine::InputScript> inputScript;
    if (!options->inputFile.empty()) {
        inputScript = engine::InputScript::LoadFile(options->inputFile, error);
        if (!inputScript) {
            engine::Log::Error("Input script rejected: " + error);
            return 1;
        }
    }

    engine::AppPaths::SetDataFolder(options->dataFolder.empty() ? engine::AppPaths::DefaultDataFolder()
                                                                : std::filesystem::path(options->dataFolder));
    std::error_code existsError;
    const bool newDataFolder = !std::filesystem::exists(engine::AppPaths::DataFolder(), existsError) && !existsError;
    if (std::string why; !engine::AppPaths::ProbeDataFolder(why)) {
        engine::Log::Error("restaurant: " + why + "; nothing could be saved, so the run does not start");
        return 1;
    }
    // One run per data folder: two would overwrite each other's saves.
    engine::DataFolderLock dataLock;
    if (!dataLock.Acquire(engine::AppPaths::DataFolder(), &error)) {
        std::fprintf(stderr, "restaurant: %s\n", error.c_str());
        return 1;
    }
    engine::Random::InitState(options->seed);
    // Navigation meshes are built once per floor and furniture, not at every start; those of a
    // fresh start come with the content (tools/bake-navmesh).
    engine::NavMeshCache::UseFolder(engine::AppPaths::DataFolder() / "navmesh");
    engine::NavMeshCache::UsePackagedFolder(engine::AppPaths::PackagedFolder() / "navmesh");

    CatchStopSignals();
    const bool virtualClock = !options->realtime;
    if (virtualClock) engine::WebRequests::SetDefaultTotalTimeout(kDefaultRequestTimeout);

    std::unique_ptr<engine::FrameClock> clock;
    if (options->realtime) clock = std::make_unique<engine::RealClock>();
    else clock = std::make_unique<engine::VirtualClock>();
    engine::Engine game(std::move(clock));
    // Declared after the engine, so the clock is back to real before the engine it reads is gone.
    struct RealClockAtEnd {
        ~RealClockAtEnd() { engine::DeviceClock::ResetToReal(); }
    } realClockAtEnd;
    if (options->clockStart) {
        // The device clock starts where asked and goes on with the run's unscaled clock.
        const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(*options->clockStart));
        const auto& times = game.timeState();
        engine::DeviceClock::SetTimeSource([start, &times] {
            return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(times.unscaledTime));
        });
    }
    engine::StoredSettings::Load();
    // What the game asks of the phone's native layer, for a person to read after the run.
    engine::NativeBridge::Instance().callLog().WriteToDataFolder();

    // Scenes come from the packaged files: "scenes/<name>.json".
    engine::ContentLoader::Of(game).SetContentRoot(engine::AppPaths::PackagedFolder().string());
    engine::ContentLoader::InstallSceneSource(game);

    engine::Log::Info("Headless run: data " + engine::AppPaths::DataFolder().string() + ", content " +
                      engine::AppPaths::PackagedFolder().string() + ", seed " + std::to_string(options->seed));

    // Counts what the game does from here on, for the end of the run.
    RunSummary summary;
    engine::Scene* boot = game.scenes().LoadScene("Boot");
    if (!boot) {
        engine::Log::Error(BootSceneMissing());
        // Nothing ran: a folder this run made holds only what it wrote so far.
        engine::NativeBridge::Instance().callLog().CloseFile();
        dataLock.Release();
        if (newDataFolder) std::filesystem::remove_all(engine::AppPaths::DataFolder(), existsError);
        return 1;
    }
    engine::Log::Info("Boot scene loaded: " + std::to_string(boot->rootCount()) + " root objects");
    if (inputScript) engine::InputScriptPlayer::Instance()->Play(std::move(*inputScript));

    // The run's length is counted on the unscaled clock: an open card draw stops game time, and
    // the run must still end.
    bool noConfiguration = false;
    auto goOn = [&] {
        if (Stopping(game)) return false;
        noConfiguration = ConfigurationUnavailable();
        return !noConfiguration;
    };
    const auto& time = game.timeState();
    if (options->frames) {
        for (std::int64_t i = 0; i < *options->frames && goOn(); ++i) Step(game, virtualClock);
    } else {
        const double end = time.unscaledTime + options->seconds.value_or(30.0);
        while (time.unscaledTime + 1e-9 < end && goOn()) Step(game, virtualClock);
    }
    if (noConfiguration)
        engine::Log::Error("restaurant: the game's configuration could be had neither from the content server " +
                           engine::Url::ForLog(globalData::resUrl()) +
                           " nor from a saved copy, so the game cannot start; start the content server "
                           "(scripts/run does) or give its address with --server");
    const int caught = stopSignal;
    if (caught != 0)
        engine::Log::Info(std::string("Signal ") + (caught == SIGINT ? "SIGINT" : "SIGTERM") +
                          ": the run ends as on quit");

    if (auto* player = engine::InputScriptPlayer::Find(); player && player->playing())
        engine::Log::Warning("Input script: " + std::to_string(player->actionCount() - player->nextAction()) +
                             " actions never ran (the run ended first)");
    // A phone takes the app out of focus before closing it, and the game saves then.
    if (engine::Application::isFocused()) engine::Application::SimulateFocus(false);
    game.SendApplicationQuit();
    const bool settingsSaved = engine::StoredSettings::Save();
    engine::Log::Info(fmt::format("Stopped after {} frames, {:.2f} s of game time; errors {}, exceptions {}",
                                  engine::Time::frameCount(), engine::Time::timeAsDouble(),
                                  engine::Log::Count(engine::LogType::Error),
                                  engine::Log::Count(engine::LogType::Exception)));
    int status = caught != 0 ? 128 + caught : 0;
    if (const int failed = gameRoot::failedSaves(); failed > 0 || !settingsSaved) {
        std::string what;
        if (failed > 0) what = std::to_string(failed) + " save" + (failed == 1 ? "" : "s") + " of the player's records";
        if (!settingsSaved) what += std::string(what.empty() ? "" : " and ") + "the stored settings";
        engine::Log::Error("restaurant: saves failed: " + what);
        status = 1;
    }
    if (noConfiguration) status = 1;
    if (!options->dumpFile.empty()) {
        if (std::string why; !RecordDump::Write(options->dumpFile, &why)) {
            engine::Log::Error("restaurant: --dump " + options->dumpFile + " could not be written: " + why);
            status = 1;
        }
    }
    summary.Write(game);
    if (options->strict) {
        const int warnings = engine::Log::Count(engine::LogType::Warning);
        const int errors = engine::Log::Count(engine::LogType::Error) + engine::Log::Count(engine::LogType::Assert) +
                           engine::Log::Count(engine::LogType::Exception);
        if (warnings + errors > 0) {
            engine::Log::Error(fmt::format("restaurant: --strict: the log holds {} warning{} and {} error{}", warnings,
                                           warnings == 1 ? "" : "s", errors, errors == 1 ? "" : "s"));
            status = 1;
        }
    }
    return status;
}
