#pragma once
// One launch of the game's persistent part (GS, the services, the lobby's openers) over
// fakes that outlive it, so a test can launch twice over one store. The web client is a
// fake unless the test starts the reference services, then the real client talks to them
// over the loopback interface.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/engine/Engine.h"
#include "app/platform/CurlWebClient.h"
#include "core/Log.h"
#include "lobby/LobbyScene.h"
#include "player/GS.h"
#include "services/AnalyticsManager.h"
#include "services/InAppReviewManager.h"
#include "services/ServiceServer.h"
#include "services/Services.h"
#include "support/FakeWebClient.h"
#include "support/TestPlatform.h"

namespace spades::test {

inline constexpr const char* kToday = "2024-05-01";

class ServicesTest : public ::testing::Test {
protected:
    struct Run {
        Engine engine;
        TestPlatform fakes{engine};
        GS* gs = nullptr;
    };

    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override {
        run.reset();
        curl.reset();  // its idle connections would hold the server's stop
        if (server) server->Stop();
        Log::SetQuiet(false);
    }

    // A fresh engine and platform over the fixture's store and settings, GS and the
    // services built, the first frame run (GS's start step).
    GS& Launch() {
        run.reset();
        run = std::make_unique<Run>();
        Platform& p = run->fakes.platform();
        p.prefs = &prefs;
        p.settings = &settings;
        p.web = server || realWeb ? static_cast<WebClient*>(curl.get()) : &fakeWeb;
        run->fakes.device.online = online;
        p.localTime = [] { return LocalDateTime{2024, 5, 1, 9, 30, 0}; };  // kToday
        Scene& persistent = run->engine.Scenes().Persistent();
        run->gs = &persistent.Add<GS>(run->engine, p);
        if (beforeStart) beforeStart(*run->gs);
        LaunchServices(*run->gs);
        LaunchLobby(*run->gs);
        run->engine.Step();
        return *run->gs;
    }

    // Starts the reference services; later launches use the real web client.
    void StartServer(services::ServiceConfig config = {}) {
        server = std::make_unique<services::ServiceServer>(std::move(config));
        ASSERT_TRUE(server->Start());
        settings.Set(SettingKey::kUsageTrackingUrl, server->BaseUrl() + "/");
        settings.Set(SettingKey::kMoreGamesUrl, server->BaseUrl() + "/more");
    }

    // Steps frames (1/60 s on the manual clock) until done() holds or `wallSeconds` of real
    // time went by waiting for the server.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            run->engine.Step();
        }
        return true;
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) run->engine.Step();
    }
    GS& gs() { return *run->gs; }
    TestPlatform& fakes() { return run->fakes; }
    Engine& engine() { return run->engine; }

    MemoryPrefsStore prefs;
    Settings settings;
    bool online = true;
    bool realWeb = false;  // the real client without the reference services
    std::function<void(GS&)> beforeStart;
    FakeWebClient fakeWeb;
    std::unique_ptr<CurlWebClient> curl = std::make_unique<CurlWebClient>();
    std::unique_ptr<services::ServiceServer> server;
    std::unique_ptr<Run> run;
};

}  // namespace spades::test
