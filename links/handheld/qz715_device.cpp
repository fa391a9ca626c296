#include "links/handheld/qz715_device.h"

#include "links/handheld/csr_connection.h"
#include "links/handheld/errors.h"
#include "links/handheld/socket_connection.h"

namespace Telepad {
namespace {

using namespace handheld;

/// This hardware reports its charger's voltage with every key.
constexpr int kHardwareWithChargerSense = 2;
constexpr int kChargerThresholdMv = 4100;
constexpr unsigned kSecondsPerMinute = 60;

}  // namespace

CQZ715Device::CQZ715Device(std::string adapterName) : m_AdapterName(std::move(adapterName)) {
    CreateScreen(kScreenWidth, kScreenHeight, 1);
}

CQZ715Device::~CQZ715Device() {
    CQZ715Device::Close();
}

void CQZ715Device::Open() {
    Close();
    try {
        if (!OpenLink(std::make_unique<ubt::CSocketConnection>()) &&
            !OpenLink(std::make_unique<ubt::CCSRConnection>()))
            throw ubt::no_dongle_error();
        m_Versions.ZMarker = false;
        m_Link->Connect(m_DeviceNumber);
    } catch (...) {
        Close();
        throw;
    }
}

bool CQZ715Device::OpenLink(std::unique_ptr<ubt::CConnection> link) {
    Close();
    m_Exchange = std::make_unique<CExchange>(*link, std::bind_front(&CQZ715Device::OnEvent, this));
    m_Link = std::move(link);
    return m_Link->Open(*m_Exchange, m_AdapterName);
}

void CQZ715Device::Close() {
    if (!m_Link)
        return;
    // A thread of each may be waiting inside the other, so both are woken before either goes.
    m_Exchange->Stop();
    m_Link->Close();
    m_Exchange.reset();
    m_Link->BeforeDelete();
    m_Link.reset();
}

std::list<ubt::CDeviceNumber> CQZ715Device::ListDevices() {
    if (!m_Link)
        return {};
    m_Exchange->Stop();
    return m_Link->ListDevices();
}

void CQZ715Device::Beep(int frequencyHz, int durationMs) {
    Send(EncodeCommand(HH_CMD_BEEP, frequencyHz, durationMs));
}

void CQZ715Device::Flush() {
    if (m_Exchange)
        m_Exchange->PostScreen(ScreenImage(m_Screen.DC()));
}

void CQZ715Device::SetKeyClick(bool on) {
    m_KeyClick = on;
    if (IsGreeted())
        SendKeyClick();
}

void CQZ715Device::SetPowerOffDelay(int minutes) {
    m_PowerOffMinutes = minutes;
    if (IsGreeted())
        SendPowerOffDelay();
}

void CQZ715Device::SetBacklight(int offDelaySeconds, int displayLevel, int keyboardLevel) {
    m_BacklightSeconds = offDelaySeconds;
    m_DisplayLevel = displayLevel;
    m_KeyboardLevel = keyboardLevel;
    if (IsGreeted())
        SendBacklight();
}

void CQZ715Device::PowerOff() {
    if (IsGreeted())
        SendPowerOff();
}

void CQZ715Device::OnEvent(const EVENT& event, CExchange::Call call) {
    switch (event.Id) {
    case HH_EVT_HELLO:
        if (m_Exchange->AcceptGreeting(call))
            OnHello(event);
        break;
    case HH_EVT_VERSION:
        m_Exchange->AcceptGreeting(call);
        Record(event);
        break;
    case HH_EVT_KEY:
        OnKey(event);
        break;
    case HH_EVT_FRAME_ACK:
    case HH_EVT_BATTERY:
        Record(event);
        break;
    case HH_EVT_EXTERNAL_POWER:
        m_ExternalPower = event.ExternalPower;
        break;
    case HH_EVT_REDRAW:
        Redraw();
        break;
    }
}

void CQZ715Device::OnHello(const EVENT& hello) {
    Record(hello);
    SendPowerOffDelay();
    SendBacklight();
    SendKeyClick();
    m_Exchange->ReleaseFrame();
    Redraw();
}

void CQZ715Device::OnKey(const EVENT& press) {
    Record(press);
    if (m_Versions.Hardware == kHardwareWithChargerSense)
        m_ExternalPower = press.ChargerMv > kChargerThresholdMv;
    if (press.Key != kPowerKey)
        OnKeyPress(TranslateKey(press.Key));
    else if (std::exchange(m_PowerOffArmed, false))
        PowerOff();
    else
        Redraw();
}

void CQZ715Device::Record(const EVENT& event) {
    if (event.BatteryMv)
        m_BatteryLevel = BatteryLevelOf(*event.BatteryMv);
    if (const auto& versions = event.Versions)
        m_Versions = {versions->Firmware, versions->Hardware, versions->ZMarker || m_Versions.ZMarker};
}

void CQZ715Device::Send(ubt::Bytes command) {
    if (m_Exchange)
        m_Exchange->PostCommand(std::move(command));
}

void CQZ715Device::SendPowerOffDelay() {
    Send(EncodeCommand(HH_CMD_POWER_OFF_DELAY, m_PowerOffMinutes * kSecondsPerMinute));
}

void CQZ715Device::SendKeyClick() {
    Send(EncodeCommand(HH_CMD_KEY_CLICK, m_KeyClick ? 1 : 0));
}

void CQZ715Device::SendBacklight() {
    Send(EncodeCommand(HH_CMD_BACKLIGHT, m_BacklightSeconds, m_DisplayLevel, m_KeyboardLevel));
}

void CQZ715Device::SendPowerOff() {
    Send(EncodeCommand(HH_CMD_POWER_OFF));
}

}  // namespace Telepad
