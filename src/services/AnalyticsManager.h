#pragma once
// AnalyticsManager: our analytics service switched on and identified at start, every
// named event of the game, and the cloud-messaging and push registration beside it.
// Events are dropped while the device is offline or before the readiness check has
// answered. It plugs into GS.CustomeEvents, so GS's own launch event goes through here.
//
// Lobby buttons: a command sent through DashboardUI::OnDashboardBtnClick is logged there
// (LobbyButton); a lobby button handled anywhere else calls its named function below
// after its action.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/engine/Scene.h"
#include "app/platform/Analytics.h"

namespace spades {

class GS;

class AnalyticsManager final : public SceneObject {
public:
    static AnalyticsManager* Inst;

    explicit AnalyticsManager(GS& gs);
    ~AnalyticsManager() override;
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    // The readiness check; runs once (the launch calls it before GS starts).
    void Start() override;
    void InitializeAnalytics();
    void OnTokenReceived(const std::string& sender, const std::string& token);
    void OnMessageReceived(const std::string& sender, const std::string& message);
    // One event; a null or empty obj logs it without parameters, else with "data" = obj
    // as compact JSON text.
    void CustomeEvents(std::string_view ename, const nlohmann::ordered_json* obj = nullptr);

    // A lobby command's event: the command in upper case ("quest" -> "QUEST").
    static void LobbyButton(std::string_view command);
    static void Quest() { LobbyButton("quest"); }
    static void Profile() { LobbyButton("profile"); }
    static void Setting() { LobbyButton("setting"); }
    static void Leaderboard() { LobbyButton("leaderboard"); }
    static void Rules() { LobbyButton("rules"); }
    static void Bonus() { LobbyButton("bonus"); }
    static void Share() { LobbyButton("share"); }
    static void Rate() { LobbyButton("rate"); }
    static void MoreGame() { LobbyButton("moregame"); }
    static void FreeChip() { LobbyButton("freechip"); }
    // The more-games screen opened.
    static void MoreGames();
    static std::string UpperInvariant(std::string_view text);

    // Unset until the readiness check has answered (reads as unavailable).
    std::optional<AnalyticsStatus> dependencyStatus;
    bool analyticsInitialized = false;
    std::string pushServiceId;

    static constexpr int64_t kSessionTimeoutSeconds = 30 * 60;
    static constexpr const char* kDeviceIdKey = "analyticsDeviceId";
    static constexpr const char* kSignUpMethodProperty = "sign_up_method";

private:
    std::string DeviceUniqueId();
    GS& gs_;
    bool started_ = false;
};

}  // namespace spades
