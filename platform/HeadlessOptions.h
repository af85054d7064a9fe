#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Command line of the headless executable.
struct HeadlessOptions {
    std::string contentFolder;  // packaged files; empty: the engine's default
    std::string dataFolder;     // saves and settings; empty: the per-user default
    std::string logFile;        // also write the log here
    std::string inputFile;      // scripted input to play
    std::string serverBase;     // content-server base address override
    std::string dumpFile;       // the player's records, unscrambled and sorted, written here at exit
    // Unix seconds the device clock reads at the start; it then advances with the run's unscaled
    // clock, so that two runs read the same dates. Unset: the machine's clock.
    std::optional<std::int64_t> clockStart;
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::int32_t seed = 1;
    bool realtime = false;
    bool strict = false;  // a warning or error in the log makes the exit status 1
    bool help = false;

    // Parses argv; on a bad argument returns nullopt and sets error.
    static std::optional<HeadlessOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage(const std::string& program);
    // "2026-12-28T09:30:00Z" (UTC) or whole Unix seconds >= 0.
    static std::optional<std::int64_t> ParseClockStart(const std::string& text);
};

}  // namespace platform
