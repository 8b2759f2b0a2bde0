/*
 * Simulates a rewarded-video network with timers on a node in the engine's persistent layer. The
 * settings, clamped as they are read, fix how long a load takes, how often it finds a video and
 * which step fails. Initialize and Load answer later through callbacks, while Show answers at once
 * and hands the earned and closed callbacks to a VideoAdScreen. A successful load sets hasVideo_
 * and Show uses it up, so another Load must succeed before the next Show.
 */
#include "services/AdNetworkSim.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Engine.h"
#include "app/platform/Settings.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "player/GS.h"
#include "services/VideoAdScreen.h"

namespace spades {

namespace {
constexpr double kInitSeconds = 0.3;
constexpr double kMaxLoadSeconds = 60;
constexpr double kMinVideoSeconds = 1, kMaxVideoSeconds = 60;

// NaN and both infinities fall back to lo, not to the nearest bound: with bounds 0 and 1, a value
// of 1.5 becomes 1, but infinity becomes 0.
double ClampSetting(const std::string& key, double value, double lo, double hi) {
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    const double fixed = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    Log::Warning("Setting " + key + " is out of range; using " + std::to_string(fixed));
    return fixed;
}
}  // namespace

AdNetworkSettings AdNetworkSettings::Read(const Settings* settings, std::string_view prefix, double defaultLoad) {
    AdNetworkSettings s;
    s.loadSeconds = defaultLoad;
    if (!settings) return s;
    const std::string p(prefix);
    s.enabled = settings->GetBool(p + "Enabled", true);
    s.fill = ClampSetting(p + "Fill", settings->GetDouble(p + "Fill", 1.0), 0, 1);
    s.loadSeconds =
        ClampSetting(p + "LoadSeconds", settings->GetDouble(p + "LoadSeconds", defaultLoad), 0, kMaxLoadSeconds);
    s.failure = settings->GetString(p + "Failure", "none");
    if (s.failure != "none" && s.failure != "init" && s.failure != "load" && s.failure != "show") {
        Log::Warning("Setting " + p + "Failure \"" + s.failure + "\" is not none, init, load or show; using none");
        s.failure = "none";
    }
    s.videoSeconds =
        ClampSetting("adVideoSeconds", settings->GetDouble("adVideoSeconds", 5.0), kMinVideoSeconds, kMaxVideoSeconds);
    return s;
}

AdNetworkSim::AdNetworkSim(GS& gs, std::string name, AdNetworkSettings settings)
    : gs_(gs), name_(std::move(name)), settings_(std::move(settings)) {
    owner_ = &gs.engine.PersistentLayer().Add<Node>("AdNetwork " + name_);
}

AdNetworkSim::~AdNetworkSim() {
    // The delayed callbacks capture this, so the node that carries them must not outlive the
    // object.
    if (Node* n = owner_.Get(); n && !n->IsDestroyQueued()) n->Destroy();
}

void AdNetworkSim::Initialize(Done done) {
    Node* owner = owner_.Get();
    if (!owner) return;
    owner->Invoke(
        "init", kInitSeconds,
        [this, done = std::move(done)] {
            if (settings_.failure == "init")
                done(false, "network unreachable");
            else
                done(true, {});
        },
        true);
}

void AdNetworkSim::Load(Done done) {
    // The waiter is queued before the loading_ check, so a call made during a running load is
    // answered by that load and starts no second timer.
    if (done) loadWaiters_.push_back(std::move(done));
    if (loading_) return;
    Node* owner = owner_.Get();
    if (!owner) return;
    loading_ = true;
    hasVideo_ = false;
    owner->Invoke(
        "load", settings_.loadSeconds,
        [this] {
            loading_ = false;
            std::string error;
            if (settings_.failure == "load")
                error = "internal error";
            else if (RandomReal(0, 1, *gs_.platform.random) >= settings_.fill || settings_.fill <= 0)
                error = "no fill";
            hasVideo_ = error.empty();
            // The list is emptied before the callbacks run, because one of them may call Load
            // again and add to loadWaiters_ during the loop.
            auto waiters = std::move(loadWaiters_);
            loadWaiters_.clear();
            for (auto& w : waiters) w(hasVideo_, error);
        },
        true);
}

bool AdNetworkSim::Showing() const { return screen_.Get() != nullptr; }

bool AdNetworkSim::Show(std::function<void()> earned, std::function<void(bool watched)> closed, std::string& error) {
    if (!hasVideo_) {
        error = "no video loaded";
        return false;
    }
    if (Showing()) {
        error = "a video is already showing";
        return false;
    }
    hasVideo_ = false;  // a video plays once
    // hasVideo_ is already cleared here, so a failed opening costs the video too and the caller
    // has to load again.
    if (settings_.failure == "show") {
        error = "the video could not be opened";
        return false;
    }
    VideoAdScreen& screen = gs_.engine.PersistentLayer().Add<VideoAdScreen>(gs_, name_, settings_.videoSeconds,
                                                                            std::move(earned), std::move(closed));
    screen_ = &screen;
    return true;
}

}  // namespace spades
