#include "links/phone/smart_phone_device.h"

#include <charconv>
#include <system_error>
#include <utility>

#include "links/phone/discovery.h"
#include "links/phone/server.h"
#include "platform/report.h"
#include "platform/unicode.h"
#include "terminal/menu.h"
#include "terminal/terminal.h"

namespace Telepad {
namespace {

std::uint16_t ParsePort(std::string_view text) {
    std::uint16_t port = 0;
    const char* const end = text.data() + text.size();
    // A number out of range leaves the 0.
    if (std::from_chars(text.data(), end, port).ptr != end || port == 0 || port == UINT16_MAX)
        throw osl::io_error("CSmartPhoneDevice::Open - getaddrinfo failed");
    return port;
}

template <typename Socket>
Socket MakeSocket(const char* failure) {
    try {
        return Socket();
    } catch (const std::system_error&) {
        throw osl::io_error(failure);
    }
}

platform::TcpListener OpenListenSocket(std::uint16_t port) {
    auto socket = MakeSocket<platform::TcpListener>("CSmartPhoneDevice::Open - socket failed");
    if (!socket.Listen(port))
        throw osl::io_error("CSmartPhoneDevice::Open - bind failed");
    return socket;
}

platform::UdpSocket OpenBroadcastSocket(std::uint16_t port) {
    // Hosts may match these texts, so the back-quote stays.
    auto socket = MakeSocket<platform::UdpSocket>("CSmartPhone`Device::Open - broadcast socket failed");
    if (!socket.Bind(port))
        throw osl::io_error("CSmartPhoneDevice::Open - broadcast socket bind failed");
    return socket;
}

bool HasPngForm(const osl::CBitmap& screen) {
    return screen.BitsPerPixel() == 8 || screen.BitsPerPixel() == 24;
}

}  // namespace

CSmartPhoneDevice::CSmartPhoneDevice() : m_ComputerName(platform::ToWide(platform::ComputerName())) {
    CreateScreen(240, 160, 1);
}

CSmartPhoneDevice::~CSmartPhoneDevice() {
    Close();
}

void CSmartPhoneDevice::Open() {
    Close();
    const std::uint16_t port = ParsePort(m_Port);
    auto server = std::make_unique<phone::CServer>(OpenListenSocket(port), *this);
    m_BroadcastThread = std::make_unique<phone::CBroadcastThread>(
        OpenBroadcastSocket(static_cast<std::uint16_t>(port + 1)), m_ComputerName);
    m_Server = std::move(server);
}

void CSmartPhoneDevice::Close() {
    m_Phone = nullptr;
    m_BroadcastThread.reset();
    if (m_Server) {
        osl::CBitmap screen = m_Server->Stop();
        TakeBack(screen);
    }
    m_Server.reset();
}

void CSmartPhoneDevice::Beep(int frequencyHz, int durationMs) {
    Send(phone::EncodeBeep(frequencyHz, durationMs));
}

void CSmartPhoneDevice::ShowMenu(const CMenu* menu) {
    SendMenu(menu ? phone::EncodeMenu(*menu) : phone::EncodeHideMenu());
}

void CSmartPhoneDevice::RefreshMenu(const CMenu& menu) {
    if (phone::Bytes message = phone::EncodeMenu(menu); message != m_MenuOnPhone)
        SendMenu(std::move(message));
}

void CSmartPhoneDevice::SendMenu(phone::Bytes message) {
    if (!m_Phone)
        return;
    m_MenuOnPhone = message;
    m_Phone->Send(std::move(message));
}

void CSmartPhoneDevice::Flush() {
    if (!m_Phone)
        return;
    m_ScreenChanged = m_FrameInFlight;
    if (m_FrameInFlight || !HasPngForm(m_Screen))
        return;
    // What is drawn meanwhile lands on a single pixel of the same depth, which all drawing clips to.
    if (m_StandIn.BitsPerPixel() != m_Screen.BitsPerPixel())
        m_StandIn.Create(1, 1, m_Screen.BitsPerPixel());
    m_Phone->SendScreen(std::exchange(m_Screen, std::move(m_StandIn)));
    m_ScreenLent = true;
    m_FrameInFlight = true;
}

void CSmartPhoneDevice::Send(phone::Bytes message) {
    if (m_Phone)
        m_Phone->Send(std::move(message));
}

void CSmartPhoneDevice::OnConnected(phone::CLink& link) {
    m_Phone = &link;
    m_FrameInFlight = false;
    m_MenuOnPhone.clear();
    if (const CMenu* menu = CurrentMenu())
        ShowMenu(menu);
}

void CSmartPhoneDevice::OnMessage(phone::INCOMING& incoming) {
    if (!platform::RunReporting("handling a phone's message", [&] { Dispatch(incoming); }) && m_Phone)
        m_Phone->CloseClient();
}

void CSmartPhoneDevice::Dispatch(phone::INCOMING& incoming) {
    const phone::MESSAGE& message = incoming.Message;
    if (const auto* hello = std::get_if<phone::HELLO>(&message))
        OnHello(*hello, incoming);
    else if (const auto* key = std::get_if<phone::KEY>(&message))
        OnKeyPress(key->Code);
    else if (const auto* chosen = std::get_if<phone::MENU_ITEM>(&message))
        OnMenuItem(chosen->Item, incoming.AfterUnseenMenu);
    else if (const auto* picked = std::get_if<phone::LIST_VALUE>(&message))
        OnListValue(picked->Item, picked->Value, incoming.AfterUnseenMenu);
    else
        OnFrameAck(incoming.Screen);
}

void CSmartPhoneDevice::OnHello(const phone::HELLO& hello, phone::INCOMING& incoming) {
    if (!phone::IsAcceptable(hello))
        return Send(phone::EncodeReject());
    if (m_ScreenLent && incoming.Screen.IsCreated()) {
        EndLending(std::move(incoming.Screen));
    } else if (incoming.Screen.IsCreated()) {
        // The old one goes back with the message, to be freed on the link's thread.
        std::swap(m_Screen, incoming.Screen);
    } else {
        CreateScreen(hello.Width, hello.Height, hello.BitsPerPixel);
    }
    Redraw();
}

void CSmartPhoneDevice::OnFrameLost(osl::CBitmap& screen) {
    m_FrameInFlight = false;
    TakeBack(screen);
}

void CSmartPhoneDevice::OnDisconnected(osl::CBitmap& screen) {
    m_Phone = nullptr;
    // The next phone may use the screen before it greets.
    TakeBack(screen);
}

void CSmartPhoneDevice::TakeBack(osl::CBitmap& screen) {
    // Unless a hello has brought another meanwhile.
    if (m_ScreenLent && screen.IsCreated())
        EndLending(std::move(screen));
}

void CSmartPhoneDevice::EndLending(osl::CBitmap screen) {
    m_StandIn = std::exchange(m_Screen, std::move(screen));
    m_ScreenLent = false;
}

void CSmartPhoneDevice::OnFrameAck(osl::CBitmap& encoded) {
    // Unless a hello has brought another meanwhile; then this one goes back with the message.
    if (m_ScreenLent)
        EndLending(std::move(encoded));
    m_FrameInFlight = false;
    // Drawn again rather than only sent: "2nd F", for one, changes the screen without a redraw of its own.
    if (m_ScreenChanged)
        Redraw();
}

void CSmartPhoneDevice::OnMenuItem(int index, bool afterUnseenMenu) {
    if (CMenuItem* item = ItemAt(index)) {
        CurrentMenu()->Select(index);
        // The phone shows its own pick already, unless it picked on the menu before one that was on its way,
        // which then replaced the pick: the menu goes again then. What the tester makes of the pick beyond
        // that is sent again too, even when nothing redraws.
        if (afterUnseenMenu)
            m_MenuOnPhone.clear();
        else
            m_MenuOnPhone = phone::EncodeMenu(*CurrentMenu());
        OnMenuItemChanged(*item);
        if (const CMenu* menu = CurrentMenu())
            RefreshMenu(*menu);
    }
}

void CSmartPhoneDevice::OnListValue(int index, int value, bool afterUnseenMenu) {
    if (auto* list = dynamic_cast<CListMenuItem*>(ItemAt(index))) {
        list->Select(value);
        OnMenuItem(index, afterUnseenMenu);
    }
}

CMenu* CSmartPhoneDevice::CurrentMenu() const {
    return Terminal() ? Terminal()->Menu() : nullptr;
}

CMenuItem* CSmartPhoneDevice::ItemAt(int index) const {
    const CMenu* menu = CurrentMenu();
    return menu ? menu->ItemAt(index) : nullptr;
}

}  // namespace Telepad
