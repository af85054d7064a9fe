#pragma once

#include <httplib.h>

#include <string>
#include <string_view>
#include <thread>

namespace test {

// An HTTP server on 127.0.0.1 and a free port, served from a background thread.
// Register handlers through server() before Start(); the server stops on destruction.
class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }

    // Binds and starts serving; false when no port could be bound or the server did not come up.
    bool Start();
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string Url(std::string_view path = "/") const;

private:
    void WaitUntilRunning();

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace test
