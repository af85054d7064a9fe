/*
 * Runs a real content server on a loopback port over temporary folders and checks its replies at
 * the byte level: status, headers and body. The fixture lays out a served root, a folder outside
 * it and symbolic links between them, and pins the device clock so that dates can be compared as
 * text. A test starts the server through the fixture, sends a request line over a plain socket and
 * examines the parsed reply. The clock is shared by the whole process, so the fixture puts it back
 * after every test.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame/DeviceClock.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "support/TempFolder.h"
#include "tools/content_server/ContentServer.h"

namespace {

namespace fs = std::filesystem;

// Status stays 0 when no reply could be read: no socket, no connection, or no complete head. The
// headers are a multimap so that a header sent twice is counted twice.
struct Reply {
    int status = 0;
    std::multimap<std::string, std::string> headers;
    std::string body;

    // The name must match in case. An absent header reads as empty, the same as one sent with no
    // value.
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Sends one request exactly as written (no client-side clean-up of the path) and reads the
// reply until its Content-Length is complete or the server closes. Every wait is bounded.
bool Complete(const std::string& raw) {
    const auto headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    const auto at = raw.find("Content-Length: ");
    // A match past the head is body text, not a header. Without a length the answer stays false,
    // and the caller reads until the server closes.
    if (at == std::string::npos || at > headEnd) return false;
    // The number starts 16 characters on, after the header's name, colon and space, and stoul
    // stops at the line's end. With the head ending at 100 and a length of 34, the reply is
    // complete at 138 bytes.
    return raw.size() - (headEnd + 4) >= std::stoul(raw.substr(at + 16));
}

// The request line comes without its line ending. Failures give back the default reply instead of
// failing the test here, so callers see them as status 0.
Reply RawRequest(int port, const std::string& requestLine, const std::string& body = {}) {
    Reply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return reply;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return reply;
    }
    // Asking for the connection to be closed gives the read loop an end even when the reply states
    // no length.
    std::string request = requestLine + "\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!body.empty()) request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string raw;
    char buffer[8192];
    // Polling in slices of 200 ms brings the loop back to the deadline check, so a silent server
    // costs about ten seconds at most. Data is read only after poll reports the socket ready,
    // which keeps recv from blocking.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        raw.append(buffer, static_cast<std::size_t>(n));
        if (Complete(raw)) break;
    }
    ::close(fd);

    const auto headEnd = raw.find("\r\n\r\n");
    // "HTTP/1.1 " is nine characters and the code three, so twelve is the least that the substr
    // and stoi below can work on.
    if (raw.size() < 12 || headEnd == std::string::npos) return reply;
    reply.status = std::stoi(raw.substr(9, 3));
    // Starts after the status line. The last header's line ending is the first half of the
    // blank-line mark at headEnd, so the step past it puts pos beyond headEnd and ends the loop.
    std::size_t pos = raw.find("\r\n") + 2;
    while (pos < headEnd) {
        const auto end = raw.find("\r\n", pos);
        const std::string line = raw.substr(pos, end - pos);
        // Splitting at the first colon keeps those in the value, as in a Date of "08:49:37".
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(value.begin());
            reply.headers.emplace(line.substr(0, colon), value);
        }
        pos = end + 2;
    }
    reply.body = raw.substr(headEnd + 4);
    return reply;
}

Reply Get(int port, const std::string& path) { return RawRequest(port, "GET " + path + " HTTP/1.1"); }

// Log entries from the server's threads.
class SafeLog {
public:
    // The callback holds this object's address and may run on a server thread, hence the lock on
    // both sides and the unsubscribing before the lines are destroyed.
    SafeLog() {
        id_ = engine::Log::Subscribe([this](const std::string& text, const std::string&, engine::LogType) {
            std::lock_guard lock(mutex_);
            lines_.push_back(text);
        });
    }
    ~SafeLog() { engine::Log::Unsubscribe(id_); }
    bool Has(const std::string& fragment) {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
    int id_ = 0;
};

class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::FileIO::WriteText(root_ / "en_android" / "game.json", gameJson_));
        ASSERT_TRUE(engine::FileIO::WriteBytes(root_ / "en_android" / "res" / "pkg" / "1" / "pkg.data", pkg_));
        ASSERT_TRUE(engine::FileIO::WriteText(outside_ / "secret.txt", "secret"));
        // Two ways out of the root: a link to a single outside file, and a link to a whole folder
        // through which a file is reached. The alias after them points back inside and must be
        // served.
        fs::create_symlink(outside_ / "secret.txt", root_ / "en_android" / "leak.json");
        fs::create_symlink(outside_.Path(), root_ / "en_android" / "outside");
        fs::create_symlink(root_ / "en_android" / "game.json", root_ / "en_android" / "alias.json");
        // Every Date header below is this instant.
        engine::DeviceClock::SetFixedTime(std::chrono::system_clock::time_point(std::chrono::seconds(784111777)));
    }
    void TearDown() override {
        // The server goes first, while the clock is still pinned.
        server_.reset();
        engine::DeviceClock::ResetToReal();
    }

    // Gives back the port the server reports after starting. With no fixedDate, the Date header
    // follows the pinned device clock. The checks are EXPECT because gtest's ASSERT macros need a
    // function returning void.
    int StartServer(std::string prefix = {}, std::optional<std::chrono::system_clock::time_point> fixedDate = {}) {
        ContentServer::Options options;
        options.root = root_.Path();
        options.prefix = std::move(prefix);
        options.fixedDate = fixedDate;
        server_ = std::make_unique<ContentServer>(options);
        std::string error;
        EXPECT_TRUE(server_->Start(&error)) << error;
        EXPECT_GT(server_->port(), 0);
        return server_->port();
    }

    static constexpr const char* kDate = "Sun, 06 Nov 1994 08:49:37 GMT";
    TempFolder root_{"content-root"};
    TempFolder outside_{"content-outside"};
    std::string gameJson_ = R"({"state":"suc","ver":1,"pkgver":1})";
    // The zero bytes would expose a body cut off at the first null.
    std::vector<std::uint8_t> pkg_{0x5D, 0, 0, 0x80, 0, 0xFF, 0x00, 0x7F, 0x10};
    std::unique_ptr<ContentServer> server_;
};

// The clock moves to one second past the epoch after the first request, so the 404 and 403 replies
// would show 1970 if the fixed date did not win over it.
TEST_F(ContentServerTest, AFixedDateHoldsForEveryReplyWhateverTheClockSays) {
    const int port = StartServer({}, std::chrono::system_clock::time_point(std::chrono::seconds(1798450200)));
    for (const char* path : {"/en_android/game.json", "/missing.json", "/en_android/leak.json"}) {
        EXPECT_EQ(Get(port, path).Header("Date"), "Mon, 28 Dec 2026 09:30:00 GMT") << path;
        engine::DeviceClock::SetFixedTime(std::chrono::system_clock::time_point(std::chrono::seconds(1)));
    }
}

TEST_F(ContentServerTest, ServesFilesWithDateAndContentType) {
    const int port = StartServer();
    Reply json = Get(port, "/en_android/game.json?t=");
    EXPECT_EQ(json.status, 200);
    EXPECT_EQ(json.body, gameJson_);
    EXPECT_EQ(json.Header("Content-Type"), "application/json");
    EXPECT_EQ(json.Header("Date"), kDate);
    EXPECT_EQ(json.headers.count("Date"), 1u);

    Reply pkg = Get(port, "/en_android/res/pkg/1/pkg.data?t=123");
    EXPECT_EQ(pkg.status, 200);
    // Built from the range, since a conversion from a C string would stop at the first zero byte.
    EXPECT_EQ(pkg.body, std::string(pkg_.begin(), pkg_.end()));
    EXPECT_EQ(pkg.Header("Content-Type"), "application/octet-stream");

    // A link that stays inside the root is an ordinary file.
    EXPECT_EQ(Get(port, "/en_android/alias.json").body, gameJson_);
}

TEST_F(ContentServerTest, MissingFilesAndFoldersAreNotFound) {
    const int port = StartServer();
    for (const char* path : {"/en_android/nothing.json", "/", "/en_android", "/en_android/", "/en_android/res/pkg"}) {
        SCOPED_TRACE(path);
        Reply r = Get(port, path);
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(r.Header("Date"), kDate);
        EXPECT_EQ(r.body.find("game.json"), std::string::npos);  // no listing
    }
}

TEST_F(ContentServerTest, RefusesPathsThatLeaveTheRoot) {
    const int port = StartServer();
    struct Case {
        const char* path;
        int status;
    };
    // The 400 cases are refused for the path's text, plain or percent-encoded, even where it would
    // lead back to a served file. The 403 cases have an ordinary path, but a link on the way
    // resolves outside the root.
    const std::vector<Case> cases{
        {"/../x", 400},
        {"/en_android/../../content-outside/secret.txt", 400},
        {"/%2e%2e/x", 400},
        {"/en_android/%2E%2E/%2e%2e/secret.txt", 400},
        {"/en_android%2F..%2F..%2Fsecret.txt", 400},
        {"//etc/passwd", 400},
        {"/%2Fetc/passwd", 400},
        {"/en_android\\game.json", 400},
        {"/en_android%5Cgame.json", 400},
        {"/./en_android/game.json", 400},
        {"/en_android//game.json", 400},
        {"/en_android/game.json%00.png", 400},
        {"/en_android/leak.json", 403},
        {"/en_android/outside/secret.txt", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Reply r = Get(port, c.path);
        EXPECT_EQ(r.status, c.status);
        // Catches the outside file's content and also a reply that echoes the requested path, as
        // many of these paths contain the word.
        EXPECT_EQ(r.body.find("secret"), std::string::npos);
        EXPECT_EQ(r.Header("Date"), kDate);
    }
}

TEST_F(ContentServerTest, OnlyGetIsServed) {
    const int port = StartServer();
    for (const char* method : {"HEAD", "POST", "PUT", "DELETE", "OPTIONS"}) {
        SCOPED_TRACE(method);
        Reply r = RawRequest(port, std::string(method) + " /en_android/game.json HTTP/1.1",
                             std::string(method) == "POST" ? "x=1" : "");
        EXPECT_EQ(r.status, 405);
        EXPECT_EQ(r.Header("Allow"), "GET");
        EXPECT_EQ(r.Header("Date"), kDate);
        // "suc" occurs in the served JSON, so finding it would mean the file went out with the
        // refusal.
        EXPECT_EQ(r.body.find("suc"), std::string::npos);
    }
    // httplib's own refusal of a malformed request carries the date too.
    Reply bad = RawRequest(port, "GET /en_android/game.json HTTP/9.9");
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.Header("Date"), kDate);
}

TEST_F(ContentServerTest, PrefixMirrorsTheBuiltInBase) {
    // The prefix must match whole segments: "resx" is not "res". A path with ".." is refused even
    // though it would resolve to the served file.
    const int port = StartServer("/Corvanthelume/res/");
    EXPECT_EQ(Get(port, "/Corvanthelume/res/en_android/game.json?t=").body, gameJson_);
    EXPECT_EQ(Get(port, "/en_android/game.json").status, 404);
    EXPECT_EQ(Get(port, "/Corvanthelume/resx/en_android/game.json").status, 404);
    EXPECT_EQ(Get(port, "/Corvanthelume/res/../res/en_android/game.json").status, 400);
}

TEST_F(ContentServerTest, LogsEveryRequest) {
    SafeLog log;
    const int port = StartServer();
    Get(port, "/en_android/game.json?t=5");
    Get(port, "/en_android/nothing.json");
    RawRequest(port, "POST /en_android/game.json HTTP/1.1", "x");
    // Stopping before the checks keeps them from racing with the server's threads.
    server_->Stop();
    // The status follows the path directly, so the query is not logged. The JSON is 34 bytes,
    // making the entry end in "200 34".
    EXPECT_TRUE(log.Has("GET /en_android/game.json 200 " + std::to_string(gameJson_.size())));
    EXPECT_TRUE(log.Has("GET /en_android/nothing.json 404"));
    EXPECT_TRUE(log.Has("POST /en_android/game.json 405"));
}

TEST_F(ContentServerTest, RefusesNonLoopbackHostsAndBadRoots) {
    struct Case {
        std::string host;
        bool loopback;
    };
    for (const auto& c : std::vector<Case>{{"127.0.0.1", true}, {"127.1.2.3", true}, {"localhost", true},
                                           {"::1", true}, {"0.0.0.0", false}, {"192.168.1.4", false},
                                           {"128.0.0.1", false}, {"example.com", false}, {"", false},
                                           {"127.0.0.1.evil.example", false}, {"[::1]", true}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ContentServer::IsLoopbackHost(c.host), c.loopback);
    }
    ContentServer::Options options;
    options.root = root_.Path();
    options.host = "0.0.0.0";
    std::string error;
    EXPECT_FALSE(ContentServer(options).Bind(&error));
    EXPECT_NE(error.find("loopback"), std::string::npos);

    // The host is valid again, so the root, a file this time, is the one cause of the second
    // refusal.
    options.host = "127.0.0.1";
    options.root = root_ / "en_android" / "game.json";
    EXPECT_FALSE(ContentServer(options).Bind(&error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);
}

TEST_F(ContentServerTest, StopsWhenStartedAndStoppedAtOnce) {
    // Repeated because a clash between starting and stopping depends on thread timing. The second
    // Stop must be harmless.
    for (int i = 0; i < 20; ++i) {
        ContentServer::Options options;
        options.root = root_.Path();
        ContentServer server(options);
        ASSERT_TRUE(server.Start());
        server.Stop();
        server.Stop();
    }
}

TEST(ContentServerFormat, HttpDates) {
    using std::chrono::seconds;
    using TP = std::chrono::system_clock::time_point;
    EXPECT_EQ(ContentServer::HttpDate(TP(seconds(0))), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(ContentServer::HttpDate(TP(seconds(784111777))), "Sun, 06 Nov 1994 08:49:37 GMT");
    // A leap day, at 12:34:56.
    EXPECT_EQ(ContentServer::HttpDate(TP(seconds(1709210096))), "Thu, 29 Feb 2024 12:34:56 GMT");
    // Any instant gives the fixed-width form "Www, DD Mmm YYYY HH:MM:SS GMT".
    const std::string now = ContentServer::HttpDate(std::chrono::system_clock::now());
    const std::string shape = "Aaa, 00 Aaa 0000 00:00:00 GMT";
    // Must end the test on a mismatch, since the loop indexes both strings by the shape's length
    // of 29.
    ASSERT_EQ(now.size(), shape.size()) << now;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char want = shape[i];
        const char got = now[i];
        // In the shape, 0 stands for a digit, A for a capital and a for a small letter; other
        // characters must match exactly. The casts matter because the ctype functions are
        // undefined for negative char values.
        const bool ok = want == '0' ? std::isdigit(static_cast<unsigned char>(got)) != 0
                        : want == 'A' ? std::isupper(static_cast<unsigned char>(got)) != 0
                        : want == 'a' ? std::islower(static_cast<unsigned char>(got)) != 0
                                      : got == want;
        EXPECT_TRUE(ok) << now << " at " << i;
    }
    EXPECT_EQ(ContentServer::ContentType("a/b/game.json"), "application/json");
    EXPECT_EQ(ContentServer::ContentType("a/pkg.data"), "application/octet-stream");
    EXPECT_EQ(ContentServer::ContentType("a/scene1.se"), "application/octet-stream");
}

}  // namespace
