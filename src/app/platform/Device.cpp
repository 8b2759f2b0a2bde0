/*
 * Answers the game's questions about the machine it runs on. Names and versions come from the
 * system or from settings, with built-in fallbacks, and the network answer comes from a setting or
 * a cached probe. InternetReachable keeps its last answer and the time of it between calls, which
 * is why it is not const. The two switches are stored here and passed on through optional
 * callbacks.
 */
#include "app/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>

#include "app/platform/Settings.h"
#include "core/Log.h"
#include "core/Version.h"

namespace spades {

bool ProbeNetworkInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // An interface can be listed without an address, so this test must come before the family
        // is read.
        if (!it->ifa_addr) continue;
        const int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if (!(it->ifa_flags & IFF_UP) || !(it->ifa_flags & IFF_RUNNING)) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        found = true;
    }
    freeifaddrs(list);
    return found;
}

HostDevice::HostDevice(const Settings& settings, const Clock& clock) : settings_(settings), clock_(clock) {}

std::string HostDevice::DeviceName() const {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name) != 0 || name[0] == '\0') return "desktop";
    // A truncated name may come back without a terminator, so the last byte is set by hand.
    name[HOST_NAME_MAX] = '\0';
    return name;
}

std::string HostDevice::DeviceModel() const {
    utsname u{};
    if (uname(&u) != 0) return "Desktop";
    return std::string(u.sysname) + " " + u.machine;
}

std::string HostDevice::VersionText() const { return settings_.GetString(SettingKey::kVersion, kVersionText); }

std::string HostDevice::ApplicationIdentifier() const {
    return settings_.GetString(SettingKey::kApplicationIdentifier, "com.cardhaven.spades");
}

bool HostDevice::InternetReachable() {
    const std::string mode = settings_.GetString(SettingKey::kNetworkReachability, "auto");
    if (mode == "on") return true;
    if (mode == "off") return false;
    if (mode != "auto" && !warnedSetting_) {
        warnedSetting_ = true;
        Log::Warning("Setting networkReachability \"" + mode + "\" is not auto, on or off; probing as for auto");
    }
    const Micros now = clock_.Now();
    // Probes on the first call, once the answer is 3 seconds old, or when the clock has stepped
    // back: an answer taken at 10 s serves at 12.9 s and is replaced at 13 s.
    if (!haveProbe_ || now - probedAt_ >= kProbeCacheMicros || now < probedAt_) {
        lastProbe_ = probe ? probe() : false;
        probedAt_ = now;
        haveProbe_ = true;
    }
    return lastProbe_;
}

void HostDevice::SetKeepScreenOn(bool on) {
    keepScreenOn_ = on;
    if (onKeepScreenOn) onKeepScreenOn(on);
}

void HostDevice::SetMultiTouchEnabled(bool enabled) {
    multiTouch_ = enabled;
    if (onMultiTouch) onMultiTouch(enabled);
}

}  // namespace spades
