#pragma once

// The built content server (tools/content_server) as a child process, for tests that run the
// built game against it.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace support {

inline std::string BinaryDir() {
    const char* bin = std::getenv("RESTAURANT_BINARY_DIR");
    return bin ? bin : ".";
}

// The content tree the build makes for the server (target content_server_tree).
inline std::string ContentTree() { return BinaryDir() + "/content-server"; }
inline bool ContentTreeBuilt() { return std::filesystem::exists(ContentTree() + "/en_android/res/pkg/1/pkg.data"); }

// The content server as a child process on a free loopback port; stopped on destruction.
class ContentServerProcess {
public:
    ~ContentServerProcess() { Stop(); }

    // The port, or 0 when the server did not start within about 5 s.
    // The extra arguments follow the built-in ones ("--date", say).
    int Start(const std::string& root, const std::vector<std::string>& extra = {}) {
        int out[2];
        if (pipe(out) != 0) return 0;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string exe = BinaryDir() + "/content_server";
            std::vector<std::string> args = {exe, "--root", root, "--port", "0", "--prefix", "/Corvanthelume/res"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
        if (pid_ < 0) return 0;
        std::string line;
        for (int waited = 0; waited < 50 && line.find('\n') == std::string::npos; ++waited) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char c[256];
            const ssize_t n = read(fd_, c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<std::size_t>(n));
        }
        const std::string head = "listening on 127.0.0.1:";
        const auto end = line.find('\n');
        if (!line.starts_with(head) || end == std::string::npos) return 0;
        return std::atoi(line.substr(head.size(), end - head.size()).c_str());
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

}  // namespace support
