/*
 * Answers HTTP GET requests with files from one root folder. Bind checks the options, fixes the
 * canonical root, installs the handlers and takes the port; Listen then runs the accept loop on
 * the calling thread, while Start does both with a thread of its own. Each request has its path
 * resolved and its file read whole, then the reply gets its date and a log line. Three atomic
 * flags let Stop, called from another thread, meet a loop that is running, about to start or
 * already over.
 */
#include "tools/content_server/ContentServer.h"

#include <httplib.h>

#include <array>
#include <system_error>

#include "engine/frame/DeviceClock.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "engine/web/Url.h"

namespace {

namespace fs = std::filesystem;

// Request paths go into the log as text a terminal shows as it is.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A decoded line break in a path becomes '?', so one request cannot spread over two log lines.
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters, spoiling UTF-8 names.
    for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

// "/a/b/" -> "/a/b"; "" and "/" -> "".
std::string NormalPrefix(std::string_view prefix) {
    std::string p(prefix);
    while (!p.empty() && p.back() == '/') p.pop_back();
    // Runs after the trailing slashes are gone, so "res/" becomes "/res" while "///" stays empty.
    if (!p.empty() && p.front() != '/') p.insert(p.begin(), '/');
    return p;
}

void SetError(std::string* error, const std::string& why) {
    if (error) *error = why;
}

}  // namespace

ContentServer::ContentServer(Options options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {}

// A std::thread destroyed while joinable ends the process, so the thread is joined first.
ContentServer::~ContentServer() { Stop(); }

// The game's own rule for what counts as this machine.
bool ContentServer::IsLoopbackHost(std::string_view host) { return engine::Url::IsLoopbackHost(host); }

std::string ContentServer::HttpDate(std::chrono::system_clock::time_point time) {
    // Fixed English names, since an HTTP date must not follow the locale. The day table starts at
    // Sunday, matching dayOfWeek 0.
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const engine::DateTimeParts utc = engine::DeviceClock::ToUtc(time);
    auto two = [](int v) {
        std::string s = std::to_string(v);
        return s.size() < 2 ? "0" + s : s;
    };
    std::string year = std::to_string(utc.year);
    while (year.size() < 4) year.insert(year.begin(), '0');
    // Months count from 1, so November, 11, reads index 10. The remainders keep both indexes
    // inside their tables.
    return std::string(kDays[static_cast<std::size_t>(utc.dayOfWeek % 7)]) + ", " + two(utc.day) + " " +
           kMonths[static_cast<std::size_t>((utc.month - 1) % 12)] + " " + year + " " + two(utc.hour) + ":" +
           two(utc.minute) + ":" + two(utc.second) + " GMT";
}

std::string ContentServer::ContentType(const fs::path& file) {
    // The match is exact: "a.JSON" goes out as a byte stream.
    return file.extension() == ".json" ? "application/json" : "application/octet-stream";
}

// Checks the text of the path first, so a malformed one never reaches the disk, then compares the
// real location with root. With prefix "/res", "/res/a/b.json" leaves the segments "a" and
// "b.json". root must be canonical already, because the later comparison is purely textual. file
// is written only on Ok.
ContentServer::PathCheck ContentServer::Resolve(const fs::path& root, std::string_view prefix,
                                                std::string_view urlPath, fs::path& file) {
    const std::string base = NormalPrefix(prefix);
    std::string_view rest = urlPath;
    if (!base.empty()) {
        if (!rest.starts_with(base)) return PathCheck::NotFound;
        rest.remove_prefix(base.size());
        if (!rest.empty() && rest.front() != '/') return PathCheck::NotFound;  // "/resx" is not under "/res"
    }
    // Empty means the prefix itself was asked for. A missing leading slash can only occur here
    // without a prefix, as the check above covers the other case.
    if (rest.empty() || rest.front() != '/') return rest.empty() ? PathCheck::NotFound : PathCheck::BadRequest;
    rest.remove_prefix(1);
    if (rest.empty()) return PathCheck::NotFound;  // the root folder: no listing
    if (rest.find('\\') != std::string_view::npos || rest.find('\0') != std::string_view::npos) {
        return PathCheck::BadRequest;
    }
    if (rest.back() == '/') return PathCheck::NotFound;  // a folder
    fs::path relative;
    std::size_t start = 0;
    while (start <= rest.size()) {
        // min turns "no more slashes" into the end of the text. For "a/b" the segments are [0,1)
        // and [2,3); start then becomes 4, past the size of 3, and the loop ends.
        const std::size_t end = std::min(rest.find('/', start), rest.size());
        const std::string_view segment = rest.substr(start, end - start);
        // An empty segment first means an absolute path ("//etc/passwd").
        if (segment.empty() || segment == "." || segment == "..") return PathCheck::BadRequest;
        relative /= std::string(segment);
        start = end + 1;
    }

    std::error_code ec;
    // Follows symlinks and fails when the target is missing, so what is compared below is where
    // the file really lies.
    const fs::path real = fs::canonical(root / relative, ec);
    if (ec) return PathCheck::NotFound;
    // Compares whole path components: with root "/srv/content", "/srv/content2/x" gives
    // "../content2/x" and is refused, where a plain string prefix test would let it through.
    const fs::path inside = real.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") return PathCheck::Forbidden;
    if (!fs::is_regular_file(real, ec)) return PathCheck::NotFound;
    file = real;
    return PathCheck::Ok;
}

bool ContentServer::Bind(std::string* error) {
    if (!options_.allowRemote && !IsLoopbackHost(options_.host)) {
        SetError(error, "refusing to serve on " + options_.host + ", which is not a loopback address "
                        "(use --allow-remote to do so anyway)");
        return false;
    }
    std::error_code ec;
    // Resolve relies on this canonical form.
    canonicalRoot_ = fs::canonical(options_.root, ec);
    if (ec || !fs::is_directory(canonicalRoot_, ec)) {
        SetError(error, "content root " + options_.root.string() + " is not a folder");
        return false;
    }
    if (options_.port < 0 || options_.port > 65535) {
        SetError(error, "port " + std::to_string(options_.port) + " is out of range");
        return false;
    }
    // The handlers copy the canonical root, so this has to follow its assignment.
    Install();
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
    } else {
        port_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    // Either kind of bind reports failure as -1, and port_ stays -1 so that port() never shows a
    // port that was not bound.
    if (port_ <= 0) {
        SetError(error, "cannot bind " + options_.host + ":" + std::to_string(options_.port));
        port_ = -1;
        return false;
    }
    return true;
}

void ContentServer::Install() {
    const fs::path root = canonicalRoot_;
    const std::string prefix = options_.prefix;
    // Everything is answered here, before httplib's own routing, so no request reaches a
    // default handler (HEAD would otherwise be served like GET).
    server_->set_pre_routing_handler([root, prefix](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "GET") {
            res.status = 405;
            res.set_header("Allow", "GET");
            res.set_content("method not allowed\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        fs::path file;
        switch (Resolve(root, prefix, req.path, file)) {
            case PathCheck::Ok: break;
            case PathCheck::BadRequest:
                res.status = 400;
                res.set_content("bad path\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            case PathCheck::Forbidden:
                res.status = 403;
                res.set_content("forbidden\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            case PathCheck::NotFound:
                res.status = 404;
                res.set_content("not found\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
        }
        auto read = engine::FileIO::ReadBytes(file);
        if (!read) {
            // The file can vanish between Resolve and the read, which is still a 404; other read
            // failures are a 500.
            res.status = read.IsMissing() ? 404 : 500;
            res.set_content(read.IsMissing() ? "not found\n" : "cannot read the file\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        res.status = 200;
        res.set_content(std::string(read.value.begin(), read.value.end()), ContentType(file));
        return httplib::Server::HandlerResponse::Handled;
    });
    // Runs for every reply, the error replies httplib writes itself included.
    server_->set_post_routing_handler([fixed = options_.fixedDate](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", HttpDate(fixed ? *fixed : engine::DeviceClock::UtcNow()));
    });
    server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // For example "content_server: GET /a.json 200 512", the last number being the body's size
        // in bytes.
        engine::Log::Info("content_server: " + Printable(req.method) + " " + Printable(req.path) + " " +
                          std::to_string(res.status) + " " + std::to_string(res.body.size()));
    });
}

bool ContentServer::Listen() {
    // Set before stopRequested_ is read, while Stop writes and reads the two in the opposite
    // order. So either this call sees the request and skips the loop, or Stop sees listening_ and
    // waits for the loop.
    listening_ = true;
    bool ok = true;
    if (!stopRequested_) ok = server_->listen_after_bind();
    // Set even when the loop was skipped, since it ends the waits in Start and Stop. A stop that
    // came first counts as success.
    finished_ = true;
    return ok;
}

bool ContentServer::Start(std::string* error) {
    if (thread_.joinable()) return true;
    if (!Bind(error)) return false;
    listening_ = true;  // Stop() now waits for the loop instead of missing it
    thread_ = std::thread([this] { Listen(); });
    // Waits at most about 5 s (2500 x 2 ms), and less if the loop has already ended.
    for (int i = 0; i < 2500 && !server_->is_running() && !finished_; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!server_->is_running()) {
        SetError(error, "the server did not start");
        Stop();
        return false;
    }
    return true;
}

void ContentServer::Stop() {
    // Nothing clears this flag again, so one object serves for one run.
    stopRequested_ = true;
    if (listening_) {
        // httplib's stop() does nothing until the accept loop runs: wait for it (bounded).
        for (int i = 0; i < 5000 && !finished_; ++i) {
            if (server_->is_running()) {
                server_->stop();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Only Start creates the thread; a caller of Listen gets control back when the loop ends.
    if (thread_.joinable()) thread_.join();
}
