#pragma once

// The built game run as a child of its own, its peak resident size and CPU time read from the
// child's rusage (wait4): memory and CPU bounds are measured, never timed on a wall clock.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/FileIO.h"
#include "support/ContentServerProcess.h"

namespace support {

// The sanitizers' shadow memory and quarantine need room of their own; the unbounded readers
// took gigabytes, so the looser limits still catch them.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMaxRssKb = 512 * 1024;
constexpr double kMaxCpuSeconds = 10.0;
#else
constexpr long kMaxRssKb = 64 * 1024;
constexpr double kMaxCpuSeconds = 1.5;
#endif

struct MeasuredRun {
    int exitCode = -1;
    int signal = 0;
    std::string output;
    long maxRssKb = 0;
    double cpuSeconds = 0;
    bool Has(const std::string& fragment) const { return output.find(fragment) != std::string::npos; }
    int Count(const std::string& fragment) const {
        int n = 0;
        for (auto at = output.find(fragment); at != std::string::npos; at = output.find(fragment, at + 1)) ++n;
        return n;
    }
};

// Runs the game with the output (stdout and stderr) in outFile.
inline MeasuredRun RunMeasured(const std::filesystem::path& outFile, const std::vector<std::string>& arguments) {
    MeasuredRun r;
    const std::string exe = BinaryDir() + "/restaurant";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.maxRssKb = usage.ru_maxrss;
    r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.output = engine::FileIO::ReadText(outFile).value;
    return r;
}

}  // namespace support
