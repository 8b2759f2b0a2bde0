// What the web client costs a frame: one Poll() with transfers outstanding against a
// server that accepts and never answers, and with none at all.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "app/platform/CurlWebClient.h"
#include "core/Log.h"

namespace {

// A listening socket nobody reads from: connections complete, answers never come.
struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 256) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~SilentServer() {
        if (fd >= 0) ::close(fd);
    }
};

void BM_PollWithPendingTransfers(benchmark::State& state) {
    spades::Log::SetQuiet(true);
    SilentServer silent;
    spades::CurlWebClient web;
    std::vector<spades::WebCall> calls;
    for (int i = 0; i < state.range(0); ++i) {
        spades::WebRequest r;
        r.url = "http://127.0.0.1:" + std::to_string(silent.port) + "/spades/count";
        r.totalTimeoutSeconds = 600;
        calls.push_back(web.Send(r));
    }
    for (int i = 0; i < 20; ++i) web.Poll();  // past the connects
    for (auto _ : state) web.Poll();
    state.counters["pending"] = double(web.ActiveCount());
}
BENCHMARK(BM_PollWithPendingTransfers)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
