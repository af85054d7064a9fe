// content_server: serves a content tree over HTTP for headless runs and tests.
//
//   content_server --root DIR [--host 127.0.0.1] [--port N] [--port-file FILE] [--prefix PATH]
//                  [--date T] [--allow-remote]
//
// Prints "listening on HOST:PORT" as one line on stdout once it accepts connections (port 0, the
// default, picks a free port), optionally writes the port to --port-file, and stops cleanly on
// SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "platform/HeadlessOptions.h"
#include "tools/content_server/ContentServer.h"

namespace {

constexpr std::string_view kUsage =
    "usage: content_server --root DIR [--host 127.0.0.1] [--port N] [--port-file FILE] [--prefix PATH]\n"
    "                      [--date T] [--allow-remote]\n"
    "  Serves the files under DIR by GET. --port 0 (the default) picks a free port; the port is printed\n"
    "  as \"listening on HOST:PORT\". --prefix makes the tree appear under PATH (e.g. /Corvanthelume/res).\n"
    "  Hosts other than loopback are refused unless --allow-remote is given. --date gives every reply\n"
    "  the same \"Date\" (2026-12-28T09:30:00Z or Unix seconds) instead of the clock's now.\n";

// The whole text must be a number: "80x" stops short of the end, "" fails, and "70000" parses but
// is out of range. port may be changed even when the result is false, so callers must not use it
// then.
bool ParsePort(std::string_view text, int& port) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, port);
    return ec == std::errc() && ptr == end && !text.empty() && port >= 0 && port <= 65535;
}

}  // namespace

// Exit codes: 0 after a clean stop or --help, 1 when binding, writing the port file or serving
// fails, 2 for a bad command line.
int main(int argc, char** argv) {
    ContentServer::Options options;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i onto the value, so the loop's own ++i goes on to the next option. For the last
        // argument it gives null. The next word is taken whatever it looks like, even if it starts
        // with "--".
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return EXIT_SUCCESS;
        } else if (arg == "--allow-remote") {
            options.allowRemote = true;
        } else if (arg == "--root" || arg == "--host" || arg == "--port" || arg == "--port-file" || arg == "--prefix" ||
                   arg == "--date") {
            const char* v = value();
            if (!v) {
                std::cerr << "content_server: " << arg << " needs a value\n" << kUsage;
                return 2;
            }
            if (arg == "--root") {
                options.root = v;
            } else if (arg == "--host") {
                options.host = v;
            } else if (arg == "--port-file") {
                portFile = v;
            } else if (arg == "--prefix") {
                options.prefix = v;
            } else if (arg == "--date") {
                const auto seconds = platform::HeadlessOptions::ParseClockStart(v);
                if (!seconds) {
                    std::cerr
                        << "content_server: --date needs a UTC time (2026-12-28T09:30:00Z) or Unix seconds, got \"" << v
                        << "\"\n";
                    return 2;
                }
                options.fixedDate = std::chrono::system_clock::time_point(std::chrono::seconds(*seconds));
            } else if (!ParsePort(v, options.port)) {
                // Only --port is left at this point, and ParsePort has stored an accepted number
                // straight into the options.
                std::cerr << "content_server: --port needs a number from 0 to 65535, got \"" << v << "\"\n";
                return 2;
            }
        } else {
            std::cerr << "content_server: unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // Also catches an empty value given to --root.
    if (options.root.empty()) {
        std::cerr << kUsage;
        return 2;
    }

    // Signals are taken by one thread with sigtimedwait; every other thread (httplib's workers
    // included, which inherit the mask) leaves them alone.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before any thread is created, as threads inherit the mask. Unblocked, either
    // signal would by default end the process without the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ContentServer server(options);
    std::string error;
    // Binding is separate from Listen so that the port chosen for 0 is known before it is written
    // and printed.
    if (!server.Bind(&error)) {
        engine::Log::Error("content_server: " + error);
        return 1;
    }
    // Written before the line on stdout, so whoever waits for that line finds the port file
    // complete.
    if (!portFile.empty() && !engine::FileIO::WriteTextAtomic(portFile, std::to_string(server.port()) + "\n", &error)) {
        engine::Log::Error("content_server: cannot write the port file " + portFile + ": " + error);
        return 1;
    }
    // endl flushes, so a reader on a pipe gets the line at once.
    std::cout << "listening on " << server.host() << ":" << server.port() << std::endl;

    std::atomic<bool> done{false};
    std::thread signalThread([&] {
        // 200 ms. The wait has to time out so that done is looked at; otherwise, if the accept
        // loop ended by itself, the join below would hang until a signal came.
        const timespec wait{0, 200'000'000};
        while (!done) {
            // Gives -1 on a timeout, which matches neither signal, so the loop goes round again.
            const int sig = sigtimedwait(&signals, nullptr, &wait);
            if (sig == SIGINT || sig == SIGTERM) {
                engine::Log::Info(std::string("content_server: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") +
                                  ", stopping");
                // May run before Listen has begun; the server's flags make Listen return at once
                // in that case.
                server.Stop();
                return;
            }
        }
    });
    // Blocks the main thread until Stop is called or the loop fails.
    const bool ok = server.Listen();
    // Releases the signal thread when no signal came. It uses the locals here by reference, so it
    // is joined before main returns on either path.
    done = true;
    signalThread.join();
    if (!ok) {
        engine::Log::Error("content_server: the accept loop failed");
        return 1;
    }
    engine::Log::Info("content_server: stopped");
    return EXIT_SUCCESS;
}
