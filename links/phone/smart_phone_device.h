#pragma once

#include <memory>

#include "links/phone/link.h"
#include "terminal/device.h"
#include "terminal/remote_device.h"

namespace Telepad {

namespace phone {
class CBroadcastThread;
class CServer;
}  // namespace phone

/// A phone on the local network as the terminal. This is the protocol's state machine, and like every device
/// it lives on the host's thread; the sockets and their threads are in what Open starts.
///
/// A flush lends the screen itself to the link, which gives it back with the phone's acknowledgement, so the
/// host's thread neither copies nor encodes a screen, nor makes or frees one, whatever the size that the
/// phone asks for. Until then the drawing lands on a stand-in, and the acknowledgement brings the redraw. A
/// frame that cannot be encoded, or a phone that leaves, gives the screen back as it is.
///
/// The screen keeps the size and depth that the last phone asked for.
class CSmartPhoneDevice final : public CDevice, public CNetworkDevice, public phone::CLinkSink {
public:
    CSmartPhoneDevice();
    ~CSmartPhoneDevice() override;

    /// A decimal number from 1 to 65534: discovery takes the UDP port above it.
    void SetPort(const std::string& port) override { m_Port = port; }
    /// Closes first. Throws osl::io_error, and is closed then.
    void Open() override;
    void Close() override;

    // Without a phone these three do nothing.
    void Beep(int frequencyHz, int durationMs) override;
    void ShowMenu(const CMenu* menu) override;
    /// Sends the menu again only when the phone shows it otherwise.
    void RefreshMenu(const CMenu& menu) override;
    void Flush() override;

    [[nodiscard]] bool IsScreenLent() const override { return m_ScreenLent; }
    [[nodiscard]] bool ShowsMenusNatively() const override { return true; }
    [[nodiscard]] bool IsBatteryPowered() const override { return false; }
    [[nodiscard]] bool SupportsKeyClick() const override { return false; }
    [[nodiscard]] bool SupportsPowerOffDelay() const override { return false; }
    [[nodiscard]] bool SupportsBacklight() const override { return false; }

    void OnConnected(phone::CLink& link) override;
    /// An error in the terminal ends the connection.
    void OnMessage(phone::INCOMING& incoming) override;
    void OnFrameLost(osl::CBitmap& screen) override;
    void OnDisconnected(osl::CBitmap& screen) override;

private:
    void Dispatch(phone::INCOMING& incoming);
    void OnHello(const phone::HELLO& hello, phone::INCOMING& incoming);
    void OnFrameAck(osl::CBitmap& encoded);
    /// `afterUnseenMenu`: the phone may have picked on another menu than the last one sent.
    void OnMenuItem(int index, bool afterUnseenMenu);
    void OnListValue(int index, int value, bool afterUnseenMenu);
    /// When the screen is lent and the link gives it back otherwise than with an acknowledgement.
    void TakeBack(osl::CBitmap& screen);
    /// Puts the screen in place of the stand-in, which is kept for the next frame.
    void EndLending(osl::CBitmap screen);

    [[nodiscard]] CMenu* CurrentMenu() const;
    /// Of the current menu. Null when there is no such item.
    [[nodiscard]] CMenuItem* ItemAt(int index) const;
    void Send(phone::Bytes message);
    void SendMenu(phone::Bytes message);

    std::string m_Port = "27027";
    const std::wstring m_ComputerName;
    std::unique_ptr<phone::CServer> m_Server;
    std::unique_ptr<phone::CBroadcastThread> m_BroadcastThread;

    phone::CLink* m_Phone = nullptr;
    /// Until the acknowledgement; m_Screen is a stand-in meanwhile.
    bool m_ScreenLent = false;
    /// What m_Screen is while the screen is lent, kept from frame to frame.
    osl::CBitmap m_StandIn;
    bool m_FrameInFlight = false;
    /// A flush came while a frame was in flight.
    bool m_ScreenChanged = false;
    /// What the phone shows of menus, as far as the tester can know: the last menu or hide sent, or the menu
    /// as a pick on the phone left it; empty when that is not known. It decides only whether a menu need be
    /// sent again, never what is sent.
    phone::Bytes m_MenuOnPhone;
};

}  // namespace Telepad
