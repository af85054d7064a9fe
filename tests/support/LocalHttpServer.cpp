#include "tests/support/LocalHttpServer.h"

#include <chrono>

namespace test {

LocalHttpServer::~LocalHttpServer() { Stop(); }

bool LocalHttpServer::Start() {
    if (thread_.joinable()) return true;
    // Every answer ends its connection. A kept-alive connection that a client outliving the server
    // still holds would make the stop wait out the server's keep-alive time (5 s).
    server_.set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& res) { res.set_header("Connection", "close"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    WaitUntilRunning();
    return server_.is_running();
}

void LocalHttpServer::WaitUntilRunning() {
    // stop() is a no-op until the accept loop runs, so it must be running first (bounded wait).
    for (int i = 0; i < 2500 && !server_.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void LocalHttpServer::Stop() {
    if (!thread_.joinable()) return;
    WaitUntilRunning();
    server_.stop();
    thread_.join();
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace test
