#pragma once

// The built game (app/restaurant) run to its end as a child process, its output and log read
// through a pipe.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/ContentServerProcess.h"

namespace support {

struct GameRun {
    int exitCode = -1;
    std::string output;
    bool Has(const std::string& fragment) const { return output.find(fragment) != std::string::npos; }
    int Count(const std::string& fragment) const {
        int n = 0;
        for (auto at = output.find(fragment); at != std::string::npos; at = output.find(fragment, at + 1)) ++n;
        return n;
    }
    std::size_t At(const std::string& fragment) const { return output.find(fragment); }
};

// Runs the game with these arguments; exitCode stays -1 when it could not start or did not exit.
// The end of a run's output, for a failure message.
inline std::string Tail(const std::string& output) {
    return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

inline GameRun RunGame(const std::string& arguments) {
    GameRun r;
    FILE* pipe = popen((BinaryDir() + "/restaurant " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace support
