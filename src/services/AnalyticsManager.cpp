/*
 * Passes game events to the platform's analytics sink and, when a push token arrives, registers
 * the device with the push service. The constructor hooks into GS, but events are dropped until
 * Start has found the sink available and set it up. Start subscribes to messaging only after that,
 * so a failed check turns off events and push registration alike.
 */
#include "services/AnalyticsManager.h"

#include <cctype>
#include <random>

#include "app/engine/Engine.h"
#include "app/platform/Device.h"
#include "app/platform/PrefsStore.h"
#include "app/platform/Settings.h"
#include "core/Log.h"
#include "player/GS.h"

namespace spades {

AnalyticsManager* AnalyticsManager::Inst = nullptr;

namespace {
#ifndef SPADES_ENGINE_VERSION
#define SPADES_ENGINE_VERSION "0"
#endif
constexpr const char* kEngineVersion = SPADES_ENGINE_VERSION;
}  // namespace

AnalyticsManager::AnalyticsManager(GS& gs) : gs_(gs) {
    Inst = this;
    // Without settings the id stays empty, and OnTokenReceived then skips the push service.
    if (gs.platform.settings) pushServiceId = gs.platform.settings->GetString(SettingKey::kPushServiceId);
    gs.onCustomeEvent = [this](std::string_view ename, const nlohmann::ordered_json* obj) {
        CustomeEvents(ename, obj);
    };
}

AnalyticsManager::~AnalyticsManager() {
    // gs_ is a reference and may outlive its object, so the hook is removed only while that GS is
    // still the current one. The hook captures this and must not remain once the manager is gone.
    if (GS::Inst == &gs_) gs_.onCustomeEvent = nullptr;
    if (Inst == this) Inst = nullptr;
}

void AnalyticsManager::Start() {
    if (started_) return;
    started_ = true;
    // A missing sink counts as Unavailable, so the early return below also guards
    // InitializeAnalytics, which uses the sink without a null test.
    AnalyticsSink* sink = gs_.platform.analytics;
    // 1.
    dependencyStatus = sink ? sink->CheckDependencies() : AnalyticsStatus::Unavailable;
    // 2. and 3.
    if (*dependencyStatus != AnalyticsStatus::Available) {
        Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                   AnalyticsStatusName(*dependencyStatus));
        return;
    }
    InitializeAnalytics();
    if (CloudMessaging* messaging = gs_.platform.messaging) {
        messaging->Subscribe([this](const std::string& s, const std::string& t) { OnTokenReceived(s, t); },
                             [this](const std::string& s, const std::string& m) { OnMessageReceived(s, m); });
    }
}

// Returns the stored id if it has 32 characters; an absent one or one of another length is
// replaced. Saving it at once keeps the user id the same in later runs.
std::string AnalyticsManager::DeviceUniqueId() {
    std::string id = gs_.prefs.GetString(kDeviceIdKey, "");
    if (id.size() == 32) return id;
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device rd;
    id.clear();
    // The low four bits pick one hex digit: 0x2B & 15 is 11, which gives 'b'. 32 digits make 128
    // bits.
    for (int i = 0; i < 32; ++i) id += kHex[rd() & 15];
    gs_.prefs.SetString(kDeviceIdKey, id);
    gs_.prefs.Save();
    return id;
}

void AnalyticsManager::InitializeAnalytics() {
    AnalyticsSink& sink = *gs_.platform.analytics;
    Log::Message("Enabling data collection.");
    sink.SetCollectionEnabled(true);
    const std::string method = gs_.platform.settings ? gs_.platform.settings->GetString(SettingKey::kSignUpMethod) : "";
    sink.SetUserProperty(kSignUpMethodProperty, method);
    sink.SetUserId(DeviceUniqueId());
    sink.SetSessionTimeout(kSessionTimeoutSeconds);
    // Set last, because it opens the gate in CustomeEvents: no event goes out before the user id
    // and session timeout are set.
    analyticsInitialized = true;
}

void AnalyticsManager::OnTokenReceived(const std::string& sender, const std::string&) {
    // The token itself stays out of every log.
    Log::Message("Received Registration Token from " + sender);
    if (pushServiceId.empty() || !gs_.platform.push) return;
    PushService& push = *gs_.platform.push;
    // Init comes before the tags so that they go to a service that knows its id. Without device
    // facts the name and model are sent as empty strings.
    push.Init(pushServiceId);
    DeviceFacts* device = gs_.platform.device;
    push.SendTag("appVersion", gs_.VersionText());
    push.SendTag("deviceName", device ? device->DeviceName() : "");
    push.SendTag("deviceModel", device ? device->DeviceModel() : "");
    push.SendTag("engineVersion", kEngineVersion);
}

void AnalyticsManager::OnMessageReceived(const std::string& sender, const std::string&) {
    Log::Message("Received a new message from: " + sender);
}

void AnalyticsManager::CustomeEvents(std::string_view ename, const nlohmann::ordered_json* obj) {
    // 1. and 2.
    if (!gs_.internetAvail || !analyticsInitialized || !gs_.platform.analytics) return;
    nlohmann::json params = nlohmann::json::object();
    // The whole object is sent as one string under "data": {"a":1} becomes {"data":"{\"a\":1}"}. A
    // null, empty or non-object argument sends the event with no parameters.
    if (obj && obj->is_object() && !obj->empty()) params["data"] = obj->dump();
    gs_.platform.analytics->LogEvent(ename, params);
}

// Changes only a to z, whatever the locale: "play2" gives "PLAY2", and the bytes of non-ASCII
// UTF-8 letters stay as they are.
std::string AnalyticsManager::UpperInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Can be called before a manager exists or after it has gone; the event is then dropped.
void AnalyticsManager::LobbyButton(std::string_view command) {
    if (Inst) Inst->CustomeEvents(UpperInvariant(command));
}

void AnalyticsManager::MoreGames() {
    if (Inst) Inst->CustomeEvents("MoreGames");
}

}  // namespace spades
