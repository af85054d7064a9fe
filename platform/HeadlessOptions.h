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
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::int32_t seed = 1;
    bool realtime = false;
    bool strict = false;  // a warning or error in the log makes the exit status 1
    bool help = false;

    // Parses argv; on a bad argument returns nullopt and sets error.
    static std::optional<HeadlessOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage(const std::string& program);
};

}  // namespace platform
