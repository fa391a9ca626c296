#pragma once

#include "links/handheld/exchange.h"
#include "terminal/device.h"
#include "terminal/remote_device.h"

namespace Telepad {

/// The Bluetooth handheld. Nothing but ListDevices waits for it.
class CQZ715Device final : public CDevice, public CBluetoothDevice {
public:
    /// The name picks the USB adapter; see ubt::ParseAdapterName.
    explicit CQZ715Device(std::string adapterName);
    ~CQZ715Device() override;

    /// Closes first. Takes the system's radio or else a USB adapter; with neither it throws
    /// ubt::no_dongle_error and stays closed. The connection comes up later.
    void Open() override;
    void Close() override;
    void Beep(int frequencyHz, int durationMs) override;
    /// Does nothing until the handheld has greeted. While a frame is unacknowledged, the newest one waits.
    void Flush() override;

    // Stored, and sent now or with the next greeting.
    void SetKeyClick(bool on) override;
    void SetPowerOffDelay(int minutes) override;
    void SetBacklight(int offDelaySeconds, int displayLevel, int keyboardLevel) override;
    /// Minutes.
    [[nodiscard]] int PowerOffDelay() const { return m_PowerOffMinutes; }
    /// Seconds.
    [[nodiscard]] int BacklightOffDelay() const { return m_BacklightSeconds; }

    void SetDeviceNumber(const std::string& number) override { m_DeviceNumber = number; }
    std::list<ubt::CDeviceNumber> ListDevices() override;

    /// Switches a handheld off that has greeted.
    void PowerOff();
    /// While armed, the next press of the power key does so.
    void ArmPowerOff(bool armed) { m_PowerOffArmed = armed; }
    /// A greeting since Open has carried the marker 'Z'.
    [[nodiscard]] bool HasZMarker() const { return m_Versions.ZMarker; }

private:
    bool OpenLink(std::unique_ptr<ubt::CConnection> link);
    [[nodiscard]] bool IsGreeted() const { return m_Exchange && m_Exchange->IsGreeted(); }

    void OnEvent(const handheld::EVENT& event, handheld::CExchange::Call call);
    void OnHello(const handheld::EVENT& hello);
    void OnKey(const handheld::EVENT& press);
    void Record(const handheld::EVENT& event);

    void Send(ubt::Bytes command);
    void SendPowerOffDelay();
    void SendKeyClick();
    void SendBacklight();
    void SendPowerOff();

    const std::string m_AdapterName;
    std::string m_DeviceNumber;
    // Both are there while the device is open.
    std::unique_ptr<ubt::CConnection> m_Link;
    std::unique_ptr<handheld::CExchange> m_Exchange;

    int m_PowerOffMinutes = 15;
    int m_BacklightSeconds = 20;
    int m_DisplayLevel = 0x4000;
    int m_KeyboardLevel = 0x4000;
    bool m_KeyClick = true;
    handheld::VERSIONS m_Versions;
    bool m_PowerOffArmed = false;
};

}  // namespace Telepad
