#pragma once
// Facts about the machine the game runs on, and the two switches the game sets at start.
#include <functional>
#include <string>

#include "app/engine/Time.h"

namespace spades {

class Settings;

struct ScreenSize {
    int width = 1280;
    int height = 720;
};

class DeviceFacts {
public:
    virtual ~DeviceFacts() = default;
    virtual std::string DeviceName() const = 0;
    virtual std::string DeviceModel() const { return "Desktop"; }
    virtual std::string VersionText() const = 0;
    virtual std::string ApplicationIdentifier() const = 0;
    virtual bool InternetReachable() = 0;
    virtual ScreenSize Screen() const = 0;
    virtual void SetKeepScreenOn(bool on) = 0;
    virtual void SetMultiTouchEnabled(bool enabled) = 0;
};

// Whether any interface other than loopback is up and has an address.
bool ProbeNetworkInterfaces();

// This machine: host name, settings, a real network probe behind "auto".
class HostDevice final : public DeviceFacts {
public:
    // `clock` paces the probe's cache (real time); both must outlive the device.
    HostDevice(const Settings& settings, const Clock& clock);

    std::string DeviceName() const override;
    std::string DeviceModel() const override;
    std::string VersionText() const override;
    std::string ApplicationIdentifier() const override;
    bool InternetReachable() override;
    ScreenSize Screen() const override { return screen_; }
    void SetKeepScreenOn(bool on) override;
    void SetMultiTouchEnabled(bool enabled) override;

    // The shell reports the window's size and applies the switches.
    void SetScreen(ScreenSize size) { screen_ = size; }
    std::function<void(bool)> onKeepScreenOn;
    std::function<void(bool)> onMultiTouch;
    bool keepScreenOn() const { return keepScreenOn_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    // Replaces the interface probe (tests).
    std::function<bool()> probe = ProbeNetworkInterfaces;

    // A probe answer is reused for this long; the probe is cheap but runs per frame at worst.
    static constexpr Micros kProbeCacheMicros = 3 * kMicrosPerSecond;

private:
    const Settings& settings_;
    const Clock& clock_;
    ScreenSize screen_;
    bool keepScreenOn_ = false;
    bool multiTouch_ = true;
    bool haveProbe_ = false;
    bool lastProbe_ = false;
    Micros probedAt_ = 0;
    bool warnedSetting_ = false;
};

}  // namespace spades
