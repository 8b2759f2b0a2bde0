#pragma once
// Our desktop stand-in for a rewarded-video network: starting and loading take a set real
// time, a load gets a video at a set fill rate, and a shown video is the game's own
// full-screen sponsor card with a countdown (VideoAdScreen). Every behaviour is a
// setting, so each path of the adapters above it can be seen without code changes:
//   <prefix>Enabled (bool), <prefix>Fill (0..1), <prefix>LoadSeconds,
//   <prefix>Failure ("none", "init", "load" or "show": that step always fails),
//   adVideoSeconds (the video's length).
#include <functional>
#include <string>
#include <string_view>

#include "app/engine/Node.h"

namespace spades {

class GS;
class Settings;

struct AdNetworkSettings {
    bool enabled = true;
    double fill = 1.0;
    double loadSeconds = 1.0;
    std::string failure = "none";
    double videoSeconds = 5.0;

    // Values out of range read as the nearest valid one, with a log line.
    static AdNetworkSettings Read(const Settings* settings, std::string_view prefix, double defaultLoad);
};

class AdNetworkSim {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;

    AdNetworkSim(GS& gs, std::string name, AdNetworkSettings settings);
    ~AdNetworkSim();
    AdNetworkSim(const AdNetworkSim&) = delete;
    AdNetworkSim& operator=(const AdNetworkSim&) = delete;

    const std::string& Name() const { return name_; }
    const AdNetworkSettings& Config() const { return settings_; }

    void Initialize(Done done);
    // One load at a time; a load asked for while one runs reports when that one ends.
    void Load(Done done);
    bool Loading() const { return loading_; }
    bool HasVideo() const { return hasVideo_; }
    void DestroyVideo() { hasVideo_ = false; }

    // Plays the held video. earned: the countdown reached its end; closed(watched): the
    // user closed the screen. False (and error set) when nothing could be shown.
    bool Show(std::function<void()> earned, std::function<void(bool watched)> closed, std::string& error);
    bool Showing() const;

private:
    GS& gs_;
    std::string name_;
    AdNetworkSettings settings_;
    NodeRef<Node> owner_;
    std::vector<Done> loadWaiters_;
    bool loading_ = false;
    bool hasVideo_ = false;
    NodeRef<Node> screen_;
};

}  // namespace spades
