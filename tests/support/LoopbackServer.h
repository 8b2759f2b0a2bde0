#pragma once
// A real HTTP server on 127.0.0.1 and a free port, on its own thread, for the tests of the
// web clients. Routes are added before Start(); every request is recorded in order.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spades::test {

class LoopbackServer {
public:
    struct Seen {
        std::string method;
        std::string target;  // path and query as sent, still escaped
        std::string body;
        std::string contentType;
    };

    httplib::Server server;

    LoopbackServer() {
        server.set_keep_alive_max_count(1);  // one request per connection: Stop never waits on an idle one
        // Recorded before the handler runs, so a client that has its answer finds it here.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            seen_.push_back({req.method, req.target, req.body, req.get_header_value("Content-Type")});
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    ~LoopbackServer() { Stop(); }

    // Binds a free port; false when the machine has no loopback.
    bool Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // A stop before the accept loop runs would be missed and the join would hang.
        while (!server.is_running()) std::this_thread::yield();
        return true;
    }
    void Stop() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // The requests seen so far, in arrival order.
    std::vector<Seen> Requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// A port on 127.0.0.1 that refuses connections: bound once, then closed.
inline int RefusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace spades::test
