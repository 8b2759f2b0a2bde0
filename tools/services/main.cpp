// spades-services: the reference usage-tracking and more-games services.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/ServiceServer.h"

namespace {

// Signal handlers get no context argument, so OnSignal reaches the server through this pointer. It
// is null until main has built the server, which is why the handler tests it first.
spades::services::ServiceServer* gServer = nullptr;

void OnSignal(int) {
    if (gServer) gServer->Stop();
}

const char* kUsage =
    "usage: spades-services [options]\n"
    "  --host ADDRESS      address to listen on (default 127.0.0.1)\n"
    "  --port N            port (default 8080; 0 picks a free one)\n"
    "  --db FILE           SQLite file of the tracking records (default spades-services.db)\n"
    "  --more-games FILE   the more-games list (default: the shipped moregames.json)\n"
    "  --files DIR         folder served under /files (default: the shipped one, with icons/)\n"
    "  --token TEXT        the more-games token clients must send (default: any)\n"
    "  --location CODE     the location count queries assign (default: none)\n"
    "  --quiet             no line per request\n";

}  // namespace

int main(int argc, char** argv) {
    // Values set here are the tool's defaults; fields left alone keep those of ServiceConfig.
    // Options are applied in order, so a repeated one ends with its last value.
    spades::services::ServiceConfig config;
    config.port = 8080;
    config.database = "spades-services.db";
    config.logRequests = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read a
        // value as an option: for "--port 9000" i goes from 1 to 2 here and to 3 by the loop. With
        // nothing left, i still names the option for the message and the tool exits with 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "spades-services: %s needs a value\n%s", argv[i], kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--host")
            config.host = value();
        else if (arg == "--port")
            config.port = std::atoi(value());
        else if (arg == "--db")
            config.database = value();
        else if (arg == "--more-games")
            config.moreGamesFile = value();
        else if (arg == "--files")
            config.filesDir = value();
        else if (arg == "--token")
            config.token = value();
        else if (arg == "--location")
            config.assignLocation = value();
        else if (arg == "--quiet")
            config.logRequests = false;
        else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "spades-services: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    spades::services::ServiceServer server(config);
    // Set before the handlers are installed, so neither signal can reach OnSignal while the
    // pointer is null.
    gServer = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (!server.Run()) {
        std::fprintf(stderr, "spades-services: cannot listen on %s:%d\n", config.host.c_str(), config.port);
        return 1;
    }
    return 0;
}
