#pragma once

#include <functional>

#include "support/fake_desktop.h"
#include "terminal/device.h"

namespace support {

/// A terminal device that keeps what it is sent.
class FakeTerminal final : public Telepad::CDevice {
public:
    FakeTerminal() { CreateScreen(240, 160, 8); }
    using CDevice::CreateScreen;

    void Open() override { open = true; }
    void Close() override { open = false; }
    void Beep(int frequencyHz, int durationMs) override {
        tones.push_back({frequencyHz, durationMs});
        onBeep();
    }
    void Flush() override {
        shown = m_Screen.DC();
        onFlush();
    }

    // With `phone` it answers as one.
    [[nodiscard]] bool ShowsMenusNatively() const override { return phone; }
    void ShowMenu(const Telepad::CMenu* menu) override { menus.push_back(menu); }
    [[nodiscard]] bool IsBatteryPowered() const override { return !phone; }
    [[nodiscard]] bool SupportsKeyClick() const override { return !phone; }
    [[nodiscard]] bool SupportsBacklight() const override { return !phone; }

    void SetPowerOffDelay(int minutes) override { powerOffMinutes = minutes; }
    void SetPower(double batteryLevel, bool external) {
        m_BatteryLevel = batteryLevel;
        m_ExternalPower = external;
    }

    bool phone = false;
    bool open = false;
    int powerOffMinutes = -1;
    platform::Canvas shown;
    std::vector<Tone> tones;
    std::function<void()> onBeep = [] {};
    std::function<void()> onFlush = [] {};
    std::vector<const Telepad::CMenu*> menus;
};

}  // namespace support
