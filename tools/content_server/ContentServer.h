#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

// A static file server for the game's content tree (remote configuration, table packages,
// versioned resources). GET only, files only: no listing, nothing outside the root, and every
// reply carries a "Date" header from the device clock (or a fixed date), which the game takes
// as server time.
class ContentServer {
public:
    struct Options {
        std::filesystem::path root;
        std::string host = "127.0.0.1";
        int port = 0;              // 0: any free port
        bool allowRemote = false;  // a host that is not loopback is refused unless set
        // Served paths start with it ("/Corvanthelume/res" to mirror the built-in base); empty for "/".
        std::string prefix;
        // Every reply's "Date", instead of the device clock's now (runs that must repeat).
        std::optional<std::chrono::system_clock::time_point> fixedDate;
    };

    explicit ContentServer(Options options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Checks the options and binds; the chosen port is then port(). False with *error on failure.
    bool Bind(std::string* error = nullptr);
    // Serves until Stop(); call after Bind.
    bool Listen();
    // Bind, then serve on a background thread until Stop() or destruction (for tests).
    bool Start(std::string* error = nullptr);
    // Safe from any thread, and more than once.
    void Stop();

    int port() const { return port_; }
    const std::string& host() const { return options_.host; }

    enum class PathCheck { Ok, BadRequest, Forbidden, NotFound };
    // The file a decoded request path (query already split off) names under a canonical root,
    // or why it names none. Bad requests: "..", "." and empty segments (so no absolute path), a
    // backslash, a NUL. Forbidden: a symlink that leads out of the root. NotFound: outside the
    // prefix, missing, or not a regular file (folders are never listed).
    static PathCheck Resolve(const std::filesystem::path& root, std::string_view prefix, std::string_view urlPath,
                             std::filesystem::path& file);
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    static std::string HttpDate(std::chrono::system_clock::time_point time);
    static std::string ContentType(const std::filesystem::path& file);
    static bool IsLoopbackHost(std::string_view host);

private:
    void Install();

    Options options_;
    std::filesystem::path canonicalRoot_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    // So that a Stop() never misses an accept loop that is about to start.
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> listening_{false};
    std::atomic<bool> finished_{false};
};
